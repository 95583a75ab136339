// The program's signal watcher with a real event loop: it hands a child's
// end to the toolkit's handler on the UI thread, so the toolkit's process
// object hears of it as it does without the watcher; and of the modal
// dialogs, only a question of the close holds the deadline a request to
// terminate set. Each case runs in a process of its own.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>
#include <functional>
#include <thread>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "platform/OpenDialogs.h"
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

const auto kGrace = std::chrono::milliseconds(1000);
const auto kMoment = std::chrono::milliseconds(1);

// As the program starts: the request blocked before any thread, a handler
// the event loop would run (it does nothing here), the deadline measured by
// the test's clock, and the hook on every dialog.
void WatchRequests(std::chrono::milliseconds grace, bool testClock = false)
{
    CUiThreadSignals::WatchFromStart({SIGUSR2});
    struct sigaction action = {};
    action.sa_handler = Ignore;
    sigaction(SIGUSR2, &action, nullptr);
    if (testClock)
        CProcessDeadline::UseTestClock();
    CProcessDeadline::WatchSignals({SIGUSR2}, grace);
    COpenDialogs::Watch();
    CUiThreadSignals::PostToLoop(true);
}

// Returns once the watcher has taken the request up (the test's clock, if
// used, has not moved).
void Request()
{
    const unsigned long before = CProcessDeadline::Arrivals();
    kill(getpid(), SIGUSR2);
    qmtest::PumpUntil([before] { return CProcessDeadline::Arrivals() > before; });
}

// A process the deadline failed to end says so once the test's own bound
// has passed.
[[noreturn]] void WaitToBeEnded()
{
    std::this_thread::sleep_for(qmtest::kHangBound);
    std::fputs("the process was never ended\n", stderr);
    _exit(99);
}

// A dialog on screen while `meanwhile` runs from inside its loop; answered
// once that returns.
int AskWhile(const std::function<void()>& meanwhile)
{
    wxDialog question(nullptr, wxID_ANY, wxT("Question"));
    question.CallAfter([&] {
        meanwhile();
        question.EndModal(wxID_OK);
    });
    return question.ShowModal();
}
}

// The close's question waits for the user, however long; once answered,
// the whole grace is left.
TEST(SignalWatcherLoop, AQuestionOfTheCloseHoldsTheDeadlineUntilItIsAnswered)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            WatchRequests(kGrace, true);
            Request();
            {
                const COpenDialogs::CloseQuestions asking;
                AskWhile([] { CProcessDeadline::AdvanceTestClock(100 * kGrace); });
            }
            std::fputs("answered\n", stderr);
            CProcessDeadline::AdvanceTestClock(std::chrono::milliseconds(0));
            CProcessDeadline::AdvanceTestClock(kGrace - kMoment);
            std::fputs("a moment before\n", stderr);
            CProcessDeadline::AdvanceTestClock(kMoment);
            WaitToBeEnded();
        },
        testing::ExitedWithCode(128 + SIGUSR2), "answered\na moment before\n.*did not end within 1000 ms");
}

// Any other dialog on screen when the request comes holds nothing: the
// process ends at the deadline while it is still up.
TEST(SignalWatcherLoop, ADialogThatIsNoQuestionOfTheCloseDoesNotHoldTheDeadline)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            WatchRequests(kGrace, true);
            AskWhile([] {
                Request();
                CProcessDeadline::AdvanceTestClock(std::chrono::milliseconds(0));
                CProcessDeadline::AdvanceTestClock(kGrace);
                WaitToBeEnded();
            });
            _exit(3);
        },
        testing::ExitedWithCode(128 + SIGUSR2), "did not end within 1000 ms");
}

