// The single-instance channel, sender and listener in one process: the
// listener posts "open-file" actions to the main frame.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <boost/interprocess/managed_shared_memory.hpp>
#include <boost/interprocess/sync/interprocess_condition.hpp>
#include <boost/interprocess/sync/interprocess_mutex.hpp>
#include <boost/interprocess/sync/scoped_lock.hpp>
#include <wx/xrc/xmlres.h>

#include "AppTestSupport.h"
#include "support/TestSupport.h"
#include "shell/IPCManager.h"
#include "shell/MainFrm.h"
#include "shell/StartPageData.h"

namespace bip = boost::interprocess;

namespace
{
bool SegmentExists()
{
    struct stat info;
    return stat(("/dev/shm/" + CIPCManager::SegmentName()).c_str(), &info) == 0;
}

mode_t SegmentMode()
{
    struct stat info;
    if (stat(("/dev/shm/" + CIPCManager::SegmentName()).c_str(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

// The frame, a listener, and the paths the frame was asked to open.
class Channel : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = apptest::MakeFrame();
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            if (auto* data = dynamic_cast<StartPageData*>(event.GetClientObject()))
                opened.push_back(data->action + wxT(" ") + data->file_path);
            event.Skip();
        }, XRCID("link_action"));
    }
    void TearDown() override
    {
        manager.StopListen();
        apptest::DestroyFrame(frame);
    }

    std::string File(const char* name)
    {
        const wxString path = qmtest::MakeTempDir() + wxT("/") + name;
        qmtest::WriteFile(path, "text\n");
        return std::string(path.mb_str(wxConvLibc));
    }

    CMainFrm* frame = nullptr;
    CIPCManager manager;
    std::vector<wxString> opened;
};
}

TEST(IPCManagerNames, CarryTheUserAndKeepTheirBase)
{
    const std::string uid = std::to_string(getuid());
    EXPECT_EQ(0u, CIPCManager::SegmentName().rfind("qmsharedmemory-" + uid + "-", 0)) << CIPCManager::SegmentName();
    EXPECT_EQ("qmmtx-" + uid, CIPCManager::MutexName());
    // Another home folder, another channel: like the instance lock.
    const std::string home = std::getenv("HOME");
    const std::string mine = CIPCManager::SegmentName();
    setenv("HOME", "/somewhere/else", 1);
    const std::string other = CIPCManager::SegmentName();
    setenv("HOME", home.c_str(), 1);
    EXPECT_NE(mine, other);
    EXPECT_EQ(mine, CIPCManager::SegmentName());
    EXPECT_EQ("qmcnd-" + uid, CIPCManager::ConditionName());
}

TEST_F(Channel, HandsAnExistingFileToTheFrame)
{
    manager.StartListen();
    ASSERT_TRUE(SegmentExists());
    EXPECT_EQ(0600u, SegmentMode()) << "only the user may open the channel";

    const std::string file = File("handed over.txt");
    CIPCManager sender;
    sender.Notify("/no/such/file.txt");
    sender.Notify(file);
    ASSERT_TRUE(qmtest::PumpUntil([&] { return !opened.empty(); }));
    qmtest::PumpPending();
    ASSERT_EQ(1u, opened.size()) << "a path that names no file is not posted";
    EXPECT_EQ(wxT("open-file ") + wxString(file.c_str(), wxConvLibc), opened[0]);

    manager.StopListen();
    EXPECT_FALSE(SegmentExists()) << "the listener removes the segment when it ends";
    EXPECT_THROW(sender.Notify(file), bip::interprocess_exception) << "nobody listens any more";
}

TEST_F(Channel, SpuriousWakeUpPostsNothing)
{
    manager.StartListen();
    {
        bip::managed_shared_memory segment(bip::open_only, CIPCManager::SegmentName().c_str());
        auto* mutex = segment.find<bip::interprocess_mutex>(CIPCManager::MutexName().c_str()).first;
        auto* condition = segment.find<bip::interprocess_condition>(CIPCManager::ConditionName().c_str()).first;
        ASSERT_TRUE(mutex && condition);
        bip::scoped_lock<bip::interprocess_mutex> lock(*mutex);
        condition->notify_all();
    }
    const std::string file = File("after the wake-up.txt");
    CIPCManager().Notify(file);
    ASSERT_TRUE(qmtest::PumpUntil([&] { return !opened.empty(); }));
    qmtest::PumpPending();
    ASSERT_EQ(1u, opened.size());
    EXPECT_TRUE(opened[0].EndsWith(wxT("after the wake-up.txt")));
}

TEST_F(Channel, LeftoverSegmentOfACrashedInstanceIsReplaced)
{
    bip::shared_memory_object::remove(CIPCManager::SegmentName().c_str());
    {
        // A segment as a crashed instance may leave it: the mutex still locked.
        bip::managed_shared_memory leftover(bip::create_only, CIPCManager::SegmentName().c_str(), 1024);
        leftover.construct<bip::interprocess_mutex>(CIPCManager::MutexName().c_str())()->lock();
    }
    manager.StartListen();
    const std::string file = File("after a crash.txt");
    CIPCManager().Notify(file);
    EXPECT_TRUE(qmtest::PumpUntil([&] { return !opened.empty(); }));
}

TEST_F(Channel, PathTooLongForTheSegmentIsRefused)
{
    manager.StartListen();
    EXPECT_THROW(CIPCManager().Notify(std::string(4096, 'x')), std::exception);
    const std::string file = File("still listening.txt");
    CIPCManager().Notify(file);
    EXPECT_TRUE(qmtest::PumpUntil([&] { return !opened.empty(); }));
}

TEST(IPCManagerStop, WithoutListenerDoesNothing)
{
    CIPCManager manager;
    manager.StopListen();
    EXPECT_THROW(manager.Notify("/tmp"), bip::interprocess_exception);
}
