#pragma once

#include <string>

#include "platform/luabind/lua_include.hpp"

// Where Lua errors of plugins go: to the sink the program installs (the
// Plugins Output view), or to the debug output while there is no sink or the
// sink cannot take the text (no main frame, and with it no view, yet or any
// more). A call the call budget ended because the program was asked to end
// is no error of its plugin's: however many calls it ended, one plain line
// (kEndedForTermination) says so for the request.
class CLuaErrorLog
{
public:
    // Takes one error text; false when it cannot take it now.
    using Sink = bool (*)(const std::string& text);
    static void SetSink(Sink sink);

    static void Write(const std::string& text);

    static constexpr const char* kEndedForTermination =
        "The editor was asked to end: the plugin code that ran then was stopped, and what it was doing may be "
        "unfinished.";

    // The text of a Lua error value: strings and numbers as Lua converts
    // them, the empty text for any other value (nil, a table, a boolean).
    static std::string TextOf(lua_State* L, int index);

private:
    static void Send(const std::string& text);

    static Sink s_sink;
};
