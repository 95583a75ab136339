#include "rundebug/ResponseQueue.h"

#include <wx/app.h>

bool CResponseQueue::Has() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_responses.empty();
}

CRemoteResponse CResponseQueue::Get()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_responses.empty())
        return CRemoteResponse();
    CRemoteResponse oldest = std::move(m_responses.front());
    m_responses.pop_front();
    return oldest;
}

void CResponseQueue::Push(CRemoteResponse response)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_responses.push_back(std::move(response));
    }
    wxWakeUpIdle();
}

CResponseQueue& CResponseQueue::Program()
{
    static CResponseQueue queue;
    return queue;
}
