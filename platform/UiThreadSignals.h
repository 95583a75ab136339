#pragma once

#include <vector>

// The toolkit takes the signals it handles (a child's end, a request to
// terminate) with a handler that notes the signal and writes a wake-up pipe
// without a lock. That is sound on the UI thread only; and a handler that
// runs on the UI thread runs only when that thread does: held in a kernel
// wait that only a fatal signal breaks (a file system whose server never
// answers), it never takes the request to terminate at all.
//
// So the program takes these signals on a thread of its own:
//
// 1. main() blocks them before any thread starts (WatchFromStart), so every
//    thread, the UI thread included, inherits the block and the kernel keeps
//    them for the one thread that waits for them (sigwaitinfo);
// 2. that watcher counts each arrival (Arrivals) and tells the arrival
//    listener at once, whatever the UI thread is doing;
// 3. it then passes the signal on as its disposition says: a handler runs on
//    the UI thread, posted to the event loop once the loop takes posts
//    (PostToLoop) and called there with the toolkit's handler as installed at
//    that moment; the default action of a signal that ends the process ends
//    it; an ignored one goes.
//
// A child starts with the signal mask the program had before the block, and
// with the default action of the signals the program ignores (IgnoreFromStart).
//
// Processes that did not block the signals (test programs) keep the older
// routing: KeepOnUiThread puts a handler of ours in front of the one installed
// for the signal, which sends a signal taken on another thread on to the UI
// thread. The toolkit installs its handler again each time it starts a child,
// so each start is followed by a call; for a watched signal it does nothing.
class CUiThreadSignals
{
public:
    // Call in main() before any thread starts, once. Blocks the signals in
    // the calling thread and starts the watcher.
    static void WatchFromStart(const std::vector<int>& signals);

    // Call in main() before any thread starts, once. The program ignores the
    // signals from then on; a child starts with their default action again.
    static void IgnoreFromStart(const std::vector<int>& signals);

    // Whether the signal is taken by the watcher.
    static bool IsWatched(int signal);

    // Call on the UI thread once the application object's event loop takes
    // posted calls, and with false before that object goes: a handled signal
    // that arrived meanwhile is held and posted when posting starts.
    static void PostToLoop(bool posting);

    // Call on the UI thread, after the toolkit has installed its handler for
    // the signal. Does nothing when the signal is watched, ours is in place
    // already or no handler is.
    static void KeepOnUiThread(int signal);

    // How many times the signal has arrived, counted the moment it arrives
    // (by the watcher, or by the routed handler on the UI thread): work
    // running on the UI thread (a plugin's loop, say) can see that a
    // termination was asked before the event loop gets to handle it.
    static unsigned long Arrivals(int signal);

    // Told of every arrival counted above, before the signal is passed on:
    // on the watcher thread for a watched signal, else in the signal handler,
    // where it may do only what is safe there (post a semaphore, say). One
    // listener for the process; null removes it.
    using ArrivalListener = void (*)(int signal);
    static void SetArrivalListener(ArrivalListener listener);
};
