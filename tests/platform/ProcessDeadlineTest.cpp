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
    CProcessDeadline::WatchSignal(SIGUSR2, grace);
}

// What a thread held in a kernel wait looks like from here: it never runs a
// handler and never comes back.
[[noreturn]] void NeverComeBack()
{
    for (;;)
        pause();
}

void WaitForArrival()
{
    while (CUiThreadSignals::Arrivals(SIGUSR2) == 0)
        std::this_thread::yield();
}

// How long a question stays up past the arrival: many times the grace, so
// that a deadline the question failed to hold has long come, however busy
// the machine keeps the watcher thread.
const auto kGrace = std::chrono::milliseconds(100);
const auto kQuestionHeld = 20 * kGrace;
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

// The user may take longer than the grace to answer a question; once it is
// answered, the whole grace is left. The question is held from the arrival
// on, so the order of the two never depends on the machine's speed.
TEST(ProcessDeadline, AQuestionOnScreenHoldsTheDeadlineAndItsAnswerStartsItAgain)
{
    EXPECT_EXIT(
        {
            WatchTerminations(kGrace);
            {
                const CProcessDeadline::Question asking;
                kill(getpid(), SIGUSR2);
                WaitForArrival();
                std::this_thread::sleep_for(kQuestionHeld);
            }
            std::fputs("answered\n", stderr);
            NeverComeBack();
        },
        testing::ExitedWithCode(128 + SIGUSR2), "answered\n.*did not end within 100 ms");
}
