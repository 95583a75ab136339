#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "rundebug/RemoteMessages.h"

// The plugins' front of the debugger link. It starts and stops the link
// thread, which runs the TCP server the debugger agent connects to, and turns
// each debugger operation into one command in g_cq. It reads no responses:
// those reach the plugins through g_rq at idle time.
//
// A command never waits for the link: it stays in g_cq until a session takes
// it, however long no agent is connected. Everything here runs on the UI
// thread but the link thread's own body.
class CDebuggingManager
{
public:
    static constexpr unsigned short kDefaultPort = 20838;
    // Taken over the default port when set (0: any free port).
    static constexpr const char* kPortVariable = "QUILLMERE_DEBUG_PORT";

    // The program's manager, created on first use; the main frame deletes it.
    static CDebuggingManager* QueryInstance();
    static void DeleteInstance();

    // A manager whose link listens on the given loopback port (0: any).
    explicit CDebuggingManager(unsigned short port);
    // While debugging, asks a connected agent to stop (command 15) and gives
    // it at most a second to go out; then stops and joins the link thread,
    // so nothing touches the queues once the manager is gone.
    ~CDebuggingManager();
    CDebuggingManager(const CDebuggingManager&) = delete;
    CDebuggingManager& operator=(const CDebuggingManager&) = delete;

    // Starts the link and returns once it listens, or has failed to: a
    // listener that cannot be set up (the port held by another program)
    // leaves IsDebugging false and one line in the Debug & Run log saying
    // why. A previous link is asked to stop again and given a few seconds to
    // end; one that does not is reported the same way and left running. Does
    // nothing while debugging.
    void Start();
    // Asks the link to close its listener and sessions; returns at once.
    void StopServer();
    // Whether the link was started and not stopped; says nothing of an agent.
    bool IsDebugging() const { return m_debugging; }
    // The port the link listens on, 0 when none.
    unsigned short GetListeningPort() const;
    // Whether an agent is connected.
    bool HasAgent() const;
    // The system's error of the last Start that failed; empty after a success.
    std::string GetStartFailure() const;

    // The commands. Numbers travel as signed 32-bit values and a payload's
    // size as an unsigned 32-bit one: arguments beyond them are refused with
    // an exception naming the method (a Lua error for plugins).
    void AddBreakpoint(const std::string& file, long line);
    void DisableBreakpoint(const std::string& file, long line);
    void DisableAllBreakpoints();
    void RemoveBreakpoint(const std::string& file, long line);
    void ClearAllBreakpoints();
    void StepOver();
    void StepInto();
    void StepOut();
    void WatchLocal();
    void WatchGlobal();
    void SetLocal(const std::string& name, const std::string& value);
    void SetGlobal(const std::string& name, const std::string& value);
    void CallStack();
    void Stop();
    void SuspendThread(long id);
    void ResumeThread(long id);
    void ListThreads();
    void Execute(const std::string& code);
    void Continue();

private:
    void DebuggingServiceThread();
    void Publish(const std::function<void()>& stopRequest, unsigned short port, const std::string& failure);
    void CallStopRequest();
    void JoinLink();
    bool EndPreviousLink();
    void AskAgentToStop();

    bool m_debugging = false;
    unsigned short m_port;
    // The start hand-shake and everything the link thread reports.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_published = false;
    // Set by the link thread as it ends.
    bool m_linkEnded = true;
    // Asks the running server to stop; empty while no server runs. Called and
    // emptied under m_mutex only, so the call never meets a dying server.
    std::function<void()> m_stopRequest;
    unsigned short m_listeningPort = 0;
    std::string m_failure;
    std::size_t m_sessions = 0;
    bool m_stopSent = false;
    std::thread m_link;
};
