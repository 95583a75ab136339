#pragma once

#include <string>

#include "platform/luabind/lua_include.hpp"

// Where Lua errors of plugins go: to the sink the program installs (the
// Plugins Output view), or to the debug output while there is no sink or the
// sink cannot take the text (no main frame, and with it no view, yet or any
// more).
class CLuaErrorLog
{
public:
    // Takes one error text; false when it cannot take it now.
    using Sink = bool (*)(const std::string& text);
    static void SetSink(Sink sink);

    static void Write(const std::string& text);

    // The text of a Lua error value: strings and numbers as Lua converts
    // them, the empty text for any other value (nil, a table, a boolean).
    static std::string TextOf(lua_State* L, int index);

private:
    static Sink s_sink;
};
