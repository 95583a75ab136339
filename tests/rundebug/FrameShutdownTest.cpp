// The main frame goes while a build, a program and a query run: every child
// group is killed with it, no event reaches the destroyed views and no child
// is left.
#include "support/AppTestSupport.h"
#include "ProcessTestSupport.h"
#include "rundebug/CScopeManager.h"
#include "rundebug/CompilationManager.h"
#include "rundebug/RunningManager.h"
#include "scripting/GlobalWindows.h"
#include "support/TestSupport.h"

using namespace proctest;

namespace
{
// Adds nothing to ProcessTest but a suite name. The check for children left behind still runs in
// its TearDown.
class FrameShutdownTest : public ProcessTest
{
};
}

TEST_F(FrameShutdownTest, ChildrenOfTheManagersGoWithTheFrame)
{
    CMainFrm* frame = apptest::MakeFrame();
    const std::string folder = qmtest::Narrow(qmtest::MakeTempDir(wxT("frame")));
    CCompilationManager::QueryInstance()->Compile(Childsim("grandchild " + folder + "/build.pid out building forever"));
    // Handed over while the first build runs forever, so the frame goes with more than one build
    // given to the manager.
    CCompilationManager::QueryInstance()->Compile(Childsim("out waiting"));
    CRunningManager::QueryInstance()->Run(Childsim("grandchild " + folder + "/run.pid out running forever"));
    ASSERT_TRUE(CCScopeManager::QueryInstance()->Execute(Childsim("grandchild " + folder + "/query.pid forever"),
                                                         folder));
    // Waiting for the pid files makes sure that all three grandchildren run before the frame goes.
    std::vector<int> grandchildren;
    for (const char* name : {"/build.pid", "/run.pid", "/query.pid"})
        grandchildren.push_back(WaitForPidFile(folder + name));
    ASSERT_NE(nullptr, CGlobalWindows::GetBuildLogView());
    ASSERT_NE(nullptr, CGlobalWindows::GetDebugRunLogView());

    apptest::DestroyFrame(frame);
    EXPECT_TRUE(qmtest::PumpUntil([] { return ChildProcesses().empty(); }));
    // Grandchildren have another parent, so ChildProcesses does not list them. They are checked by
    // the pids they wrote.
    for (int pid : grandchildren)
        EXPECT_TRUE(qmtest::PumpUntil([pid] { return !IsAlive(pid); })) << pid;
    // Gives late events a few turns to arrive, as one sent to a destroyed view would do its harm
    // here.
    for (int turn = 0; turn < 5; ++turn)
        qmtest::PumpPending();
}
