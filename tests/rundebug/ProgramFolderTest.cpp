// A program the plugins run starts in the folder they name, as the file
// system names it, in the real frame whose file names keep every byte.
#include <sys/stat.h>

#include "support/AppTestSupport.h"
#include "ProcessTestSupport.h"
#include "platform/LuaText.h"
#include "rundebug/DebugRunLogView.h"
#include "rundebug/RunningManager.h"
#include "scripting/GlobalWindows.h"
#include "support/TestSupport.h"

using namespace proctest;

namespace
{
class ProgramFolderTest : public ProcessTest
{
};
}

TEST_F(ProgramFolderTest, TheFolderIsTakenByteForByte)
{
    CMainFrm* frame = apptest::MakeFrame();
    const std::string base = CLuaText::PathToLua(qmtest::MakeTempDir(wxT("run")));
    CDebugRunLogView* log = CGlobalWindows::GetDebugRunLogView();
    ASSERT_NE(nullptr, log);
    for (const std::string name : {"caf\xE9", "\xC3\xA9t\xC3\xA9", "a\x80z"})
    {
        const std::string folder = base + "/" + name;
        ASSERT_EQ(0, mkdir(folder.c_str(), 0700)) << name;
        log->ClearLog();
        CRunningManager::QueryInstance()->ExternalToolRun(Childsim("cwd"), folder, true, false, false);
        ASSERT_TRUE(qmtest::PumpUntil([&] { return log->GetText().Contains(wxT("return code")); })) << name;
        // The child's line is read as the process output is: UTF-8 where it
        // is valid, else Latin-1.
        wxString line = wxString::FromUTF8(("cwd:" + folder + "\n").c_str());
        if (line.empty())
            line = wxString(("cwd:" + folder + "\n").c_str(), wxConvISO8859_1);
        EXPECT_NE(wxNOT_FOUND, log->GetText().Find(line)) << log->GetText();
    }
    apptest::DestroyFrame(frame);
}
