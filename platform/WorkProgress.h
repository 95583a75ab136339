#pragma once

#include <string>

#include "platform/WorkStep.h"

struct lua_State;

// How far a long work on a file (platform/WorkStep.h) has come, for
// whoever shows it.
//
// Native code that reads a file into a control or writes one out tells each
// step: one with done 0 when the work begins, one after each piece, and one
// with done equal to total when it ends, whatever way it ends (a failure
// half-way too). The program installs the one listener (the status line,
// which shows the steps of a work that has run past a moment). Steps come
// on the UI thread.
//
// A native Lua module holds its own copy of what it compiles of this layer,
// not the program's: it tells its steps through the door the program's
// interpreter keeps in the Lua registry under kLuaDoor, a C function called
//     door(work, path, done, total [, stoppable])
// with work "load" or "save", the file's path as given, the byte counts as
// numbers, and whether the work can still be stopped (a load can, until a
// reload begins to replace the control's text; a save never can). Where the
// registry holds no function there (the stock interpreter), nothing is
// told. The door raises nothing a step can give.
//
// The door answers true when the work is to stop, as CLoadStop
// (platform/LoadStop.h) decides and notes for the load's own answer: a
// load that can still be stopped, while a request to end waits or the user
// closed its tab: the close goes on at once, and a load the program can
// stop between its pieces is no work to wait for. A work that can no
// longer be stopped is never asked to; each of its steps is the close going
// on (CProcessDeadline::Progress). While a work runs, the deadline's line
// names it, should one of its pieces not come back. The undo and redo of
// a reload are told the same way, by the program itself, as steps that
// cannot be stopped.
class CWorkProgress
{
public:
    using Listener = void (*)(const SWorkStep& step);

    static constexpr const char* kLuaDoor = "quillmere.work_progress";

    // The one listener; null for none.
    static void Listen(Listener listener);
    static Listener Listening() { return s_listener; }
    // Shows the step; true when the work is to stop.
    static bool Tell(const SWorkStep& step);
    // Puts the door in the interpreter's registry.
    static void OpenLuaDoor(lua_State* L);

private:
    static int LuaDoor(lua_State* L);
    static std::string HeldLine(const SWorkStep& step);
    static Listener s_listener;
};
