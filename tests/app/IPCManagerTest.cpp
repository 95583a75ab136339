// The single-instance channel, sender and listener in one process: the
// listener posts "open-file" actions to the main frame.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <wx/filename.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "support/AppTestSupport.h"
#include "support/TestSupport.h"
#include "app/IPCChannel.h"
#include "app/IPCManager.h"
#include "app/MainFrm.h"
#include "base/StartPageData.h"

namespace
{
// Given to Notify where a failure is expected, so that the test does not sit through the usual
// wait.
const std::chrono::milliseconds kNoPatience(0);

bool ChannelExists()
{
    // lstat looks at the entry itself, so a link left at the place counts as present even when its
    // target is gone.
    struct stat info;
    return lstat(CIPCManager::ChannelPath().c_str(), &info) == 0;
}

// Keeps the permission bits only: a regular file's st_mode of 0100600 becomes 0600. A path that
// cannot be examined gives 0, which none of the tests expect.
mode_t ModeOf(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

std::string RealPath(const std::string& path)
{
    // With a null buffer realpath allocates the result, which has to be freed here. On failure it
    // gives null: the path is returned as it came, and free does nothing.
    char* real = realpath(path.c_str(), nullptr);
    const std::string result = real ? real : path;
    free(real);
    return result;
}

// Runs the call on another thread and says whether it came back in time, so
// that a hang fails the test instead of stopping the run.
bool ReturnsWithin(std::chrono::seconds limit, std::function<void()> call)
{
    // Shared by this call and the thread: after a timeout the detached thread may still set the
    // promise when this function has long returned.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> result = done->get_future();
    std::thread([call, done] {
        call();
        done->set_value();
    }).detach();
    // This future comes from a promise, not from std::async, so its destructor does not wait for
    // the thread and a hang really ends in false.
    return result.wait_for(limit) == std::future_status::ready;
}

// The frame, a listener, and the paths the frame was asked to open.
class Channel : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = apptest::MakeFrame();
        // Records a posted action as "open-file /tmp/a.txt", in the order the events are handled;
        // client data of another type is passed over. Skip lets the search for handlers go on, so
        // the frame's own can still run.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            if (auto* data = dynamic_cast<StartPageData*>(event.GetClientObject()))
                opened.push_back(data->action + wxT(" ") + data->file_path);
            event.Skip();
        }, XRCID("link_action"));
    }
    void TearDown() override
    {
        // The listener posts to the frame, so it is stopped before the frame is destroyed.
        manager.StopListen();
        apptest::DestroyFrame(frame);
    }

    std::string File(const char* name)
    {
        const wxString path = qmtest::MakeTempDir() + wxT("/") + name;
        qmtest::WriteFile(path, "text\n");
        return std::string(path.fn_str());
    }

    // Hands the file over and waits for the frame to be asked to open it.
    void HandOver(const std::string& file)
    {
        // Compared with the count before the call, so this also works after earlier hand-overs. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        const size_t before = opened.size();
        CIPCManager().Notify(file);
        ASSERT_TRUE(qmtest::PumpUntil([&] { return opened.size() > before; })) << file;
    }

    CMainFrm* frame = nullptr;
    CIPCManager manager;
    std::vector<wxString> opened;
};
}

TEST(IPCManagerPlace, PrivateFolderBesideTheInstanceLockHoweverHomeIsSpelled)
{
    const std::string home = std::getenv("HOME");
    const std::string user(wxGetUserId().fn_str());
    const std::string path = CIPCManager::ChannelPath();
    EXPECT_EQ(RealPath(home) + "/.Quillmere-" + user + "/handover", path);

    // A second name for the same folder: ChannelPath has to resolve links and extra slashes, or
    // two starts with differently spelled homes would miss each other.
    const std::string link = home + "/home-link";
    ASSERT_EQ(0, symlink(home.c_str(), link.c_str()));
    for (const std::string& spelling : {home + "/", home + "//", link, link + "/"})
    {
        setenv("HOME", spelling.c_str(), 1);
        EXPECT_EQ(path, CIPCManager::ChannelPath()) << spelling;
    }
    // Without HOME the instance lock lies in the home of the user's account.
    unsetenv("HOME");
    EXPECT_EQ(RealPath(getpwuid(getuid())->pw_dir) + "/.Quillmere-" + user + "/handover", CIPCManager::ChannelPath());
    setenv("HOME", home.c_str(), 1);
    unlink(link.c_str());
}

