// The program runner: its working directory, a run while a program runs,
// a start that fails, and the end of a debugged program.
#include <algorithm>
#include <wx/filefn.h>

#include "ProcessTestSupport.h"
#include "rundebug/RunningManager.h"
#include "base/TestHooks.h"
#include "support/TestSupport.h"

using namespace proctest;

namespace
{
// The hooks take plain functions, which cannot reach the fixture, so these two globals hand them
// the current test's recorder and debugging state.
CRecorder* g_runLog = nullptr;
bool g_debugging = false;

wxEvtHandler* RunLog()
{
    return g_runLog;
}

bool Debugging()
{
    return g_debugging;
}

class RunnerTest : public ProcessTest
{
protected:
    // The base comes first so that the event loop is active before the runner exists. The reset
    // drops plugin records of earlier tests, since the tests compare Received() with exact text.
    void SetUp() override
    {
        ProcessTest::SetUp();
        g_runLog = &m_log;
        g_debugging = false;
        m_runner = CRunningManager::QueryInstance();
        ResetReceived();
    }
    // The runner goes before the log pointer is cleared and before the base looks for children
    // left behind.
    void TearDown() override
    {
        CRunningManager::DeleteInstance();
        g_runLog = nullptr;
        ProcessTest::TearDown();
    }

    // The count is the total since the test began, not since the last call: after two runs the
    // third one's end is awaited with 3.
    bool WaitForEnds(int count)
    {
        return qmtest::PumpUntil([this, count] { return m_log.ended >= count; });
    }

    // Declared before the hooks and so destroyed after them: the recorder outlives the redirection
    // to it.
    CRecorder m_log;
    CRunningManager* m_runner = nullptr;
    CScopedTestHook<STestHooks::OutputTarget> m_target{&STestHooks::runOutputTarget, &RunLog};
    CScopedTestHook<STestHooks::DebuggingProbe> m_probe{&STestHooks::debuggingProbe, &Debugging};
};
}

TEST_F(RunnerTest, AProgramRunsInTheGivenDirectoryAndTheEditorsDirectoryStays)
{
    const wxString editorDirectory = wxGetCwd();
    const wxString directory = qmtest::MakeTempDir(wxT("tool"));
    m_runner->ExternalToolRun(Childsim("cwd"), qmtest::Narrow(directory), true, false, false);
    EXPECT_TRUE(m_runner->IsRunning());
    EXPECT_EQ(editorDirectory, wxGetCwd());
    ASSERT_TRUE(WaitForEnds(1));
    EXPECT_FALSE(m_runner->IsRunning());
    EXPECT_EQ(editorDirectory, wxGetCwd());
    // Row 0 is STARTED, so the child's first line is row 1. Rows show a line feed as a backslash
    // and an n.
    EXPECT_EQ("OUT cwd:" + qmtest::Narrow(directory) + "\\n", m_log.rows.at(1));
    EXPECT_TRUE(m_log.started.at(0).StartsWith(wxT("Current working directory: ") + directory + wxT("\n")));
    EXPECT_EQ("", Received()) << "no debug session, no notice";
}

TEST_F(RunnerTest, TheRunFormsPassTheirFlags)
{
    m_runner->Run(Childsim("out one"));
    ASSERT_TRUE(WaitForEnds(1));
    m_runner->CustomRun(Childsim("out two"), true, false);
    ASSERT_TRUE(WaitForEnds(2));
    m_runner->ExternalToolRun(Childsim("out three"), qmtest::Narrow(wxGetCwd()), false, true, true);
    ASSERT_TRUE(WaitForEnds(3));
    const std::string ended = "ENDED Program exited with return code: 0\\n";
    // All three children print a line, but only the first run's appears as an OUT row; the flags
    // of the other two leave just start and end.
    EXPECT_EQ((std::vector<std::string>{"STARTED", "OUT one\\n", ended, "STARTED", ended, "STARTED", ended}),
              m_log.rows);
}

// The new program holds at a gate until the killed one's end is read, as a
// program still running then does, however long the system takes to tell
// of that end.
TEST_F(RunnerTest, ARunWhileAProgramRunsKillsItAndStartsAtOnce)
{
    const CGate gate;
    m_runner->Run(Childsim("out old forever"));
    // Two rows mean STARTED and "OUT old": the old program has printed before it is killed, so its
    // output cannot be missing from the final list.
    ASSERT_TRUE(qmtest::PumpUntil([this] { return m_log.rows.size() == 2; }));
    // Set before the second run, so both ends fall within a debug session and only the runner can
    // tell which one counts.
    g_debugging = true;
    m_runner->Run(Childsim("wait " + gate.Path() + " out new"));
    EXPECT_TRUE(m_runner->IsRunning());
    ASSERT_TRUE(WaitForEnds(1));
    const std::string killed = "ENDED Program exited with return code: -9\\n";
    EXPECT_EQ(killed, m_log.rows.back());
    EXPECT_TRUE(m_runner->IsRunning());
    EXPECT_EQ("", Received()) << "the superseded program's end is no end of the session";
    ASSERT_TRUE(gate.LetGo());
    ASSERT_TRUE(WaitForEnds(2));
    EXPECT_FALSE(m_runner->IsRunning());
    // The new program's start and the old one's end come in the order the
    // system delivers them.
    std::vector<std::string> rows = m_log.rows;
    ASSERT_EQ(6u, rows.size()) << Rows(rows);
    // Rows 2 and 3 may come either way round. Sorting just these two puts "ENDED" before
    // "STARTED", as E sorts before S, while the order of the other four is still checked.
    std::sort(rows.begin() + 2, rows.begin() + 4);
    EXPECT_EQ((std::vector<std::string>{"STARTED", "OUT old\\n", killed, "STARTED", "OUT new\\n",
                                        "ENDED Program exited with return code: 0\\n"}),
              rows)
        << Rows(m_log.rows);
    // Two programs ended but one record is expected; a second notice would be joined on with "|".
    EXPECT_EQ("process:number:4,0,0,\"\"", Received());
}

TEST_F(RunnerTest, AFailedStartLeavesTheRunnerIdle)
{
    g_debugging = true;
    m_runner->ExternalToolRun(Childsim("out x"), "/nonexistent/folder", true, false, false);
    EXPECT_FALSE(m_runner->IsRunning());
    // No events are pumped here: the rows of a failed start must be there when the call returns.
    EXPECT_EQ(3u, m_log.rows.size());
    EXPECT_EQ("ENDED Program exited with return code: -1\\n", m_log.rows.back());
    m_runner->Run("");
    EXPECT_FALSE(m_runner->IsRunning());
    EXPECT_EQ("", Received()) << "nothing ran, so no debugged program ended";
}

TEST_F(RunnerTest, TheEndOfADebuggedProgramEndsTheSessionForThePlugins)
{
    g_debugging = true;
    m_runner->Run(Childsim("exit 3"));
    ASSERT_TRUE(WaitForEnds(1));
    // The same text as after an exit with 0 in the kill test: the notice does not carry the exit
    // code 3.
    EXPECT_EQ("process:number:4,0,0,\"\"", Received());
}
