/*
 * Runs chunks in the program's Lua state and copies global arrays out of it as C++ strings. The
 * Take variants read through LuaList and then replace the global, and the text variants join the
 * result. RunLua and LuaList note the stack height first and restore it at the end, so their early
 * exits need no pops of their own.
 */
#include "support/LuaTestSupport.h"

#include "pluginhost/LuaInterpreter.h"

namespace qmtest
{
namespace
{
lua_State* State()
{
    return CLuaInterpreterHolder::Instance().GetLuaState();
}

std::string Joined(const std::vector<std::string>& items, const std::string& separator)
{
    std::string text;
    // "a" and "b" with "|" give "a|b"; an empty list gives "".
    for (size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? std::string() : separator) + items[i];
    return text;
}
}

std::string RunLua(const std::string& code)
{
    lua_State* L = State();
    const int top = lua_gettop(L);
    std::string error;
    // lua_tostring gives null for an error value that is neither string nor number, such as a
    // table.
    if (luaL_dostring(L, code.c_str()) != 0)
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<non-string error>";
    lua_settop(L, top);
    return error;
}

std::vector<std::string> LuaList(const char* global)
{
    lua_State* L = State();
    const int top = lua_gettop(L);
    std::vector<std::string> items;
    lua_getglobal(L, global);
    // The global sits at top + 1. Reading stops at the first nil, so {"a", nil, "c"} yields just
    // "a".
    for (int i = 1; lua_istable(L, top + 1); ++i)
    {
        lua_rawgeti(L, top + 1, i);
        if (lua_isnil(L, -1))
            break;
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        items.emplace_back(text ? std::string(text, length) : std::string("<not a string>"));
        lua_pop(L, 1);
    }
    lua_settop(L, top);
    return items;
}

std::vector<std::string> TakeLuaList(const char* global)
{
    std::vector<std::string> items = LuaList(global);
    lua_State* L = State();
    // A new table rather than a cleared one: a script holding the old table in a local would go on
    // filling that one.
    lua_newtable(L);
    lua_setglobal(L, global);
    return items;
}

std::string LuaText(const char* global, const std::string& separator)
{
    return Joined(LuaList(global), separator);
}

std::string TakeLuaText(const char* global, const std::string& separator)
{
    return Joined(TakeLuaList(global), separator);
}
}
