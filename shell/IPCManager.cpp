#include "shell/IPCManager.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <boost/thread/thread.hpp>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "platform/Platform.h"
#include "shell/IPCChannel.h"
#include "shell/MainFrm.h"
#include "shell/StartPageData.h"

namespace
{
using Clock = CIPCChannel::Clock;

// How often the listener looks at the channel without being woken: a wake-up
// lost to a process that died half-way costs at most this long.
const auto kListenBackstop = std::chrono::seconds(1);
// How long stopping waits for the listener thread before leaving it behind.
const auto kJoinLimit = std::chrono::seconds(3);
// How long a sender waits for the running instance to take its path.
const auto kAnswerLimit = std::chrono::seconds(5);
// How often a sender looks for the channel of an instance still starting up.
const auto kAppearancePoll = std::chrono::milliseconds(50);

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

bool CIPCManager::StartListen()
{
    if (m_thread)
        return true;
    auto listener = std::make_shared<SListener>();
    m_ended = listener->ended.get_future();
    try
    {
        // The resource-id table is not thread-safe: look the id up here, on the UI thread.
        listener->linkActionId = wxXmlResource::GetXRCID(wxT("link_action"));
        listener->channel = CIPCChannel::Create(ChannelPath());
        m_thread = std::make_shared<boost::thread>(&CIPCManager::ListenThread, listener);
    }
    catch (const std::exception& error)
    {
        if (listener->channel)
            listener->channel->Unpublish();
        Platform::DebugOutput(std::string("Quillmere: running without the hand-over channel: ") + error.what());
        return false;
    }
    m_listener = listener;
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

void CIPCManager::Notify(const std::string& path, std::chrono::milliseconds patience)
{
    if (path.size() > CIPCChannel::kPathCapacity)
        throw std::runtime_error("the path is too long for the hand-over channel");
    const std::string where = ChannelPath();
    const Clock::time_point appearBy = Clock::now() + patience;
    std::unique_ptr<CIPCChannel> channel = CIPCChannel::Open(where);
    while (!channel && Clock::now() < appearBy)
    {
        std::this_thread::sleep_for(kAppearancePoll);
        channel = CIPCChannel::Open(where);
    }
    if (!channel)
        throw std::runtime_error("no running instance listens at " + where);

    const Clock::time_point answerBy = Clock::now() + kAnswerLimit;
    if (!channel->Lock(answerBy))
        throw std::runtime_error("the running instance's channel is held by someone else");
    CChannelLock lock(*channel);
    CIPCChannel::SState& state = channel->State();
    // One path at a time: the one before must have been taken.
    while (state.written != state.taken)
    {
        if (!channel->Wait(answerBy))
            throw std::runtime_error("the running instance does not take what it is sent");
    }
    std::copy(path.begin(), path.end(), state.path);
    state.path[path.size()] = '\0';
    state.length = static_cast<std::uint32_t>(path.size());
    const std::uint64_t mine = ++state.written;
    channel->Broadcast();
    while (state.taken < mine)
    {
        if (!channel->Wait(answerBy) && state.taken < mine)
        {
            // Withdrawn, so that a failure reported here never opens later.
            state.written = state.taken;
            throw std::runtime_error("the running instance did not take the file");
        }
    }
}