TEST_F(Channel, HandsAnExistingFileToTheFrame)
{
    ASSERT_TRUE(manager.StartListen());
    ASSERT_TRUE(ChannelExists());
    EXPECT_EQ(0600u, ModeOf(CIPCManager::ChannelPath())) << "only the user may open the channel";
    EXPECT_EQ(0700u, ModeOf(FolderOf(CIPCManager::ChannelPath()))) << "nobody else may create it";

    const std::string file = File("handed over.txt");
    CIPCManager sender;
    // This call returns without an error. The existing file sent next acts as a marker: once it
    // has arrived and the pending events are pumped, a post for the missing path would make the
    // count two.
    sender.Notify("/no/such/file.txt");
    HandOver(file);
    qmtest::PumpPending();
    ASSERT_EQ(1u, opened.size()) << "a path that names no file is not posted";
    EXPECT_EQ(wxT("open-file ") + wxString(file.c_str(), *wxConvFileName), opened[0]);

    manager.StopListen();
    EXPECT_FALSE(ChannelExists()) << "the channel goes with the listener";
    EXPECT_THROW(sender.Notify(file, kNoPatience), std::runtime_error) << "nobody listens any more";
}

TEST_F(Channel, EverySenderOfARowIsHeard)
{
    ASSERT_TRUE(manager.StartListen());
    const std::string first = File("first.txt");
    const std::string second = File("second.txt");
    // Two separate senders, with no events pumped by the test between them: the second path must
    // neither overwrite the first nor overtake it.
    CIPCManager().Notify(first);
    CIPCManager().Notify(second);
    ASSERT_TRUE(qmtest::PumpUntil([&] { return opened.size() == 2; }));
    EXPECT_TRUE(opened[0].EndsWith(wxT("first.txt")));
    EXPECT_TRUE(opened[1].EndsWith(wxT("second.txt")));
}

TEST_F(Channel, AWakeUpWithoutAPathPostsNothing)
{
    ASSERT_TRUE(manager.StartListen());
    HandOver(File("before the wake-up.txt"));
    {
        // Opens the channel directly, to signal the listener without handing over a path. The
        // inner scope closes it before the next hand-over.
        std::unique_ptr<CIPCChannel> channel = CIPCChannel::Open(CIPCManager::ChannelPath());
        ASSERT_TRUE(channel);
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(channel->Lock(CIPCChannel::Clock::now() + qmtest::kHangBound));
            channel->Broadcast();
            channel->Unlock();
        }
    }
    // The next hand-over is taken only after the wake-ups were answered.
    HandOver(File("after the wake-up.txt"));
    qmtest::PumpPending();
    // One path from before the wake-ups and one from after; a listener that posted on each of the
    // three broadcasts would have made it five.
    ASSERT_EQ(2u, opened.size()) << "the path already taken is not posted again";
    EXPECT_TRUE(opened[1].EndsWith(wxT("after the wake-up.txt")));
}

TEST_F(Channel, APathSentWhileTheInstanceStartsWaitsForTheListener)
{
    // Publish makes the channel without starting the listener: the state of an instance still
    // starting.
    ASSERT_TRUE(manager.Publish());
    const std::string file = File("sent while starting.txt");
    // Notify blocks until the path is taken, so it runs on another thread while this one pumps
    // events. The file name is captured by value for that thread.
    std::future<void> sent = std::async(std::launch::async, [file] { CIPCManager().Notify(file); });
    ASSERT_TRUE(qmtest::PumpUntil(apptest::PathWaitsInTheChannel));
    EXPECT_EQ(std::future_status::timeout, sent.wait_for(std::chrono::seconds(0))) << "the sender waits";

    ASSERT_TRUE(manager.StartListen());
    ASSERT_TRUE(qmtest::PumpUntil([&] { return !opened.empty(); }));
    EXPECT_NO_THROW(sent.get());
    EXPECT_EQ(wxT("open-file ") + wxString(file.c_str(), *wxConvFileName), opened[0]);
}

TEST_F(Channel, AStartUpThatTakesTooLongIsToldAndTheFileWithdrawn)
{
    ASSERT_TRUE(manager.Publish());
    const std::string file = File("too late.txt");
    try
    {
        CIPCManager().Notify(file, kNoPatience, std::chrono::milliseconds(0));
        ADD_FAILURE() << "a start-up past the limit takes nothing";
    }
    catch (const std::runtime_error& error)
    {
        EXPECT_STREQ("the running instance did not finish starting in time", error.what());
    }
    ASSERT_TRUE(manager.StartListen());
    // A path still lying in the channel would be taken by the listener just started. Only the file
    // sent now may arrive, which shows that the first was withdrawn.
    HandOver(File("the next one.txt"));
    qmtest::PumpPending();
    ASSERT_EQ(1u, opened.size()) << "the withdrawn file never opens";
    EXPECT_TRUE(opened[0].EndsWith(wxT("the next one.txt")));
}

