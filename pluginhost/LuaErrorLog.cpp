/*
 * Routes error texts to the installed sink or else the debug output, folding all errors of one
 * termination request into a single line.
 */
#include "pluginhost/LuaErrorLog.h"

#include "platform/Platform.h"
#include "pluginhost/LuaCallBudget.h"

CLuaErrorLog::Sink CLuaErrorLog::s_sink = nullptr;

void CLuaErrorLog::SetSink(Sink sink)
{
    s_sink = sink;
}

void CLuaErrorLog::Write(const std::string& text)
{
    // The order matters: FirstWordOfTermination is true once per request, so an ordinary error
    // must not use that up.
    if (!CLuaCallBudget::EndedForTermination(text))
        Send(text);
    else if (CLuaCallBudget::FirstWordOfTermination())
        Send(kEndedForTermination);
}

void CLuaErrorLog::Send(const std::string& text)
{
    if (!s_sink || !s_sink(text))
        Platform::DebugOutput(text);
}

std::string CLuaErrorLog::TextOf(lua_State* L, int index)
{
    const int kind = lua_type(L, index);
    if (kind != LUA_TSTRING && kind != LUA_TNUMBER)
        return std::string();
    // Convert a copy: lua_tolstring turns a number into a string in place.
    lua_pushvalue(L, index);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    // Copied before the pop, after which Lua may collect the string; the explicit length keeps
    // embedded zero bytes.
    std::string result(text, length);
    lua_pop(L, 1);
    return result;
}