// A second request while a question of the close is on screen is the user
// insisting: the process ends at once, saying why. It comes a moment after
// the first (a signal within it would be the same request); the deadline's
// clock has not moved past the grace.
TEST(SignalWatcherLoop, ASecondRequestWhileAQuestionOfTheCloseIsOnScreenEndsTheProcessAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            WatchRequests(kGrace, true);
            Request();
            const COpenDialogs::CloseQuestions asking;
            AskWhile([] {
                std::fputs("asked\n", stderr);
                CProcessDeadline::AdvanceTestClock(CProcessDeadline::kTogether + std::chrono::milliseconds(1));
                kill(getpid(), SIGUSR2);
                WaitToBeEnded();
            });
            _exit(3);
        },
        testing::ExitedWithCode(128 + SIGUSR2),
        "asked\nQuillmere: a second request to end came while a question of the close waited");
}

namespace
{
// Fails with a code naming the first check that did not hold.
int RefuseWhileARequestPends()
{
    WatchRequests(std::chrono::seconds(60));
    Request();
    wxDialog other(nullptr, wxID_ANY, wxT("Other"));
    bool shown = false;
    other.Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
        shown = shown || event.IsShown();
        event.Skip();
    });
    if (other.ShowModal() != wxID_CANCEL || shown)
        return 2;
    {
        const COpenDialogs::CloseQuestions asking;
        wxDialog question(nullptr, wxID_ANY, wxT("Question"));
        question.CallAfter([&] { question.EndModal(wxID_OK); });
        if (question.ShowModal() != wxID_OK)
            return 3;
    }
    CProcessDeadline::SignalDeclined();
    wxDialog later(nullptr, wxID_ANY, wxT("Later"));
    later.CallAfter([&] { later.EndModal(wxID_OK); });
    return later.ShowModal() == wxID_OK ? 0 : 4;
}
}

// While a request waits for the close, a dialog that is no question of the
// close gets the answer Escape gives without being shown; the close's
// questions are shown, and once the close was turned down every dialog is.
TEST(SignalWatcherLoop, WhileARequestWaitsOnlyTheClosesQuestionsAreShown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(RefuseWhileARequestPends()), testing::ExitedWithCode(0), "");
}

namespace
{
// A dialog of the toolkit with the desktop's own box on top of it; both
// are backed out of from inside the box's loop.
int BackOutOfNestedDialogs()
{
    COpenDialogs::Watch();
    wxDialog outer(nullptr, wxID_ANY, wxT("Outer"));
    int boxAnswer = 0;
    int countInside = 0;
    outer.CallAfter([&] {
        wxMessageDialog box(&outer, wxT("Inside"), wxT("Box"), wxYES_NO | wxCANCEL);
        box.CallAfter([&] {
            countInside = COpenDialogs::Count();
            COpenDialogs::BackOutOfAll();
        });
        boxAnswer = box.ShowModal();
    });
    const int outerAnswer = outer.ShowModal();
    if (countInside != 2)
        return 2;
    if (boxAnswer != wxID_CANCEL)
        return 3;
    if (outerAnswer != wxID_CANCEL)
        return 4;
    return COpenDialogs::Count() == 0 && !COpenDialogs::BackOutOfAll() ? 0 : 5;
}

// Two dialogs of the toolkit, one opened from the other (the settings and
// their key dialog), backed out of from inside the inner one's loop.
int BackOutOfNestedToolkitDialogs()
{
    // An outer loop left running would hold the test for good.
    std::thread([] {
        std::this_thread::sleep_for(qmtest::kHangBound);
        _exit(6);
    }).detach();
    COpenDialogs::Watch();
    wxDialog outer(nullptr, wxID_ANY, wxT("Outer"));
    int innerAnswer = 0;
    outer.CallAfter([&] {
        wxDialog inner(&outer, wxID_ANY, wxT("Inner"));
        inner.CallAfter([&] { COpenDialogs::BackOutOfAll(); });
        innerAnswer = inner.ShowModal();
    });
    const int outerAnswer = outer.ShowModal();
    if (innerAnswer != wxID_CANCEL)
        return 3;
    if (outerAnswer != wxID_CANCEL)
        return 4;
    return COpenDialogs::Count() == 0 ? 0 : 5;
}
}

TEST(SignalWatcherLoop, BackingOutGivesEveryOpenDialogTheAnswerEscapeGives)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(BackOutOfNestedDialogs()), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(_exit(BackOutOfNestedToolkitDialogs()), testing::ExitedWithCode(0), "");
}
