#pragma once

#include <chrono>
#include <string>
#include <vector>

// Some work on the UI thread cannot be interrupted from inside: a plugin's
// call into C code that no hook looks at (a pattern match that backtracks for
// hours), or Lua code the interpreter runs with its hooks off (finalisers).
// Where the process has to end whatever that work does (a request to
// terminate, the interpreter's close at exit), a watcher thread of its own
// keeps the time and ends the process once the UI thread has overstayed:
//
// 1. it writes one line on standard error saying why;
// 2. it ends the process with _exit and the status given: no handler, no
//    destructor and no buffered output of the stuck thread runs any more.
//
// A deadline keeps the one rule of platform/StuckStep.h: it passes once
// the thread it guards has run its bound on a processor without the step
// coming back, or once the long bound of time that passed (a minute) has
// gone by. What the thread waits for (a processor on a machine loaded far
// past them, the display server's reply, a page read back from a busy disk)
// is charged to neither bound: a step that is only slow is waited for
// however busy the machine; a loop ends after the same work as on an idle
// machine; a thread held in a wait that never ends (a file system that does
// not answer) ends at the long bound. The line says where the step's time
// went: the time that passed since it began, what the thread ran and waited
// for a processor of it, and what it was doing at the end.
//
// One watcher serves every deadline. It starts with the first one asked for
// and sleeps, without polling, until a deadline is set or a watched signal
// arrives, or until the first moment a deadline may pass (the thread's time
// moves no faster than the clock), where it looks again.
class CProcessDeadline
{
public:
    // Each arrival of one of the signals (requests to end: as
    // CUiThreadSignals counts them, on the watcher thread where the signal is
    // watched) sets a deadline `grace` of the UI thread's time on a
    // processor away (or the long bound of time that passed), unless one is
    // set. Past it the process ends with status 128 + the signal that
    // came last. The deadline stays while the program handles the request
    // (the close it asks for runs plugin code too) and goes only when the
    // program has ended or decides to go on (SignalDeclined: the user kept
    // it open). Called once, on the UI thread: the thread whose time counts.
    static void WatchSignals(const std::vector<int>& signals, std::chrono::milliseconds grace);
    static void SignalDeclined();

    // The arrivals of the signals watched above, all together: work on the UI
    // thread compares it with what it saw before to tell that one came.
    static unsigned long Arrivals();
    // Whether a request came that the program has not yet declined.
    static bool RequestPending();
    // A step of the close a request asked for has ended (a tab closed, the
    // plugins told that the program exits, the frame gone, the settings
    // written): a running deadline starts again with the whole grace. A close
    // that goes on is slow, not stuck (a busy machine at logout), and what it
    // would still write is kept; a step that runs a whole grace, or waits
    // the long bound, without coming back still ends the process. No effect without a running deadline.
    static void Progress();
    // The program's own long work on the UI thread (a load, a save), as the
    // line of a request's deadline names it should the work hold the UI
    // thread past it ("while it loaded /x..."); empty once it ends. Without
    // one the line blames work that cannot be stopped.
    static void WorkRuns(std::string held);

    // Signals within this of the first of a request are that request: time
    // that passed, since when signals come is no thread's doing here.
    static constexpr std::chrono::milliseconds kTogether{500};

    // A question the close asks the user (a tab's unsaved changes, and what
    // the user's answers bring: the save's own question, a failed save's
    // message, a plugin's question while the close asks it about a tab):
    // while it is on screen the deadline waits, since answering is not the
    // hang. Once the last question is answered a pending deadline starts
    // again with the whole grace. It holds the one request its close
    // answers, come before it or while it waits; a further request while it
    // waits is the user insisting, and the process ends at once with 128 +
    // that signal, its line saying so. Signals that come within half a
    // second of the first of a request are that request, whatever is on
    // screen (a logout sends TERM and HUP at once); only one after that
    // moment is a further request. Questions nest.
    class Question
    {
    public:
        Question();
        ~Question();
        Question(const Question&) = delete;
        Question& operator=(const Question&) = delete;
    };

    // Tests: from here on the deadlines are measured by a clock that stands
    // still until AdvanceTestClock moves it, which returns once the watcher
    // has looked at the new time (the process is gone if that was past a
    // deadline). Of the time it moves on, the guarded thread ran `ran` on a
    // processor (all of it by default: a loop) and waited
    // `waitedForProcessor` for one (a starved step); the rest it waited for
    // something else (the display server, the disk, a file system that
    // does not answer). A test shows what a deadline does without waiting
    // for it.
    static void UseTestClock();
    static void AdvanceTestClock(std::chrono::milliseconds by);
    static void AdvanceTestClock(std::chrono::milliseconds by, std::chrono::milliseconds ran,
                                 std::chrono::milliseconds waitedForProcessor = std::chrono::milliseconds(0));

    // A deadline for the code run while the scope lives, on the thread that
    // made it: past `bound` of that thread's time the process ends with
    // `status`, the line saying "<what> within <bound>: <where the time
    // went>; <then>". A bound of zero or less sets none. Scopes do not nest.
    class Scope
    {
    public:
        Scope(std::chrono::milliseconds bound, std::string what, std::string then, int status);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool m_armed;
    };
};
