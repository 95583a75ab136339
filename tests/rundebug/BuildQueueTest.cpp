// The build queue: commands run one at a time in order, a stop drops the
// waiting ones, a failed start does not block, and a build queued from a
// build's end notification starts exactly once.
#include "ProcessTestSupport.h"
#include "rundebug/CompilationManager.h"
#include "base/TestHooks.h"
#include "support/TestSupport.h"

using namespace proctest;

namespace
{
// BuildLog takes no arguments, so the recorder of the running test reaches it through this
// pointer. It is set before a test queues its first command and is null between tests.
CRecorder* g_buildLog = nullptr;

wxEvtHandler* BuildLog()
{
    return g_buildLog;
}

// The recorder writes a line feed as a backslash and an n, hence the doubled backslash in the
// expected rows.
const std::string kEndedZero = "ENDED Program exited with return code: 0\\n";

class BuildQueueTest : public ProcessTest
{
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        g_buildLog = &m_log;
        m_queue = CCompilationManager::QueryInstance();
    }
    void TearDown() override
    {
        // The queue goes first, while the recorder is still reachable, so whatever it sends on the
        // way out has a living target. Clearing the pointer earlier would hand it a null one.
        CCompilationManager::DeleteInstance();
        g_buildLog = nullptr;
        ProcessTest::TearDown();
    }

    bool WaitForEnds(int count)
    {
        // At least, not exactly: a surplus end does not make the wait time out, and the tests
        // compare the rows or the count afterwards to catch it.
        return qmtest::PumpUntil([this, count] { return m_log.ended >= count; });
    }

    CRecorder m_log;
    CCompilationManager* m_queue = nullptr;
    // Declared after the recorder and therefore destroyed before it, so the hook is gone by the
    // time m_log is.
    CScopedTestHook<STestHooks::OutputTarget> m_target{&STestHooks::buildOutputTarget, &BuildLog};
};
}

TEST_F(BuildQueueTest, CommandsRunOneAtATimeInOrder)
{
    EXPECT_FALSE(m_queue->IsBusy());
    // Busy until the last command's end: at each end, whether more is queued.
    std::vector<bool> busyAtEnds;
    m_log.onEvent = [&](const std::string& kind) {
        if (kind == "ENDED")
            busyAtEnds.push_back(m_queue->IsBusy());
    };
    // The sleep keeps the first child alive while the other two are queued behind it.
    m_queue->Compile(Childsim("sleep 50 out first"));
    m_queue->Compile(Childsim("out second"));
    m_queue->Compile(Childsim("out third exit 2"));
    EXPECT_TRUE(m_queue->IsBusy());
    // The first start is announced inside Compile, before any event is pumped. A second STARTED
    // here would mean that two commands run at once.
    EXPECT_EQ((std::vector<std::string>{"STARTED"}), m_log.rows);

    ASSERT_TRUE(WaitForEnds(3));
    EXPECT_FALSE(m_queue->IsBusy());
    // At the first two ends another command is still waiting, so the queue reads busy. At the
    // third it must already read idle inside the notification itself.
    EXPECT_EQ((std::vector<bool>{true, true, false}), busyAtEnds);
    EXPECT_EQ((std::vector<std::string>{"STARTED", "OUT first\\n", kEndedZero, "STARTED", "OUT second\\n", kEndedZero,
                                        "STARTED", "OUT third\\n", "ENDED Program exited with return code: 2\\n"}),
              m_log.rows)
        << Rows(m_log.rows);
}

TEST_F(BuildQueueTest, StopDropsTheWaitingCommandsSilentlyAndEndsTheRunningOne)
{
    m_queue->Compile(Childsim("out running forever"));
    m_queue->Compile(Childsim("out waiting1"));
    m_queue->Compile(Childsim("out waiting2"));
    // Two rows are STARTED and the child's own line. Stopping before that line is read could lose
    // it and make the expected rows depend on timing.
    ASSERT_TRUE(qmtest::PumpUntil([this] { return m_log.rows.size() == 2; }));
    m_queue->Stop();
    // Stop returns before the child's end is heard, and the queue stays busy until that end has
    // been handled.
    EXPECT_TRUE(m_queue->IsBusy());
    ASSERT_TRUE(WaitForEnds(1));
    EXPECT_FALSE(m_queue->IsBusy());
    // Gives a dropped command the chance to send something late, which the exact comparison below
    // would then show.
    qmtest::PumpPending();
    EXPECT_EQ((std::vector<std::string>{"STARTED", "OUT running\\n", "ENDED Program exited with return code: -9\\n"}),
              m_log.rows);
    m_queue->Stop();  // nothing queued: nothing happens
    EXPECT_EQ(1, m_log.ended);
}

TEST_F(BuildQueueTest, ACommandThatCannotStartDoesNotBlockTheQueue)
{
    m_queue->Compile("/nonexistent/compiler");
    // No events are pumped before this check: a failed start runs through start, error and end
    // within Compile and leaves the queue idle.
    EXPECT_FALSE(m_queue->IsBusy());
    m_queue->Compile(Childsim("out a"));
    m_queue->Compile("/nonexistent/linker");
    m_queue->Compile(Childsim("out b"));
    // Four ends come from two children and two failed starts, since a failed start reports an end
    // as well.
    ASSERT_TRUE(WaitForEnds(4));
    EXPECT_FALSE(m_queue->IsBusy());
    EXPECT_EQ((std::vector<std::string>{
                  "STARTED", "ERR Cannot run '/nonexistent/compiler': No such file or directory\\n",
                  "ENDED Program exited with return code: -1\\n", "STARTED", "OUT a\\n", kEndedZero, "STARTED",
                  "ERR Cannot run '/nonexistent/linker': No such file or directory\\n",
                  "ENDED Program exited with return code: -1\\n", "STARTED", "OUT b\\n", kEndedZero}),
              m_log.rows)
        << Rows(m_log.rows);
}

TEST_F(BuildQueueTest, ABuildQueuedFromAnEndNotificationStartsExactlyOnce)
{
    // As a plugin chaining builds from its end handler, for a build that
    // ends and for one that cannot start.
    for (const std::string& first : {Childsim("out one"), std::string("/nonexistent/first")})
    {
        m_log.rows.clear();
        m_log.ended = 0;
        bool chained = false;
        m_log.onEvent = [&](const std::string& kind) {
            // The flag lets just the first end chain a build. Without it the chained build's own
            // end would queue another one, and so on without end.
            if (kind == "ENDED" && !chained)
            {
                chained = true;
                m_queue->Compile(Childsim("out chained"));
            }
        };
        // For the missing program the end is sent before this call returns, so the chained Compile
        // runs nested inside it. For the real child the end arrives later, while events are
        // pumped.
        m_queue->Compile(first);
        ASSERT_TRUE(WaitForEnds(2));
        ASSERT_TRUE(qmtest::PumpUntil([this] { return !m_queue->IsBusy(); }));
        // A build started twice by mistake could still be on its way after the second end, so
        // pending events are drained before the counts are checked.
        qmtest::PumpPending();
        EXPECT_EQ(2, m_log.ended) << Rows(m_log.rows);
        EXPECT_EQ(2, std::count(m_log.rows.begin(), m_log.rows.end(), std::string("STARTED"))) << Rows(m_log.rows);
        EXPECT_EQ(1, std::count(m_log.rows.begin(), m_log.rows.end(), std::string("OUT chained\\n")));
        // The handler refers to chained, which dies with this pass of the loop, while the recorder
        // lives on into TearDown.
        m_log.onEvent = nullptr;
    }
}
