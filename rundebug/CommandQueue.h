#pragma once

#include <functional>
#include <mutex>

#include "rundebug/RecordQueue.h"
#include "rundebug/RemoteMessages.h"

// The commands for the debugger agent: pushed by the UI thread, taken by the
// debugger link thread. The link never blocks on the queue: it rings a
// doorbell at each push and takes the command when its socket service gets
// round to it.
class CCommandQueue : public CRecordQueue<CRemoteCommand>
{
public:
    void Push(const CRemoteCommand& command);

    // Called after every push, on the pushing thread; empty to stop. The
    // doorbell must return at once and must not touch this queue.
    void SetDoorbell(std::function<void()> doorbell);

private:
    // Its own mutex, so that the link can take its doorbell down while the UI
    // thread pushes, and the doorbell never runs under the queue's lock.
    std::mutex m_doorbellMutex;
    std::function<void()> m_doorbell;
};

// The program's command queue.
extern CCommandQueue g_cq;
