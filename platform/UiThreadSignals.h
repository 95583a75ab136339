#pragma once

// The toolkit takes the signals it handles (a child's end, a request to
// terminate) with a handler that notes the signal and writes a wake-up pipe
// without a lock. That is sound on one thread only, but the kernel hands a
// signal sent to the process to any thread that does not block it, and does so
// whenever the UI thread is not running and already has one pending: the
// debugger link, the hand-over listener and the toolkit's own worker threads
// all qualify. Two handlers at once either write the pipe twice (the toolkit
// asserts) or leave it marked full while it is empty, after which no signal
// wakes the UI thread again and the ends of children go unnoticed.
//
// KeepOnUiThread puts a handler of ours in front of the one installed for the
// signal: on the UI thread it calls that handler, on any other thread it sends
// the signal on to the UI thread, so the toolkit's handler only ever runs
// there. The toolkit installs its handler again each time it starts a child,
// so each start is followed by a call.
class CUiThreadSignals
{
public:
    // Call on the UI thread, after the toolkit has installed its handler for
    // the signal. Does nothing when ours is in place already or no handler is.
    static void KeepOnUiThread(int signal);

    // How many times the signal has reached its handler on the UI thread,
    // counted the moment it arrives: work running on the UI thread (a
    // plugin's loop, say) can see that a termination was asked before the
    // event loop gets to handle it.
    static unsigned long Arrivals(int signal);

    // Told of every arrival counted above, in the signal handler: it may do
    // only what is safe there (post a semaphore, say). One listener for the
    // process; null removes it.
    using ArrivalListener = void (*)(int signal);
    static void SetArrivalListener(ArrivalListener listener);
};
