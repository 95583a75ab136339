// A request to terminate ends the process within its grace whatever the
// thread that would handle it is doing: the watcher that takes the signal
// sets the deadline. Each case runs in a process of its own, started afresh.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include "platform/ProcessDeadline.h"
#include "platform/UiThreadSignals.h"

namespace
{
void Ignore(int) {}

// As the program starts: the signal blocked before any thread, a handler the
// event loop would run (it never does here), and a deadline `grace` away.
void WatchTerminations(std::chrono::milliseconds grace)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CUiThreadSignals::WatchFromStart({SIGUSR2});
    struct sigaction action = {};
    action.sa_handler = Ignore;
    sigaction(SIGUSR2, &action, nullptr);
    CProcessDeadline::WatchSignals({SIGUSR2}, grace);
}

// What a thread held in a kernel wait looks like from here: it never runs a
// handler and never comes back.
[[noreturn]] void NeverComeBack()
{
    for (;;)
        pause();
}

void WaitForArrivals(unsigned long count)
{
    while (CUiThreadSignals::Arrivals(SIGUSR2) < count)
        std::this_thread::yield();
}

// The close's question comes after the request it follows, so it must be up
// before that request's grace runs out: the grace is long enough for a busy
// machine to get there, and the question stays up three graces, so that a
// deadline it failed to hold has long come.
const auto kGrace = std::chrono::milliseconds(1000);
const auto kQuestionHeld = 3 * kGrace;
}

TEST(ProcessDeadline, ARequestEndsAProcessWhoseUiThreadNeverComesBack)
{
    EXPECT_EXIT(
        {
            WatchTerminations(std::chrono::milliseconds(100));
            kill(getpid(), SIGUSR2);
            NeverComeBack();
        },
        testing::ExitedWithCode(128 + SIGUSR2), "did not end within 100 ms of a request to terminate");
}

// The user may take longer than the grace to answer the close's question;
// once it is answered, the whole grace is left.
TEST(ProcessDeadline, AQuestionOfTheCloseHoldsTheDeadlineAndItsAnswerStartsItAgain)
{
    EXPECT_EXIT(
        {
            WatchTerminations(kGrace);
            kill(getpid(), SIGUSR2);
            WaitForArrivals(1);
            {
                const CProcessDeadline::Question asking;
                const auto answered = std::chrono::steady_clock::now() + kQuestionHeld;
                while (std::chrono::steady_clock::now() < answered)
                    std::this_thread::yield();
            }
            std::fputs("answered\n", stderr);
            NeverComeBack();
        },
        testing::ExitedWithCode(128 + SIGUSR2), "answered\n.*did not end within 1000 ms");
}

// A close slower than the grace but going on (a busy machine at logout)
// ends itself: each step that ends gives the next the whole grace. The steps
// take half a grace each, three graces in all; the step after the last that
// ends (here none) has the grace left.
TEST(ProcessDeadline, EachStepOfTheCloseStartsTheGraceAgain)
{
    EXPECT_EXIT(
        {
            WatchTerminations(kGrace);
            kill(getpid(), SIGUSR2);
            WaitForArrivals(1);
            for (int step = 0; step < 6; ++step)
            {
                const auto ended = std::chrono::steady_clock::now() + kGrace / 2;
                while (std::chrono::steady_clock::now() < ended)
                    std::this_thread::yield();
                CProcessDeadline::Progress();
            }
            std::fputs("closed\n", stderr);
            NeverComeBack();
        },
        testing::ExitedWithCode(128 + SIGUSR2), "closed\n.*did not end within 1000 ms");
}

// A request while the question waits is the user insisting: the question
// holds nothing any more, and the process ends within the grace unanswered.
// A question already on screen when the first request comes (the user's own
// close) is no question of that request and holds nothing either.
TEST(ProcessDeadline, ARequestWhileAQuestionWaitsEndsTheProcessWithinTheGrace)
{
    for (const int before : {1, 0})
    {
        SCOPED_TRACE(before ? "the question of a request" : "a question asked before the request");
        EXPECT_EXIT(
            {
                WatchTerminations(std::chrono::milliseconds(100));
                for (int i = 0; i < before; ++i)
                    kill(getpid(), SIGUSR2);
                WaitForArrivals(before);
                const CProcessDeadline::Question asking;
                kill(getpid(), SIGUSR2);
                NeverComeBack();
            },
            testing::ExitedWithCode(128 + SIGUSR2), "did not end within 100 ms of a request to terminate");
    }
}

// The requests are counted together, and the process ends with the status
// of the one that came last.
TEST(ProcessDeadline, EachRequestSignalCountsAndTheLastGivesTheStatus)
{
    EXPECT_EXIT(
        {
            GTEST_FLAG_SET(death_test_style, "threadsafe");
            CUiThreadSignals::WatchFromStart({SIGUSR1, SIGUSR2});
            struct sigaction action = {};
            action.sa_handler = Ignore;
            sigaction(SIGUSR1, &action, nullptr);
            sigaction(SIGUSR2, &action, nullptr);
            CProcessDeadline::WatchSignals({SIGUSR1, SIGUSR2}, std::chrono::milliseconds(1000));
            kill(getpid(), SIGUSR2);
            while (CProcessDeadline::Requests() < 1)
                std::this_thread::yield();
            kill(getpid(), SIGUSR1);
            NeverComeBack();
        },
        testing::ExitedWithCode(128 + SIGUSR1), "did not end within 1000 ms");
}
