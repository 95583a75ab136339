/*
 * Checks which folder is given for per-user data and in what form the executable's folder is
 * reported.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "base/AppPaths.h"
#include "support/TestSupport.h"

TEST(AppPaths, UserDataDirFollowsXdgAndFallsBackToHome)
{
    const wxString home = qmtest::TestHome();
    const std::string saved = std::getenv("XDG_DATA_HOME");

    setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ(CAppPaths::UserDataDir(), wxT("/somewhere/data/Quillmere"));
    // A value that is not an absolute path is ignored, so the answer is the same as with the
    // variable unset.
    setenv("XDG_DATA_HOME", "relative/not/allowed", 1);
    EXPECT_EQ(CAppPaths::UserDataDir(), home + wxT("/.local/share/Quillmere"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(CAppPaths::UserDataDir(), home + wxT("/.local/share/Quillmere"));

    // Put back before the folder is made, or it would be created under the home fallback.
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
    ASSERT_TRUE(CAppPaths::EnsureUserDataDir());
    EXPECT_TRUE(wxFileName::DirExists(CAppPaths::UserDataDir()));
}

TEST(AppPaths, ExeDirectoryHasNoTrailingSeparator)
{
    const wxString dir = GetExeDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.Last(), wxT('/'));
    EXPECT_TRUE(wxFileName::DirExists(dir));
    EXPECT_EQ(GetInstallPath(), std::string(dir.mb_str(wxConvLibc)));
}
