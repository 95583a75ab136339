#include "pluginhost/LuaErrorLog.h"

#include "panes/PluginsOutput.h"
#include "platform/Platform.h"
#include "app/GlobalWindows.h"

void CLuaErrorLog::Write(const std::string& text)
{
    if (CPluginsOutput* output = CGlobalWindows::GetPluginsOutput())
        output->AppendLog(text, 0);
    else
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
    std::string result(text, length);
    lua_pop(L, 1);
    return result;
}
