#pragma once

#include <string>

#include "platform/luabind/lua_include.hpp"

// Where Lua errors of plugins go: the Plugins Output view, or the debug
// output while the main frame (and with it the view) does not exist.
class CLuaErrorLog
{
public:
    static void Write(const std::string& text);

    // The text of a Lua error value: strings and numbers as Lua converts
    // them, the empty text for any other value (nil, a table, a boolean).
    static std::string TextOf(lua_State* L, int index);
};
