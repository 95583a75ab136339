#pragma once

#include <chrono>
#include <string>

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
// One watcher serves every deadline. It starts with the first one asked for
// and sleeps, without polling, until a deadline is set or a watched signal
// arrives.
class CProcessDeadline
{
public:
    // Each arrival of `signal` on the UI thread (as CUiThreadSignals counts
    // them; the signal must be routed there) sets a deadline `grace` away,
    // which SignalTakenUp clears once the event loop has handled the signal.
    // Past it the process ends with status 128 + signal. One signal at a time.
    static void WatchSignal(int signal, std::chrono::milliseconds grace);
    static void SignalTakenUp();

    // A deadline for the code run while the scope lives: past `bound` the
    // process ends with `status`, the line saying that `what` did not finish.
    // A bound of zero or less sets none. Scopes do not nest.
    class Scope
    {
    public:
        Scope(std::chrono::milliseconds bound, std::string what, int status);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        bool m_armed;
    };
};
