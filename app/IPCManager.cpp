#include "app/IPCManager.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <boost/thread/thread.hpp>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "platform/Platform.h"
#include "app/IPCChannel.h"
#include "base/ProgramObjects.h"
#include "app/MainFrm.h"
#include "base/StartPageData.h"

namespace
{
using Clock = CIPCChannel::Clock;

// How often the listener looks at the channel without being woken: a wake-up
// lost to a process that died half-way costs at most this long.
const auto kListenBackstop = std::chrono::seconds(1);
// How long stopping waits for the listener thread before leaving it behind.
const auto kJoinLimit = std::chrono::seconds(3);
// How long a sender waits for a listening instance to take its path.
const auto kAnswerLimit = std::chrono::seconds(5);
// How often a sender looks for a channel that is not there yet.
const auto kAppearancePoll = std::chrono::milliseconds(50);
// How often a waiting sender checks that the running instance still exists.
const auto kOwnerCheck = std::chrono::milliseconds(250);
// How long a sender waits in silence before it says that it waits.
const auto kQuietWait = std::chrono::seconds(1);

void PostOpenFile(int linkActionId, const wxString& path)
{
    wxCommandEvent event(wxEVT_COMMAND_MENU_SELECTED, linkActionId);
    auto* record = new StartPageData(wxEmptyString, path, wxT("open-file"));
    event.SetClientObject(record);
    if (!PostToMainFrame(event))
        delete record;
}

// Only a path naming an existing file becomes an action.
void Deliver(int linkActionId, const std::string& bytes)
{
    const wxString path(bytes.c_str(), *wxConvFileName);
    if (wxFileName::FileExists(path))
        PostOpenFile(linkActionId, path);
    else
        Platform::DebugOutput("Quillmere: ignored a hand-over of a path that names no file");
}

// The home folder as the instance lock finds it, in one spelling: the lock
// file is the same whether HOME ends in a slash, names a link, or is unset.
std::string CanonicalHome()
{
    std::string home(wxGetHomeDir().fn_str());
    if (char* real = ::realpath(home.c_str(), nullptr))
    {
        home = real;
        std::free(real);
    }
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home;
}

// Releases the channel's lock when the sender leaves, however it leaves.
class CChannelLock
{
public:
    explicit CChannelLock(CIPCChannel& channel) : m_channel(channel) {}
    ~CChannelLock() { m_channel.Unlock(); }
    CChannelLock(const CChannelLock&) = delete;
    CChannelLock& operator=(const CChannelLock&) = delete;

private:
    CIPCChannel& m_channel;
};

// A second start run from a terminal says, a second into its wait, that the
// running instance has not answered yet and how much longer it waits (an
// instance that is stopped or busy would otherwise leave it silent until the
// wait ends). It says it again only when the wait grows, as it does once a
// starting instance listens or the channel is locked.
class CWaitNotice
{
public:
    CWaitNotice() : m_quietUntil(Clock::now() + kQuietWait) {}

    // Called while waiting, with the time the current wait ends by.
    void Waiting(Clock::time_point limit)
    {
        const Clock::time_point now = Clock::now();
        if (now < m_quietUntil || limit <= m_toldLimit + std::chrono::seconds(1))
            return;
        m_toldLimit = limit;
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(limit - now).count();
        Platform::DebugOutput("Quillmere: the running instance has not answered yet; waiting up to " +
                              std::to_string(seconds) + " more seconds for it to take the file");
    }

private:
    const Clock::time_point m_quietUntil;
    Clock::time_point m_toldLimit{};
};

// How long a sender waits for the running instance: while it is still
// starting, as long as a start-up may take; once it listens, a few seconds
// for the listener to answer. Waiting ends at once when the instance is gone.
class CSenderPatience
{
public:
    CSenderPatience(CIPCChannel& channel, std::chrono::milliseconds startup, CWaitNotice& notice)
        : m_channel(channel), m_startupBy(Clock::now() + startup), m_notice(notice)
    {
    }

    // With the channel's lock held: waits for a wake-up, and throws when
    // waiting on would be in vain.
    void Wait()
    {
        if (m_channel.State().listening && !m_listening)
        {
            m_listening = true;
            m_answerBy = Clock::now() + kAnswerLimit;
        }
        const Clock::time_point limit = m_listening ? m_answerBy : m_startupBy;
        if (m_channel.Wait(std::min(limit, Clock::now() + kOwnerCheck)))
            return;
        if (!m_channel.OwnerAlive())
            throw std::runtime_error("the running instance ended before it took the file");
        if (Clock::now() < limit)
        {
            m_notice.Waiting(limit);
            return;
        }
        throw std::runtime_error(m_listening ? "the running instance did not take the file"
                                             : "the running instance did not finish starting in time");
    }

private:
    CIPCChannel& m_channel;
    const Clock::time_point m_startupBy;
    CWaitNotice& m_notice;
    Clock::time_point m_answerBy;
    bool m_listening = false;
};
}

struct CIPCManager::SListener
{
    std::unique_ptr<CIPCChannel> channel;
    std::atomic<bool> stop{false};
    int linkActionId = 0;
    // Set when the thread leaves, so that stopping can wait a bounded time.
    std::promise<void> ended;
};

CIPCManager::CIPCManager() = default;

CIPCManager::~CIPCManager()
{
    StopListen();
}

std::string CIPCManager::ChannelPath()
{
    const std::string user(wxGetUserId().fn_str());
    return CanonicalHome() + "/.Quillmere-" + user + "/handover";
}

std::shared_ptr<CIPCManager::SListener> CIPCManager::SetUp()
{
    auto listener = std::make_shared<SListener>();
    listener->channel = CIPCChannel::Prepare(ChannelPath());
    return listener;
}

