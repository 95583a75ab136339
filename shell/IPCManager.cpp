#include "shell/IPCManager.h"

#include <boost/interprocess/allocators/allocator.hpp>
#include <boost/interprocess/containers/string.hpp>
#include <boost/interprocess/managed_shared_memory.hpp>
#include <boost/interprocess/permissions.hpp>
#include <boost/interprocess/sync/interprocess_condition.hpp>
#include <boost/interprocess/sync/interprocess_mutex.hpp>
#include <boost/interprocess/sync/scoped_lock.hpp>
#include <boost/thread/thread.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <wx/filename.h>
#include <wx/xrc/xmlres.h>

#include "platform/Platform.h"
#include "shell/MainFrm.h"
#include "shell/StartPageData.h"

namespace bip = boost::interprocess;

namespace
{
const std::size_t kSegmentSize = 1024;
const char* const kPathObject = "OpenFileName";
// Counts the paths written; the listener waits until it moves, so a spurious
// wake-up posts nothing and a path written before the first wait is not lost.
const char* const kSequenceObject = "qmseq";

typedef bip::allocator<char, bip::managed_shared_memory::segment_manager> CharAllocator;
typedef bip::basic_string<char, std::char_traits<char>, CharAllocator> SharedString;

std::string PerUser(const char* base)
{
    return std::string(base) + "-" + std::to_string(Platform::UserNumber());
}

// The single-instance check is kept per home folder (its lock file lives
// there), so the channel is too: a program started with another home, as
// tests do, never touches the channel of the user's running instance.
std::string HomeTag()
{
    const char* home = std::getenv("HOME");
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (const char* c = home ? home : ""; *c; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

bip::permissions OwnerOnly()
{
    bip::permissions permissions;
    permissions.set_permissions(0600);
    return permissions;
}

void PostOpenFile(int linkActionId, const wxString& path)
{
    wxCommandEvent event(wxEVT_COMMAND_MENU_SELECTED, linkActionId);
    auto* record = new StartPageData(wxEmptyString, path, wxT("open-file"));
    event.SetClientObject(record);
    if (!PostToMainFrame(event))
        delete record;
}
}

CIPCManager::CIPCManager() = default;

CIPCManager::~CIPCManager() = default;

std::string CIPCManager::SegmentName()
{
    return PerUser("qmsharedmemory") + "-" + HomeTag();
}

std::string CIPCManager::MutexName()
{
    return PerUser("qmmtx");
}

std::string CIPCManager::ConditionName()
{
    return PerUser("qmcnd");
}

void CIPCManager::StartListen()
{
    if (m_thread)
        return;
    // The resource-id table is not thread-safe: look the id up here, on the UI thread.
    m_linkActionId = wxXmlResource::GetXRCID(wxT("link_action"));
    const std::string name = SegmentName();
    bip::shared_memory_object::remove(name.c_str());
    {
        bip::managed_shared_memory segment(bip::create_only, name.c_str(), kSegmentSize, nullptr, OwnerOnly());
        segment.construct<bip::interprocess_mutex>(MutexName().c_str())();
        segment.construct<bip::interprocess_condition>(ConditionName().c_str())();
        segment.construct<unsigned long>(kSequenceObject)(0UL);
    }
    m_thread = std::make_shared<boost::thread>(&CIPCManager::ListenThread, this);
}

void CIPCManager::ListenThread()
{
    try
    {
        bip::managed_shared_memory segment(bip::open_only, SegmentName().c_str());
        auto* mutex = segment.find<bip::interprocess_mutex>(MutexName().c_str()).first;
        auto* condition = segment.find<bip::interprocess_condition>(ConditionName().c_str()).first;
        auto* sequence = segment.find<unsigned long>(kSequenceObject).first;
        if (mutex && condition && sequence)
        {
            bip::scoped_lock<bip::interprocess_mutex> lock(*mutex);
            unsigned long seen = 0;
            while (!boost::this_thread::interruption_requested())
            {
                condition->wait(lock, [&] {
                    return *sequence != seen || boost::this_thread::interruption_requested();
                });
                if (boost::this_thread::interruption_requested())
                    break;
                seen = *sequence;
                const SharedString* text = segment.find<SharedString>(kPathObject).first;
                if (!text)
                    continue;
                const wxString path(text->c_str(), wxConvLocal);
                // Only a path naming an existing file becomes an action.
                if (wxFileName::FileExists(path))
                    PostOpenFile(m_linkActionId, path);
                else
                    Platform::DebugOutput("Quillmere: ignored a hand-over of a path that names no file");
            }
        }
    }
    catch (const std::exception& error)
    {
        Platform::DebugOutput(std::string("Quillmere: single-instance listener failed: ") + error.what());
    }
    bip::shared_memory_object::remove(SegmentName().c_str());
}

void CIPCManager::StopListen()
{
    if (!m_thread)
        return;
    m_thread->interrupt();
    try
    {
        bip::managed_shared_memory segment(bip::open_only, SegmentName().c_str());
        auto* mutex = segment.find<bip::interprocess_mutex>(MutexName().c_str()).first;
        auto* condition = segment.find<bip::interprocess_condition>(ConditionName().c_str()).first;
        if (mutex && condition)
        {
            bip::scoped_lock<bip::interprocess_mutex> lock(*mutex);
            condition->notify_all();
        }
    }
    catch (const bip::interprocess_exception&)
    {
        // No segment: the listener has already left its loop.
    }
    m_thread->join();
    m_thread.reset();
}

void CIPCManager::Notify(const std::string& path)
{
    bip::managed_shared_memory segment(bip::open_only, SegmentName().c_str());
    auto* mutex = segment.find<bip::interprocess_mutex>(MutexName().c_str()).first;
    auto* condition = segment.find<bip::interprocess_condition>(ConditionName().c_str()).first;
    auto* sequence = segment.find<unsigned long>(kSequenceObject).first;
    if (!mutex || !condition || !sequence)
        throw std::runtime_error("the running instance's channel is incomplete");
    bip::scoped_lock<bip::interprocess_mutex> lock(*mutex);
    SharedString* text = segment.find_or_construct<SharedString>(kPathObject)(
        "dummy", CharAllocator(segment.get_segment_manager()));
    text->assign(path.c_str());
    ++*sequence;
    condition->notify_all();
}