TEST_F(Channel, PublishedWithoutAListenerIsWithdrawnByTheStop)
{
    ASSERT_TRUE(manager.Publish());
    ASSERT_TRUE(ChannelExists());
    manager.StopListen();
    EXPECT_FALSE(ChannelExists());
}

TEST_F(Channel, LeftoverOfACrashedInstanceIsReplaced)
{
    const std::string path = CIPCManager::ChannelPath();
    mkdir(FolderOf(path).c_str(), 0700);
    // Fills the channel's place with bytes no instance set up, so StartListen has to make a
    // channel rather than reuse what it finds.
    qmtest::WriteFile(wxString(path.c_str(), *wxConvFileName), std::string(8192, '\xff'));
    ASSERT_TRUE(manager.StartListen());
    HandOver(File("after a crash.txt"));
}

TEST_F(Channel, ASenderThatDiedHoldingTheLockBlocksNobody)
{
    ASSERT_TRUE(manager.StartListen());
    // Opened before the fork: the child of a threaded process may only make
    // calls that take no lock another thread could have held at the fork
    // (an allocation could wait for ever), and the shared mapping carries over.
    std::unique_ptr<CIPCChannel> channel = CIPCChannel::Open(CIPCManager::ChannelPath());
    ASSERT_TRUE(channel);
    const CIPCChannel::Clock::time_point deadline = CIPCChannel::Clock::now() + qmtest::kHangBound;
    const pid_t child = fork();
    // The child leaves by _exit, which runs no destructors, so the lock stays held by a dead
    // process. The exit code says whether it was taken: 0 for yes, 1 for no.
    if (child == 0)
        _exit(channel->Lock(deadline) ? 0 : 1);
    int status = -1;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_EQ(0, status) << "the child took the lock and died with it";
    // The hand-over and the stop below both have to get past the lock the child left behind.
    HandOver(File("after the dead sender.txt"));
    EXPECT_TRUE(ReturnsWithin(qmtest::kHangBound, [this] { manager.StopListen(); }));
}

TEST_F(Channel, RemovedChannelFileDoesNotHoldTheStop)
{
    ASSERT_TRUE(manager.StartListen());
    // unlink removes only the name; a mapping already made stays valid. The stop must therefore
    // not depend on finding the channel by its path again.
    ASSERT_EQ(0, unlink(CIPCManager::ChannelPath().c_str()));
    EXPECT_TRUE(ReturnsWithin(qmtest::kHangBound, [this] { manager.StopListen(); }));
}

TEST_F(Channel, PathTooLongIsRefusedAndTheChannelGoesOn)
{
    ASSERT_TRUE(manager.StartListen());
    // One byte over the capacity. A path that merely names no file makes Notify return quietly, so
    // the exception here comes from the length.
    EXPECT_THROW(CIPCManager().Notify(std::string(CIPCChannel::kPathCapacity + 1, 'x')), std::runtime_error);
    HandOver(File("still listening.txt"));
}

TEST_F(Channel, WithoutAPlaceForTheChannelTheProgramRunsOn)
{
    const std::string folder = FolderOf(CIPCManager::ChannelPath());
    wxFileName::Rmdir(wxString(folder.c_str(), *wxConvFileName), wxPATH_RMDIR_RECURSIVE);
    // A regular file under the folder's name keeps the folder from being made, even for root, whom
    // permissions would not stop.
    ASSERT_TRUE(qmtest::WriteFile(wxString(folder.c_str(), *wxConvFileName), "in the way\n"));
    EXPECT_FALSE(manager.StartListen());
    EXPECT_THROW(CIPCManager().Notify(File("unheard.txt"), kNoPatience), std::runtime_error);
    unlink(folder.c_str());
}

namespace
{
// What a sender finds at the channel's place, when it is not this user's channel.
struct SForeignChannel
{
    const char* what;
    std::function<void(const std::string& path)> make;
};

void MakeFile(const std::string& path, size_t size, mode_t mode)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ftruncate(fd, static_cast<off_t>(size)));
    // The mode given to open is cut down by the umask: under 077 a wanted 0644 would come out as
    // 0600, and the case of a file others may read would test nothing.
    fchmod(fd, mode);
    close(fd);
}
}

