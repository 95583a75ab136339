// The program's signal watcher with a real event loop: it hands a child's
// end to the toolkit's handler on the UI thread, so the toolkit's process
// object hears of it as it does without the watcher; and a modal dialog
// holds the deadline a request to terminate set. Each case runs in a
// process of its own.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/dialog.h>
#include <wx/process.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "platform/ProcessDeadline.h"
#include "platform/UiThreadSignals.h"
#include "support/TestSupport.h"

namespace
{
class CEndNoted : public wxProcess
{
public:
    void OnTerminate(int, int status) override
    {
        m_status = status;
        m_ended = true;
    }
    bool Ended() const { return m_ended; }
    int Status() const { return m_status; }

private:
    bool m_ended = false;
    int m_status = -1;
};

int RunAChild()
{
    CUiThreadSignals::WatchFromStart({SIGCHLD});
    CUiThreadSignals::PostToLoop(true);
    auto* child = new CEndNoted;
    const char* argv[] = {"/bin/sh", "-c", "exit 3", nullptr};
    if (wxExecute(argv, wxEXEC_ASYNC, child) <= 0)
        return 2;
    if (!qmtest::PumpUntil([child] { return child->Ended(); }))
        return 3;
    if (child->Status() != 3)
        return 4;
    return CUiThreadSignals::Arrivals(SIGCHLD) > 0 ? 0 : 5;
}
}

TEST(SignalWatcherLoop, AChildsEndReachesTheToolkitThroughTheEventLoop)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(RunAChild()), testing::ExitedWithCode(0), "");
}

namespace
{
void Ignore(int) {}

// A question on screen, asked before the request to terminate came, and
// answered by a timer started only once the request has arrived: it stays
// up many times the grace past the arrival, however slowly the machine
// brings the dialog up, so a deadline it failed to hold has long come.
void AskPastTheGrace(std::chrono::milliseconds grace)
{
    wxDialog question(nullptr, wxID_ANY, wxT("Question"));
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { question.EndModal(wxID_OK); });
    question.CallAfter([&answer, grace] {
        kill(getpid(), SIGUSR2);
        while (CUiThreadSignals::Arrivals(SIGUSR2) == 0)
            wxMilliSleep(1);
        answer.StartOnce(static_cast<int>(grace.count() * 20));
    });
    question.ShowModal();
}
}

TEST(SignalWatcherLoop, AModalDialogHoldsTheDeadlineUntilItIsAnswered)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CUiThreadSignals::WatchFromStart({SIGUSR2});
            struct sigaction action = {};
            action.sa_handler = Ignore;
            sigaction(SIGUSR2, &action, nullptr);
            CProcessDeadline::WatchSignal(SIGUSR2, std::chrono::milliseconds(100));
            AskPastTheGrace(std::chrono::milliseconds(100));
            std::fputs("answered\n", stderr);
            for (;;)
                pause();
        },
        testing::ExitedWithCode(128 + SIGUSR2), "answered\n.*did not end within 100 ms");
}
