// The managers go while a build, a program and a query run, as when the main
// frame is destroyed: every group is killed, no event follows, no child stays.
#include "ProcessTestSupport.h"
#include "rundebug/CScopeManager.h"
#include "rundebug/CompilationManager.h"
#include "rundebug/RunningManager.h"
#include "base/TestHooks.h"
#include "support/TestSupport.h"

using namespace proctest;

namespace
{
CRecorder* g_log = nullptr;

wxEvtHandler* Log()
{
    return g_log;
}

class ShutdownTest : public ProcessTest
{
};
}

TEST_F(ShutdownTest, ManagersDeletedWhileTheirChildrenRunLeaveNothingBehind)
{
    // Declared before the hooks, so they are undone before the recorder they lead to is destroyed.
    CRecorder log;
    g_log = &log;
    CScopedTestHook buildTarget(&STestHooks::buildOutputTarget, &Log);
    CScopedTestHook runTarget(&STestHooks::runOutputTarget, &Log);
    ResetReceived();

    const std::string folder = qmtest::Narrow(qmtest::MakeTempDir(wxT("shutdown")));
    CCompilationManager::QueryInstance()->Compile(Childsim("grandchild " + folder + "/build.pid out building forever"));
    // The first build never ends, so this one is still waiting when the manager goes, and it must
    // add no row.
    CCompilationManager::QueryInstance()->Compile(Childsim("out waiting"));
    CRunningManager::QueryInstance()->Run(Childsim("grandchild " + folder + "/run.pid out running forever"));
    ASSERT_TRUE(CCScopeManager::QueryInstance()->Execute(
        Childsim("grandchild " + folder + "/query.pid out querying forever"), folder));
    std::vector<int> grandchildren;
    // Grandchildren are not children of this process, so ChildProcesses cannot show them; their
    // pids must be known before the managers go.
    for (const char* name : {"/build.pid", "/run.pid", "/query.pid"})
        grandchildren.push_back(WaitForPidFile(folder + name));
    // Four rows are STARTED and one OUT each for the build and the program; the query's output
    // does not go to this log.
    ASSERT_TRUE(qmtest::PumpUntil([&log] { return log.rows.size() == 4; })) << Rows(log.rows);

    CCompilationManager::DeleteInstance();
    CRunningManager::DeleteInstance();
    CCScopeManager::DeleteInstance();
    // Taken right after the deletions: an event delivered during the pumping below would make
    // log.rows longer than this copy.
    const std::vector<std::string> rows = log.rows;

    EXPECT_TRUE(qmtest::PumpUntil([] { return ChildProcesses().empty(); }));
    for (int pid : grandchildren)
        EXPECT_TRUE(qmtest::PumpUntil([pid] { return !IsAlive(pid); })) << pid;
    qmtest::PumpPending();
    EXPECT_EQ(rows, log.rows);
    EXPECT_EQ("", Received());
    g_log = nullptr;
}
