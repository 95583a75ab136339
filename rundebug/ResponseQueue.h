#pragma once

#include <deque>
#include <mutex>

#include "rundebug/RemoteMessages.h"

// The responses of the debuggee, pushed by the debugger link thread and
// taken by the UI thread at idle time. Guards itself; a push wakes the UI
// thread so that no response waits for the next user event.
class CResponseQueue
{
public:
    bool Has() const;
    // Removes and returns the oldest response; an empty one when none waits.
    CRemoteResponse Get();
    void Push(CRemoteResponse response);

    // The program's one response queue.
    static CResponseQueue& Program();

private:
    mutable std::mutex m_mutex;
    std::deque<CRemoteResponse> m_responses;
};
