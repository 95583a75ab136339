// Test main shared by every test group: a private home, the program wired
// together for groups that run it, wx brought up (with a real display for GUI
// groups), wx asserts turned into test failures and wx logging sent to
// standard error.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#ifdef QM_TEST_PROGRAM
#include "app/ProgramWiring.h"
#endif

namespace
{
// A death test runs in a child started from this same program, which ends
// without cleaning up after itself: its home is made inside the parent's,
// which the parent removes at its end.
const char* const kParentHome = "QM_TEST_PARENT_HOME";

std::string MakePrivateHome()
{
    const char* parent = std::getenv(kParentHome);
    std::string pattern = parent ? std::string(parent) + "/child-XXXXXX" : std::string("/tmp/quillmere-test-XXXXXX");
    const char* dir = mkdtemp(&pattern[0]);
    if (!dir)
        return std::string();
    const std::string home = dir;
    if (!parent)
        setenv(kParentHome, home.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    return home;
}

void RemovePrivateHome(const std::string& home)
{
    if (!home.empty() && !std::getenv("QUILLMERE_KEEP_TEST_HOME"))
    {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
}

void AssertToFailure(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "wx assertion in " << func.utf8_str() << ": " << cond.utf8_str() << " "
                                          << msg.utf8_str();
}

#ifdef QM_TEST_GUI
class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};
#endif
}

int main(int argc, char** argv)
{
    const std::string home = MakePrivateHome();
    std::setlocale(LC_ALL, "");
#ifdef QM_TEST_PROGRAM
    CProgramWiring::Install();
#endif
    testing::InitGoogleTest(&argc, argv);

    wxSetAssertHandler(AssertToFailure);
    int rc = 1;
#ifdef QM_TEST_GUI
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        fprintf(stderr, "cannot initialise the GUI toolkit (is DISPLAY set?)\n");
        RemovePrivateHome(home);
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        rc = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
#else
    {
        wxInitializer init(argc, argv);
        if (!init.IsOk())
        {
            fprintf(stderr, "cannot initialise wx\n");
            RemovePrivateHome(home);
            return 1;
        }
        delete wxLog::SetActiveTarget(new wxLogStderr);
        rc = RUN_ALL_TESTS();
    }
#endif
    RemovePrivateHome(home);
    return rc;
}
