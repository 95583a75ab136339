// The program's signal watcher hands a child's end to the toolkit's handler
// on the UI thread, through the event loop: the toolkit's process object
// hears of it as it does without the watcher. Run in a process of its own,
// whose watcher takes SIGCHLD.
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/process.h>
#include <wx/utils.h>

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
