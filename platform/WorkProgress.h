#pragma once

#include <cstdint>
#include <string>

#include "platform/FileStamp.h"

struct lua_State;

// How far a long load or save of a file has come, for whoever shows it.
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
// The door answers true when the work is to stop: a load that can still be
// stopped, while a request to end waits or the user closed its tab
// (AskToStop): the close goes on at once, and a load the program can stop
// between its pieces is no work to wait for. A work that can no longer be
// stopped is never asked to; each of its steps is the close going on
// (CProcessDeadline::Progress). While a work runs, the deadline's line
// names it, should one of its pieces not come back.
struct SWorkStep
{
    enum class EWork
    {
        Loading,
        Saving
    };

    EWork work = EWork::Loading;
    std::string path;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    bool stoppable = true;

    bool Ends() const { return done >= total; }
    // Whole percent done, 0..100.
    int Percent() const;
};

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
    // The user asked for what the load under way must not hold up (its tab
    // closed, the window closed): its next step that can stop is answered
    // true. Forgotten as that work ends.
    static void AskToStop();
    // Whether the load that ended last was answered true (and so stopped,
    // unless it had already begun to replace a reloaded text).
    static bool LastLoadStopped() { return s_lastLoadStopped; }
    // How many loads have ended: a caller tells whether its own load told
    // any step.
    static unsigned long LoadsEnded() { return s_loadsEnded; }
    // The file as the last load of `path` that told a step found it at its
    // first step, which native code tells once it has the file open (not
    // valid when no such load began since the program started): the version
    // a load that completed read, since such a load finds a change made
    // after it opened the file and fails.
    static SFileStamp LoadBegan(const std::string& path);
    // Puts the door in the interpreter's registry.
    static void OpenLuaDoor(lua_State* L);

private:
    static int LuaDoor(lua_State* L);
    static std::string HeldLine(const SWorkStep& step);
    static Listener s_listener;
    // Between a work's first step and its last.
    static bool s_running;
    static bool s_stopAsked;
    static bool s_stopAnswered;
    static bool s_lastLoadStopped;
    static unsigned long s_loadsEnded;
    static std::string s_beganPath;
    static SFileStamp s_began;
};
