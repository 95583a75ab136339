#pragma once

#include <chrono>

#include "platform/luabind/lua_include.hpp"

// Every call from the program into Lua runs on the UI thread, so a plugin
// stuck in a loop would freeze the editor for good, and only a kill would
// end it, losing every unsaved tab. A count hook looks at the clock every few
// thousand Lua instructions and ends a call that has held the UI thread for
// longer than the budget, or that runs while a request to terminate waits to
// be taken up, with a Lua error: the call site reports it like any other plugin
// error and the program goes on (and, for a termination, closes the frame
// the usual way, asking about unsaved tabs).
//
// The budget runs from the outermost call into Lua; calls made from inside
// it (Lua into the program into Lua again) share it. Events handled meanwhile
// (a dialog the plugin opened and the user works in) start it anew: while
// events are handled, nothing is frozen.
//
// While a call is being ended, no Lua code runs unlooked-at: xpcall's message
// handler (which the interpreter would run with the hooks off) is skipped.
// An extension whose call overran is not called again (CLuaInterpreter keeps
// the list); the interpreter's close at exit, whose finalisers run with the
// hooks off, is bounded by the budget too.
//
// The budget is the setting "config/plugins/callbudget" (whole seconds; 0 or
// less turns the limit off), which the program applies once its settings
// file is in place; calls made before that have the default.
class CLuaCallBudget
{
public:
    static constexpr std::chrono::seconds kDefault{10};
    static constexpr const char* kSettingKey = "config/plugins/callbudget";

    // Hooks the state; once per state.
    static void Install(lua_State* L);
    // Zero or less: no limit.
    static void SetBudget(std::chrono::milliseconds budget);
    static std::chrono::milliseconds Budget();
    // A request to terminate ends every Lua call until the program takes it
    // up (closes its frame, asking about unsaved tabs); the program says so
    // here first, so that the closing may call plugins again.
    static void TerminationTakenUp();
    // Whether the running call is being ended because it overran its budget
    // (not because the program was asked to end).
    static bool IsEndingAnOverrun();

    // Marks a call into Lua for as long as it lives.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

private:
    static void Hook(lua_State* L, lua_Debug* debug);
};
