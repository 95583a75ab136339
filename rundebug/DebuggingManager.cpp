#include "rundebug/DebuggingManager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <wx/app.h>
#include <wx/intl.h>
#include <wx/string.h>

#include "panes/PluginsOutput.h"
#include "rundebug/DebugRunLogView.h"
#include "platform/LuaText.h"
#include "rundebug/CommandQueue.h"
#include "rundebug/DebuggingServer.h"
#include "rundebug/RunDebugViews.h"
#include "base/ProgramObjects.h"

namespace
{
// How long a closing program waits for its stop command to reach the agent.
constexpr std::chrono::seconds kStopGrace(1);
// How long Start waits for the previous link to end after asking it again.
constexpr std::chrono::seconds kLinkEndLimit(5);

unsigned short ConfiguredPort()
{
    const char* text = std::getenv(CDebuggingManager::kPortVariable);
    if (!text || !*text)
        return CDebuggingManager::kDefaultPort;
    char* end = nullptr;
    const long port = std::strtol(text, &end, 10);
    if (*end || port < 0 || port > std::numeric_limits<unsigned short>::max())
        return CDebuggingManager::kDefaultPort;
    return static_cast<unsigned short>(port);
}

// One line in the Debug & Run log, where a user who started debugging looks
// for what became of it; in the Plugins Output while a plugin has the Debug
// pane suppressed.
void Report(const wxString& text)
{
    const std::string line = CLuaText::ToLua(text) + "\n";
    if (CDebugRunLogView* log = CRunDebugViews::RunLog())
        log->AppendLog(line, 0);
    else if (CPluginsOutput* output = CRunDebugViews::PluginsOutput())
        output->AppendLog(line, 0);
}

long Checked(const char* method, long value)
{
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw std::out_of_range(std::string(method) + ": " + std::to_string(value) +
                                " is outside the signed 32-bit range");
    return value;
}

unsigned int CheckedSize(const char* method, std::size_t size)
{
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error(std::string(method) + ": the text is longer than a command can carry");
    return static_cast<unsigned int>(size);
}

void Push(TCommandWord word, long param1 = 0, unsigned long param2 = 0)
{
    g_cq.Push(CRemoteCommand(word, param1, param2, 0));
}

// The payload goes with the queued record, which owns it from then on.
void Push(TCommandWord word, long param1, unsigned long param2, const std::string& payload, unsigned int size)
{
    CRemoteCommand command(word, param1, param2, size);
    if (size)
    {
        command.payload = new char[size];
        payload.copy(command.payload, size);
    }
    g_cq.Push(command);
}

void PushFile(const char* method, TCommandWord word, const std::string& file, long line)
{
    Push(word, Checked(method, line), 0, file, CheckedSize(method, file.size()));
}

// The name, a zero byte, the value, a zero byte.
void PushVariable(const char* method, TCommandWord word, const std::string& name, const std::string& value)
{
    const unsigned int nameSize = CheckedSize(method, name.size());
    const unsigned int valueSize = CheckedSize(method, value.size());
    const std::size_t total = std::size_t(nameSize) + valueSize + 2;
    std::string payload = name;
    payload.push_back('\0');
    payload += value;
    payload.push_back('\0');
    Checked(method, static_cast<long>(nameSize));
    Push(word, nameSize, valueSize, payload, CheckedSize(method, total));
}
}

CDebuggingManager* CDebuggingManager::QueryInstance()
{
    return &CProgramObjects::Get<CDebuggingManager>(EProgramObject::DebuggingManager,
                                                    [] { return new CDebuggingManager(ConfiguredPort()); });
}

void CDebuggingManager::DeleteInstance()
{
    CProgramObjects::Reset(EProgramObject::DebuggingManager);
}

CDebuggingManager::CDebuggingManager(unsigned short port) : m_port(port) {}

CDebuggingManager::~CDebuggingManager()
{
    if (m_debugging)
        AskAgentToStop();
    CallStopRequest();
    JoinLink();
}

void CDebuggingManager::AskAgentToStop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Cleared before the push: the link may send the command before this
    // thread gets the lock back.
    m_stopSent = false;
    lock.unlock();
    Push(CW_STOP);
    lock.lock();
    m_changed.wait_for(lock, kStopGrace, [this] { return m_stopSent || m_sessions == 0; });
}

void CDebuggingManager::Start()
{
    if (m_debugging)
        return;
    // A previous link may still be closing its listener: let it finish, so
    // the new one can bind the same port.
    if (!EndPreviousLink())
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_failure = "the previous link has not ended";
        }
        Report(_("The debugger link cannot start: the previous link has not ended"));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_published = false;
        m_linkEnded = false;
        m_failure.clear();
    }
    m_link = std::thread(&CDebuggingManager::DebuggingServiceThread, this);
    m_debugging = true;
    std::string failure;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_published; });
        failure = m_failure;
    }
    if (failure.empty())
        return;
    m_debugging = false;
    JoinLink();
    Report(wxString::Format(_("The debugger link cannot listen on 127.0.0.1 port %u: %s"), unsigned(m_port),
                            CLuaText::ToWx(failure)));
}

