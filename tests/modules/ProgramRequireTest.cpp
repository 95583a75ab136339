// The three Lua modules required by a plugin script inside the running
// program, as plugins load them: from the program folder through the
// program's package.cpath, into the program's one Lua state.
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "platform/TestsOnly.h"
#include "platform/UiThreadSignals.h"
#include "support/TestSupport.h"

namespace
{
void Copy(const wxString& from, const wxString& to)
{
    wxFileName::Mkdir(wxFileName(to).GetPath(), 0755, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(wxCopyFile(from, to)) << from;
}

class Program : public wxProcess
{
public:
    void OnTerminate(int, int status) override
    {
        m_status = status;
        m_ended = true;
    }
    bool m_ended = false;
    int m_status = -1;
};
}

TEST(ModulesInProgram, PluginScriptRequiresAllThree)
{
    const wxString folder = qmtest::MakeTempDir(wxT("program"));
    const wxString stage = wxT(QM_STAGE_DIR);
    Copy(stage + wxT("/quillmere"), folder + wxT("/quillmere"));
    wxFileName(folder + wxT("/quillmere")).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_WRITE | wxPOSIX_USER_EXECUTE);
    Copy(stage + wxT("/rc/menu.xrc"), folder + wxT("/rc/menu.xrc"));
    Copy(stage + wxT("/index.html"), folder + wxT("/index.html"));
    // The binding library travels with the program, which finds it beside itself.
    for (const wxChar* module : {wxT("libqmluabind.so"), wxT("parlune.so"), wxT("lunsift.so"), wxT("rapidxml.so")})
        Copy(stage + wxT("/") + module, folder + wxT("/") + module);
    Copy(wxT(QM_FIXTURE_MODULE), folder + wxT("/clibs/lunsift_fixture.so"));
    Copy(wxT(QM_TEST_FIXTURES "/program/modules/plugin.xml"), folder + wxT("/plugins/modules/plugin.xml"));
    Copy(wxT(QM_TEST_FIXTURES "/program/modules/modules.lua"), folder + wxT("/plugins/modules/modules.lua"));

    const wxString log = folder + wxT("/plugin.log");
    wxExecuteEnv env;
    wxGetEnvMap(&env.env);
    env.env[wxT("QM_TEST_LOG")] = log;
    env.env[wxString(CTestsOnly::kLogBoxes)] = folder + wxT("/boxes.log");
    // The program searches its own folder before the interpreter's defaults.
    env.env.erase(wxT("LUA_CPATH"));
    Program program;
    const long pid = wxExecute(folder + wxT("/quillmere"), wxEXEC_ASYNC, &program, &env);
    CUiThreadSignals::KeepOnUiThread(SIGCHLD);
    ASSERT_GT(pid, 0);

    // The bound only gives up a program that hangs: a start-up on a machine
    // whose every processor is busy, in the sanitizer build too, stays far
    // below it.
    const auto hung = std::chrono::seconds(120);
    const bool answered = qmtest::PumpUntil(
        [&] {
            const std::string text = qmtest::ReadFile(log);
            return program.m_ended || text.find("done") != std::string::npos ||
                   text.find("failed") != std::string::npos;
        },
        hung);
    if (!program.m_ended)
        wxKill(pid, wxSIGTERM);
    qmtest::PumpUntil([&] { return program.m_ended; }, hung);
    ASSERT_TRUE(answered);
    EXPECT_EQ("parlune <functions> <function name='a.b:c' line='1' local='0' /> </functions> \n"
              "rapidxml c\n"
              "lunsift 7 true\n"
              "done\n",
              qmtest::ReadFile(log));
}
