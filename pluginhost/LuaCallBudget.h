#pragma once

#include <chrono>
#include <string>

#include "platform/luabind/lua_include.hpp"

class wxEventLoopBase;

// Every call from the program into Lua runs on the UI thread, so a plugin
// stuck in a loop would freeze the editor for good, and only a kill would
// end it, losing every unsaved tab. A count hook looks at the clock every few
// thousand Lua instructions and ends a call that is stuck, or that runs while
// a request to terminate waits to be taken up, with a Lua error: the call
// site reports it like any other plugin error and the program goes on (and,
// for a termination, closes the frame the usual way, asking about unsaved
// tabs). A call ended for a termination is no fault of its plugin's: the
// error log (CLuaErrorLog) says it in one plain line for the request, not as
// the plugin's error.
//
// A call is stuck by the one rule of every bound (platform/StuckStep.h): it
// has run the budget on a processor without returning, or the long bound of
// time that passed has gone by. The same call is stopped after the same work
// on an idle or a busy machine; one that only waits (for a slow pipe or file
// it reads) is stopped at the long bound. The interpreter's close at exit
// keeps the same rule through its deadline (CProcessDeadline::Scope).
//
// The budget runs from the outermost call into Lua; calls made from inside
// it (Lua into the program into Lua again) share it. Inside a firing, each
// extension's call runs on a clock of its own (a Clock), so that one
// extension's long but finished call is not charged to the next one; an
// extension called from inside another one's call shares that one's clock,
// so that no chain of calls holds the UI thread for longer than one budget.
// Events the loop brings meanwhile (the input, paints and timers of a
// dialog the plugin opened and the user works in, or of a yield) start the
// running clock anew: while the loop turns, nothing is frozen, and an
// extension called from an event handler there has a clock of its own. The
// notifications the plugin's own calls raise (an edit of a control sends
// several) do not: a plugin that keeps editing is stopped as one that loops
// doing nothing is. When an extension's own clock runs past the budget, it
// alone is ended: the firing goes on with the extensions after it.
//
// While a call is being ended, no Lua code runs unlooked-at: the interpreter
// would run xpcall's message handler with the hooks off for an error raised
// from the hook, as the budget's is, so the handlers of the xpcalls the
// ended call is inside are disarmed (they hand the message on untouched)
// before the error is raised. Until then the handler is called by the
// interpreter itself, as in any Lua, and sees the stack as it stood. An
// extension's call that overran is not called again where the program
// repeats it (CLuaInterpreter keeps the list); the interpreter's close at
// exit, whose finalisers run with the hooks off, is bounded by the budget
// too.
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
    // Whether the error is that of a call ended because a request to
    // terminate waits (a call that caught it and raised it again with more
    // text too).
    static bool EndedForTermination(const std::string& error);
    // Whether the request to terminate that waits has yet to be said: true
    // once for each request.
    static bool FirstWordOfTermination();

    // Where the event loop stood when a call began: how deep in the
    // toolkit's dispatches, which loop was active and whether it was yielding.
    struct SLoopMark
    {
        int depth;
        const wxEventLoopBase* loop;
        bool yielding;
    };

    // Marks a call into Lua for as long as it lives.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        // Where the loop stood for the call this one was made from.
        SLoopMark m_outerMark;
    };

    // Marks one extension's call in a firing (its script's run, its lookup
    // and the call itself) for as long as it lives, inside a Scope.
    class Clock
    {
    public:
        Clock();
        ~Clock();
        Clock(const Clock&) = delete;
        Clock& operator=(const Clock&) = delete;

        // Whether this call is being ended because its own clock ran past
        // the budget (not because the program was asked to end, nor because
        // the call it was made from overran).
        bool Overran() const;

    private:
        friend class CLuaCallBudget;
        // Whether the call has a clock of its own, and the one it replaced.
        bool m_own;
        Clock* m_outer;
        SLoopMark m_outerMark;
        // The events handled when its clock last began, and the stack levels
        // below the call.
        unsigned long m_events;
        int m_baseLevels;
    };

private:
    static void Hook(lua_State* L, lua_Debug* debug);
    // Ends the ending of a call: its code has all returned.
    static void EndingOver();
};