bool CDebuggingManager::EndPreviousLink()
{
    if (!m_link.joinable())
        return true;
    // The stop is asked for again: whatever the link took on after the first
    // request is closed by this one.
    CallStopRequest();
    bool ended = false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ended = m_changed.wait_for(lock, kLinkEndLimit, [this] { return m_linkEnded; });
    }
    // A link that will not end is left running rather than waited on: the
    // UI thread must answer.
    if (ended)
        JoinLink();
    return ended;
}

void CDebuggingManager::StopServer()
{
    if (!m_debugging)
        return;
    m_debugging = false;
    CallStopRequest();
}

void CDebuggingManager::CallStopRequest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopRequest)
        m_stopRequest();
}

void CDebuggingManager::JoinLink()
{
    if (m_link.joinable())
        m_link.join();
}

unsigned short CDebuggingManager::GetListeningPort() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_listeningPort;
}

bool CDebuggingManager::HasAgent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessions > 0;
}

std::string CDebuggingManager::GetStartFailure() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failure;
}

void CDebuggingManager::Publish(const std::function<void()>& stopRequest, unsigned short port,
                                const std::string& failure)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequest = stopRequest;
        m_listeningPort = port;
        m_failure = failure;
        m_published = true;
    }
    m_changed.notify_all();
}

void CDebuggingManager::DebuggingServiceThread()
{
    // Nothing escapes this thread: a link that cannot start, or fails while
    // it runs, ends like a stopped one.
    try
    {
        boost::asio::io_service service;
        CDebuggingServer::Listener listener;
        listener.sent = [this](TCommandWord word) {
            if (word != CW_STOP)
                return;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_stopSent = true;
            }
            m_changed.notify_all();
        };
        // Idle processing polls the agent: keep it coming while the program
        // has no events of its own.
        listener.paced = [] { wxWakeUpIdle(); };
        listener.counted = [this](std::size_t count) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_sessions = count;
            }
            m_changed.notify_all();
        };
        try
        {
            CDebuggingServer server(service, m_port, listener);
            Publish([&server] { server.Stop(); }, server.GetEndpoint().port(), std::string());
            try
            {
                server.Run();
            }
            catch (const std::exception& failure)
            {
                std::fprintf(stderr, "debugger link: %s\n", failure.what());
            }
            Publish(nullptr, 0, std::string());
        }
        catch (const std::exception& failure)
        {
            Publish(nullptr, 0, failure.what());
        }
    }
    catch (...)
    {
        Publish(nullptr, 0, "the socket service cannot start");
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sessions = 0;
        m_linkEnded = true;
    }
    m_changed.notify_all();
}

void CDebuggingManager::AddBreakpoint(const std::string& file, long line)
{
    PushFile("AddBreakpoint", CW_ADD_BREAKPOINT, file, line);
}

void CDebuggingManager::DisableBreakpoint(const std::string& file, long line)
{
    PushFile("DisableBreakpoint", CW_DISABLE_BREAKPOINT, file, line);
}

void CDebuggingManager::DisableAllBreakpoints() { Push(CW_DISABLE_ALL_BREAKPOINTS); }

void CDebuggingManager::RemoveBreakpoint(const std::string& file, long line)
{
    PushFile("RemoveBreakpoint", CW_REMOVE_BREAKPOINT, file, line);
}

void CDebuggingManager::ClearAllBreakpoints() { Push(CW_CLEAR_ALL_BREAKPOINTS); }
void CDebuggingManager::StepOver() { Push(CW_STEP_OVER); }
void CDebuggingManager::StepInto() { Push(CW_STEP_INTO); }
void CDebuggingManager::StepOut() { Push(CW_STEP_OUT); }
void CDebuggingManager::WatchLocal() { Push(CW_WATCH_LOCAL); }
void CDebuggingManager::WatchGlobal() { Push(CW_WATCH_GLOBAL); }

void CDebuggingManager::SetLocal(const std::string& name, const std::string& value)
{
    PushVariable("SetLocal", CW_SET_LOCAL, name, value);
}

void CDebuggingManager::SetGlobal(const std::string& name, const std::string& value)
{
    PushVariable("SetGlobal", CW_SET_GLOBAL, name, value);
}

void CDebuggingManager::CallStack() { Push(CW_CALL_STACK); }
void CDebuggingManager::Stop() { Push(CW_STOP); }
void CDebuggingManager::SuspendThread(long id) { Push(CW_SUSPEND_THREAD, Checked("SuspendThread", id)); }
void CDebuggingManager::ResumeThread(long id) { Push(CW_RESUME_THREAD, Checked("ResumeThread", id)); }
void CDebuggingManager::ListThreads() { Push(CW_LIST_THREADS); }

void CDebuggingManager::Execute(const std::string& code)
{
    Push(CW_EXECUTE, 0, 0, code, CheckedSize("Execute", code.size()));
}

void CDebuggingManager::Continue() { Push(CW_CONTINUE); }
