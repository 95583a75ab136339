/*
 * Stores each pushed command before ringing the doorbell, so the callback announces a command that
 * is already queued.
 */
#include "rundebug/CommandQueue.h"

CCommandQueue g_cq;

void CCommandQueue::Push(const CRemoteCommand& command)
{
    Append(command);
    std::lock_guard<std::mutex> lock(m_doorbellMutex);
    if (m_doorbell)
        m_doorbell();
}

void CCommandQueue::SetDoorbell(std::function<void()> doorbell)
{
    std::lock_guard<std::mutex> lock(m_doorbellMutex);
    m_doorbell = std::move(doorbell);
}
