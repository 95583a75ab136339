#pragma once

#include <atomic>
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <functional>
#include <set>

class CDebuggingSession;

// The running debug sessions of the debugger link; the set owns them. Link
// thread only.
class CDebuggingSessionManager
{
public:
    // Told the number of sessions after each change.
    using CountListener = std::function<void(std::size_t)>;

    explicit CDebuggingSessionManager(CountListener counted = CountListener()) : m_counted(std::move(counted)) {}

    void Start(boost::shared_ptr<CDebuggingSession> session);
    void Stop(boost::shared_ptr<CDebuggingSession> session);
    void StopAll();

    bool Empty() const { return m_sessions.empty(); }

    // From any thread: from now on no session takes a command, so that what
    // is queued after a stop request waits for the next link.
    void SetClosing() { m_closing = true; }
    bool Closing() const { return m_closing; }
    // Lets every session that waits for a command take one.
    void CommandQueued();

private:
    void Counted() const;

    CountListener m_counted;
    std::atomic<bool> m_closing{false};
    std::set<boost::shared_ptr<CDebuggingSession>> m_sessions;
};