TEST(IPCManagerSender, ForeignOrCorruptChannelCountsAsAbsent)
{
    CIPCManager owner;
    // A real channel is started first only to learn its size, so that a file of that size is not
    // turned down for its length instead of for what its case names.
    ASSERT_TRUE(owner.StartListen());
    const std::string path = CIPCManager::ChannelPath();
    struct stat real;
    ASSERT_EQ(0, stat(path.c_str(), &real));
    const size_t size = static_cast<size_t>(real.st_size);
    owner.StopListen();

    const SForeignChannel cases[] = {
        {"a file others may read", [size](const std::string& p) { MakeFile(p, size, 0644); }},
        {"a file of another size", [size](const std::string& p) { MakeFile(p, size + 8, 0600); }},
        {"a file never set up", [size](const std::string& p) { MakeFile(p, size, 0600); }},
        {"a folder", [](const std::string& p) { mkdir(p.c_str(), 0700); }},
        {"a pipe", [](const std::string& p) { mkfifo(p.c_str(), 0600); }},
        {"a link to a channel", [path](const std::string& p) {
             CIPCManager elsewhere;
             ASSERT_TRUE(elsewhere.StartListen());
             rename(path.c_str(), (path + ".real").c_str());
             symlink((path + ".real").c_str(), p.c_str());
         }},
        {"a file of another user", [size](const std::string& p) {
             MakeFile(p, size, 0600);
             // Only possible with the right to give files away; otherwise
             // this is the case of a file never set up.
             (void)chown(p.c_str(), 65534, 65534);
         }},
    };
    for (const SForeignChannel& foreign : cases)
    {
        foreign.make(path);
        // Opening a pipe can block until its other end is opened, so the call runs under a time
        // limit and a hang is reported with the case's name.
        EXPECT_TRUE(ReturnsWithin(qmtest::kHangBound, [&] {
            EXPECT_THROW(CIPCManager().Notify("/tmp", kNoPatience), std::runtime_error) << foreign.what;
        })) << foreign.what;
        // unlink does not remove a folder and rmdir removes nothing else, so one of the two clears
        // the place for the next case.
        unlink(path.c_str());
        rmdir(path.c_str());
        unlink((path + ".real").c_str());
    }
}

// A start that finds the instance lock held judges the process holding it
// by the channel: an editor has published it, or has it set up to publish
// (from before it took the lock until it publishes, in one step); a channel
// of another process, or none, is no editor's.
TEST(IPCManagerJudge, AHolderIsAnEditorOnlyWithAChannelOfItsOwnPublishedOrSetUp)
{
    using EHolder = CIPCManager::ELockHolder;
    const std::string path = CIPCManager::ChannelPath();
    const pid_t self = getpid();
    // The parent is a live process other than this one: it stands for a holder that did not make
    // the channel.
    const pid_t other = getppid();
    EXPECT_EQ(EHolder::Nobody, CIPCManager::JudgeLockHolder(0));
    EXPECT_EQ(EHolder::NoEditor, CIPCManager::JudgeLockHolder(-1)) << "a process of another machine";
    EXPECT_EQ(EHolder::NoEditor, CIPCManager::JudgeLockHolder(self)) << "no channel";

    CIPCManager starting;
    ASSERT_TRUE(starting.Prepare());
    EXPECT_FALSE(ChannelExists()) << "senders find nothing yet";
    EXPECT_TRUE(CIPCChannel::IsPending(path, self));
    EXPECT_EQ(0600u, ModeOf(CIPCChannel::PendingPath(path, self)));
    EXPECT_EQ(EHolder::Editor, CIPCManager::JudgeLockHolder(self)) << "it has just taken the lock";
    EXPECT_EQ(EHolder::NoEditor, CIPCManager::JudgeLockHolder(other)) << "set up by a process that does not hold it";

    ASSERT_TRUE(starting.Publish());
    EXPECT_TRUE(ChannelExists());
    EXPECT_FALSE(CIPCChannel::IsPending(path, self)) << "published in one step";
    // The answer is the same as before Publish, so a start that judges the holder at either moment
    // takes it for an editor.
    EXPECT_EQ(EHolder::Editor, CIPCManager::JudgeLockHolder(self));
    EXPECT_EQ(EHolder::NoEditor, CIPCManager::JudgeLockHolder(other)) << "a channel that names another process";
    starting.StopListen();
    EXPECT_EQ(EHolder::NoEditor, CIPCManager::JudgeLockHolder(self)) << "withdrawn";

    // A start that did not take the lock withdraws what it set up.
    ASSERT_TRUE(starting.Prepare());
    starting.StopListen();
    EXPECT_FALSE(CIPCChannel::IsPending(path, self));
    EXPECT_FALSE(ChannelExists());
}

TEST(IPCManagerStop, WithoutListenerDoesNothing)
{
    CIPCManager manager;
    // A manager that never made a channel may still be stopped, and used as a sender afterwards.
    manager.StopListen();
    EXPECT_THROW(manager.Notify("/tmp", kNoPatience), std::runtime_error);
}