bool CIPCManager::Prepare()
{
    try
    {
        if (!m_listener)
            m_listener = SetUp();
    }
    catch (const std::exception&)
    {
        return false;
    }
    return true;
}

bool CIPCManager::Publish()
{
    try
    {
        if (!m_listener)
            m_listener = SetUp();
        m_listener->channel->Publish();
    }
    catch (const std::exception& error)
    {
        m_listener.reset();
        Platform::DebugOutput(std::string("Quillmere: running without the hand-over channel: ") + error.what());
        return false;
    }
    return true;
}

// The order of the looks matters: a holder publishes by renaming its set-up
// channel into place, so a channel no longer set up was either published
// before the second look or never will be.
CIPCManager::ELockHolder CIPCManager::JudgeLockHolder(pid_t holder)
{
    if (holder == 0)
        return ELockHolder::Nobody;
    if (holder < 0)
        return ELockHolder::NoEditor;
    const std::string where = ChannelPath();
    if (CIPCChannel::IsPending(where, holder))
        return ELockHolder::Editor;
    const std::unique_ptr<CIPCChannel> channel = CIPCChannel::Open(where);
    return channel && channel->Owner() == holder ? ELockHolder::Editor : ELockHolder::NoEditor;
}

bool CIPCManager::StartListen()
{
    if (m_thread)
        return true;
    if (!Publish())
        return false;
    m_ended = m_listener->ended.get_future();
    try
    {
        // The resource-id table is not thread-safe: look the id up here, on the UI thread.
        m_listener->linkActionId = wxXmlResource::GetXRCID(wxT("link_action"));
        m_thread = std::make_shared<boost::thread>(&CIPCManager::ListenThread, m_listener);
    }
    catch (const std::exception& error)
    {
        m_listener->channel->Unpublish();
        m_listener.reset();
        Platform::DebugOutput(std::string("Quillmere: running without the hand-over channel: ") + error.what());
        return false;
    }
    return true;
}

void CIPCManager::ListenThread(std::shared_ptr<SListener> listener)
{
    CIPCChannel& channel = *listener->channel;
    bool locked = false;
    while (!listener->stop)
    {
        if (!locked)
        {
            locked = channel.Lock(Clock::now() + kListenBackstop);
            continue;
        }
        CIPCChannel::SState& state = channel.State();
        state.listening = 1;
        if (state.written == state.taken)
        {
            channel.Wait(Clock::now() + kListenBackstop);
            continue;
        }
        const std::string path(state.path, std::min<size_t>(state.length, CIPCChannel::kPathCapacity));
        state.taken = state.written;
        channel.Broadcast();
        channel.Unlock();
        locked = false;
        Deliver(listener->linkActionId, path);
    }
    if (locked)
        channel.Unlock();
    listener->ended.set_value();
}

void CIPCManager::StopListen()
{
    if (!m_listener)
        return;
    CIPCChannel& channel = *m_listener->channel;
    if (!m_thread)
    {
        // Prepared by a start that did not take the lock, or published during
        // a start-up that ended before the listener ran.
        channel.Unpublish();
        m_listener.reset();
        return;
    }
    m_listener->stop = true;
    // Senders from now on find no channel; the listener is woken through the
    // mapping it shares with this thread, whatever became of the file.
    channel.Unpublish();
    if (channel.Lock(Clock::now() + kListenBackstop))
    {
        channel.Broadcast();
        channel.Unlock();
    }
    if (m_ended.wait_for(kJoinLimit) == std::future_status::ready)
    {
        m_thread->join();
    }
    else
    {
        // Something holds the channel's lock and does not let go. The thread
        // keeps what it uses alive; the process can end without it.
        Platform::DebugOutput("Quillmere: the hand-over listener did not stop in time and was left behind");
        m_thread->detach();
    }
    m_thread.reset();
    m_listener.reset();
}

void CIPCManager::Notify(const std::string& path, std::chrono::milliseconds patience, std::chrono::milliseconds startup)
{
    if (path.size() > CIPCChannel::kPathCapacity)
        throw std::runtime_error("the path is too long for the hand-over channel");
    const std::string where = ChannelPath();
    CWaitNotice notice;
    const Clock::time_point appearBy = Clock::now() + patience;
    std::unique_ptr<CIPCChannel> channel = CIPCChannel::Open(where);
    while (!channel && Clock::now() < appearBy)
    {
        notice.Waiting(appearBy);
        std::this_thread::sleep_for(kAppearancePoll);
        channel = CIPCChannel::Open(where);
    }
    if (!channel)
        throw std::runtime_error("no running instance listens at " + where);

    const Clock::time_point lockBy = Clock::now() + kAnswerLimit;
    while (!channel->Lock(std::min(lockBy, Clock::now() + kOwnerCheck)))
    {
        if (Clock::now() >= lockBy)
            throw std::runtime_error("the running instance's channel is held by someone else");
        notice.Waiting(lockBy);
    }
    CChannelLock lock(*channel);
    CIPCChannel::SState& state = channel->State();
    CSenderPatience patient(*channel, startup, notice);
    // One path at a time: the one before must have been taken.
    while (state.written != state.taken)
        patient.Wait();
    std::copy(path.begin(), path.end(), state.path);
    state.path[path.size()] = '\0';
    state.length = static_cast<std::uint32_t>(path.size());
    const std::uint64_t mine = ++state.written;
    channel->Broadcast();
    try
    {
        while (state.taken < mine)
            patient.Wait();
    }
    catch (const std::exception&)
    {
        // Withdrawn, so that a failure reported here never opens later.
        state.written = state.taken;
        throw;
    }
}

CIPCManager& IPCManagerHolder::Instance()
{
    return CProgramObjects::Get<CIPCManager>(EProgramObject::IPCManager);
}
