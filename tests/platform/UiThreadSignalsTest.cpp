// Signals the toolkit handles run its handler on the UI thread only, whichever
// thread the kernel hands them to.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <pthread.h>
#include <semaphore.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/UiThreadSignals.h"

namespace
{
std::atomic<int> g_calls{0};
std::atomic<bool> g_onOtherThread{false};
pthread_t g_testThread;

// Stands for the toolkit's handler.
void Note(int)
{
    if (!pthread_equal(pthread_self(), g_testThread))
        g_onOtherThread = true;
    ++g_calls;
}

void InstallNote(int signal)
{
    struct sigaction action = {};
    action.sa_handler = Note;
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// The signal as the kernel would hand it to a thread other than the UI
// thread; returns once that thread has taken it and ended.
void RaiseOnAnotherThread(int signal)
{
    std::thread([signal] { pthread_kill(pthread_self(), signal); }).join();
}

// A signal pending on this thread is taken on the way back from a system
// call; the join above is one. The loop only bounds the wait.
bool CallsReach(int count)
{
    for (int i = 0; i < 1000000 && g_calls < count; ++i)
        std::this_thread::yield();
    return g_calls == count;
}

class UiThreadSignals : public testing::Test
{
protected:
    void SetUp() override
    {
        g_testThread = pthread_self();
        g_calls = 0;
        g_onOtherThread = false;
        sigaction(SIGUSR1, nullptr, &m_previous);
    }
    void TearDown() override { sigaction(SIGUSR1, &m_previous, nullptr); }

private:
    struct sigaction m_previous = {};
};
}

TEST_F(UiThreadSignals, ASignalTakenOnAnotherThreadRunsTheHandlerOnTheUiThread)
{
    InstallNote(SIGUSR1);
    CUiThreadSignals::KeepOnUiThread(SIGUSR1);
    RaiseOnAnotherThread(SIGUSR1);
    EXPECT_TRUE(CallsReach(1));
    raise(SIGUSR1);
    EXPECT_TRUE(CallsReach(2)) << "on the UI thread itself the handler runs at once";
    EXPECT_FALSE(g_onOtherThread);
}

TEST_F(UiThreadSignals, AHandlerInstalledAgainIsRoutedAgainAndOnce)
{
    InstallNote(SIGUSR1);
    CUiThreadSignals::KeepOnUiThread(SIGUSR1);
    CUiThreadSignals::KeepOnUiThread(SIGUSR1);  // ours is in place: no loop through itself
    raise(SIGUSR1);
    EXPECT_TRUE(CallsReach(1));

    InstallNote(SIGUSR1);  // as the toolkit does for each child it starts
    CUiThreadSignals::KeepOnUiThread(SIGUSR1);
    RaiseOnAnotherThread(SIGUSR1);
    EXPECT_TRUE(CallsReach(2));
    EXPECT_FALSE(g_onOtherThread);
}

TEST_F(UiThreadSignals, ADefaultOrIgnoredSignalIsLeftAsItIs)
{
    for (const auto disposition : {SIG_IGN, SIG_DFL})
    {
        struct sigaction action = {};
        action.sa_handler = disposition;
        sigaction(SIGUSR1, &action, nullptr);
        CUiThreadSignals::KeepOnUiThread(SIGUSR1);
        struct sigaction now = {};
        sigaction(SIGUSR1, nullptr, &now);
        EXPECT_FALSE(now.sa_flags & SA_SIGINFO);
        EXPECT_EQ(disposition, now.sa_handler);
    }
}

// The program's own way: main() blocks the signals it handles before any
// thread starts and one watcher takes them. Each case runs in a process of
// its own, started afresh, as main() is.
namespace
{
sem_t g_arrived;
std::atomic<pthread_t> g_takenOn;
std::atomic<bool> g_handlerRan{false};

void NoteTaker(int)
{
    g_takenOn = pthread_self();
    sem_post(&g_arrived);
}

void NoteHandler(int)
{
    g_handlerRan = true;
}

bool Blocks(int signal)
{
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, signal) == 1;
}

bool BlocksInAThreadStartedNow(int signal)
{
    bool blocks = false;
    std::thread([&] { blocks = Blocks(signal); }).join();
    return blocks;
}

bool BlocksInAChild(int signal)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(Blocks(signal) ? 1 : 0);
    int status = 0;
    waitpid(child, &status, 0);
    return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

// Fails with a code naming the first check that did not hold.
int WatchAndSend()
{
    sem_init(&g_arrived, 0, 0);
    CUiThreadSignals::WatchFromStart({SIGUSR2});
    struct sigaction action = {};
    action.sa_handler = NoteHandler;
    sigaction(SIGUSR2, &action, nullptr);
    CUiThreadSignals::SetArrivalListener(NoteTaker);
    if (!Blocks(SIGUSR2) || !CUiThreadSignals::IsWatched(SIGUSR2))
        return 2;
    if (!BlocksInAThreadStartedNow(SIGUSR2))
        return 3;
    if (BlocksInAChild(SIGUSR2))
        return 4;
    kill(getpid(), SIGUSR2);
    timespec until = {};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += 30;
    if (sem_timedwait(&g_arrived, &until) != 0)
        return 5;
    if (pthread_equal(g_takenOn.load(), pthread_self()) || CUiThreadSignals::Arrivals(SIGUSR2) != 1)
        return 6;
    // Without an event loop to post to, the handler is held.
    return g_handlerRan ? 7 : 0;
}

void WaitForEver()
{
    for (;;)
        pause();
}
}

TEST(SignalWatcher, EveryThreadBlocksTheWatchedSignalsAndTheWatcherTakesThem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(WatchAndSend()), testing::ExitedWithCode(0), "");
}

TEST(SignalWatcher, AWatchedSignalLeftAtItsDefaultStillEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CUiThreadSignals::WatchFromStart({SIGTERM});
            kill(getpid(), SIGTERM);
            WaitForEver();
        },
        testing::KilledBySignal(SIGTERM), "");
}

namespace
{
bool IgnoresInAChild(int signal)
{
    const pid_t child = fork();
    if (child == 0)
    {
        struct sigaction action = {};
        sigaction(signal, nullptr, &action);
        _exit(action.sa_handler == SIG_IGN ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

// Fails with a code naming the first check that did not hold.
int IgnoreAndWrite()
{
    CUiThreadSignals::IgnoreFromStart({SIGXFSZ});
    if (IgnoresInAChild(SIGXFSZ))
        return 2;
    // A write past the size limit fails instead of ending the process.
    const rlimit small = {4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &small) != 0)
        return 3;
    char path[] = "/tmp/quillmere-fsize-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 4;
    unlink(path);
    const std::string bytes(8192, 'x');
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    const ssize_t past = write(fd, bytes.data(), bytes.size());
    const int error = errno;
    close(fd);
    return written == 4096 && past < 0 && error == EFBIG ? 0 : 5;
}
}

TEST(SignalWatcher, AnIgnoredSignalIsIgnoredByTheProgramAndLeftToItsChildren)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(IgnoreAndWrite()), testing::ExitedWithCode(0), "");
}
