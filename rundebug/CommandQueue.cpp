#include "rundebug/CommandQueue.h"

bool CCommandQueue::Has() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_commands.empty();
}

void CCommandQueue::Push(const CRemoteCommand& command)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.push_back(command);
}

CRemoteCommand CCommandQueue::Get()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_commands.empty())
        return CRemoteCommand();
    CRemoteCommand oldest = std::move(m_commands.front());
    m_commands.pop_front();
    return oldest;
}

CCommandQueue& CCommandQueue::Program()
{
    static CCommandQueue queue;
    return queue;
}
