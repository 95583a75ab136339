// Signals the toolkit handles run its handler on the UI thread only, whichever
// thread the kernel hands them to.
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>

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
