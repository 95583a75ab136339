#include "rundebug/DebuggingSessionManager.h"

#include "rundebug/DebuggingSession.h"

void CDebuggingSessionManager::Start(boost::shared_ptr<CDebuggingSession> session)
{
    m_sessions.insert(session);
    Counted();
    session->Start();
}

void CDebuggingSessionManager::Stop(boost::shared_ptr<CDebuggingSession> session)
{
    m_sessions.erase(session);
    session->Stop();
    Counted();
}

void CDebuggingSessionManager::StopAll()
{
    // Stopping a session may run none of its handlers now, so the set can be
    // walked as it stands and emptied afterwards.
    for (const boost::shared_ptr<CDebuggingSession>& session : m_sessions)
        session->Stop();
    m_sessions.clear();
    Counted();
}

void CDebuggingSessionManager::Counted() const
{
    if (m_counted)
        m_counted(m_sessions.size());
}

void CDebuggingSessionManager::CommandQueued()
{
    // A session that takes a command may end (unasked bytes), which removes
    // it from the set: walk a copy.
    const std::set<boost::shared_ptr<CDebuggingSession>> sessions = m_sessions;
    for (const boost::shared_ptr<CDebuggingSession>& session : sessions)
        session->CommandQueued();
}
