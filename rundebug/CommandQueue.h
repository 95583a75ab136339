#pragma once

#include <deque>
#include <mutex>

#include "rundebug/RemoteMessages.h"

// The commands for the debuggee, pushed by the UI thread and sent by the
// debugger link thread. Guards itself.
class CCommandQueue
{
public:
    bool Has() const;
    void Push(const CRemoteCommand& command);
    // Removes and returns the oldest command; an empty one when none waits.
    CRemoteCommand Get();

    // The program's one command queue.
    static CCommandQueue& Program();

private:
    mutable std::mutex m_mutex;
    std::deque<CRemoteCommand> m_commands;
};
