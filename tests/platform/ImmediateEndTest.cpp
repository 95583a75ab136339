// What the process publishes for others to find goes when it ends at once,
// and nothing else does: each case ends a process of its own (a death
// test's child) and looks at the files it left. The child runs in a home of
// its own inside this program's, so the files lie where both find them.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/ImmediateEnd.h"
#include "platform/ProcessDeadline.h"
#include "platform/UiThreadSignals.h"
#include "support/TestSupport.h"

namespace
{
using std::chrono::milliseconds;

const auto kEndGrace = milliseconds(1000);

// A folder of this program's home, the same in a death test's child.
std::string SharedFolder(const char* name)
{
    const std::string folder = std::string(std::getenv("QM_TEST_PARENT_HOME")) + "/" + name;
    ::mkdir(folder.c_str(), 0700);
    return folder;
}

// A file made afresh, open; the descriptor is left to the end.
int MakeOpen(const std::string& path)
{
    ::unlink(path.c_str());
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

bool IsThere(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

void IgnoreRequest(int) {}

// As the program starts: the signal blocked before any thread and taken by
// the watcher, a handler the event loop would run (it never does here), the
// deadlines measured by the test's clock.
void WatchRequestsToEnd(std::initializer_list<int> signals)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CUiThreadSignals::WatchFromStart(std::vector<int>(signals));
    struct sigaction action = {};
    action.sa_handler = IgnoreRequest;
    for (const int signal : signals)
        sigaction(signal, &action, nullptr);
    CProcessDeadline::UseTestClock();
    CProcessDeadline::WatchSignals(std::vector<int>(signals), kEndGrace);
}

// Sends the signal and returns once the watcher has taken it up.
void SendRequest(int signal)
{
    const unsigned long before = CProcessDeadline::Arrivals();
    kill(getpid(), signal);
    while (CProcessDeadline::Arrivals() == before)
        std::this_thread::yield();
    CProcessDeadline::AdvanceTestClock(milliseconds(0));
}

// The UI thread held where nothing comes back; the deadline ends the process.
[[noreturn]] void HeldForEver()
{
    std::this_thread::sleep_for(qmtest::kHangBound);
    std::fputs("the process was never ended\n", stderr);
    _exit(99);
}
}

// A file registered goes, under the path it was last registered at; a file
// no longer registered stays, and so does another file put at a registered
// path since (a later editor's channel where this one's was).
TEST(ImmediateEnd, AnEndAtOnceRemovesWhatIsRegisteredAtItsLatestPathAndNothingElse)
{
    const std::string folder = SharedFolder("registered");
    const std::string kept = folder + "/registered";
    const std::string moved = folder + "/moved";
    const std::string movedTo = folder + "/moved there";
    const std::string forgotten = folder + "/forgotten";
    const std::string replaced = folder + "/replaced";
    const std::string unregistered = folder + "/never registered";
    EXPECT_EXIT(
        {
            const std::string other = replaced + ".other";
            CImmediateEnd::Removal first;
            CImmediateEnd::Removal second;
            CImmediateEnd::Removal third;
            CImmediateEnd::Removal fourth;
            if (!first.Take(kept, MakeOpen(kept)))
                _exit(90);
            const int movedFile = MakeOpen(moved);
            second.Take(moved, movedFile);
            if (::rename(moved.c_str(), movedTo.c_str()) != 0 || !second.Take(movedTo, movedFile))
                _exit(91);
            third.Take(forgotten, MakeOpen(forgotten));
            third.Forget();
            fourth.Take(replaced, MakeOpen(replaced));
            ::close(MakeOpen(other));
            ::close(MakeOpen(unregistered));
            if (::rename(other.c_str(), replaced.c_str()) != 0)
                _exit(92);
            CImmediateEnd::Exit(3);
        },
        testing::ExitedWithCode(3), "");
    EXPECT_FALSE(IsThere(kept));
    EXPECT_FALSE(IsThere(moved));
    EXPECT_FALSE(IsThere(movedTo));
    EXPECT_TRUE(IsThere(forgotten));
    EXPECT_TRUE(IsThere(replaced)) << "the file put there since stays";
    EXPECT_TRUE(IsThere(unregistered));
}

// The ends at once of a request to end that the watcher takes: its deadline
// passed, or a further request while a question of the close waits.
TEST(ImmediateEnd, TheEndsOfARequestRemoveWhatIsRegistered)
{
    const struct
    {
        const char* name;
        bool insisting;
    } cases[] = {{"the deadline passed", false}, {"a further request while a question waits", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = SharedFolder(c.insisting ? "insisting" : "deadline") + "/published";
        EXPECT_EXIT(
            {
                WatchRequestsToEnd({SIGUSR1, SIGUSR2});
                CImmediateEnd::Removal published;
                if (!published.Take(file, MakeOpen(file)))
                    _exit(90);
                SendRequest(SIGUSR2);
                if (c.insisting)
                {
                    const CProcessDeadline::Question asking;
                    CProcessDeadline::AdvanceTestClock(CProcessDeadline::kTogether + milliseconds(1));
                    kill(getpid(), SIGUSR1);
                    HeldForEver();
                }
                CProcessDeadline::AdvanceTestClock(kEndGrace);
                HeldForEver();
            },
            testing::ExitedWithCode(128 + (c.insisting ? SIGUSR1 : SIGUSR2)), "Quillmere: ");
        EXPECT_FALSE(IsThere(file));
    }
}
