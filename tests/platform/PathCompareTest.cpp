/*
 * Checks that CPathCompare settles dots, links and relative paths but leaves dollar signs and
 * brackets in a name as they are. The first test runs a table of pairs in both orders while a log
 * target collects what wxWidgets reports, which must be nothing. The second moves the process's
 * working folder for a while, to see what relative and empty paths become.
 */
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>
#include <wx/log.h>

#include "platform/LuaText.h"
#include "platform/PathCompare.h"
#include "support/TestSupport.h"

namespace
{
// Everything the toolkit logs while it lives (its warnings become modal
// boxes in the program).
class LogCatcher : public wxLog
{
public:
    // Installs itself and keeps the target it displaced, which the destructor puts back; catchers
    // must therefore end in the reverse order of their making.
    LogCatcher() : m_old(wxLog::SetActiveTarget(this)) {}
    ~LogCatcher() override { wxLog::SetActiveTarget(m_old); }
    const wxString& Text() const { return m_text; }

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& message) override { m_text << message << wxT("\n"); }

private:
    wxLog* m_old;
    wxString m_text;
};

struct SPair
{
    const char* what;
    std::string first;  // bytes, below the fixture's folder
    std::string second;
    bool same;
};
}

TEST(PathCompare, NamesAreComparedAsNamesNeverAsTemplates)
{
    const wxString folder = qmtest::MakeTempDir(wxT("paths"));
    const std::string base = CLuaText::PathToLua(folder) + "/";
    ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/ab.txt"), "b"));
    // Opened by its raw bytes, so that no wxString conversion has a part in how E9 reaches the
    // disk.
    ASSERT_TRUE(std::ofstream(base + "x\xE9.txt") << "latin-1");
    ASSERT_EQ(0, symlink((base + "ab.txt").c_str(), (base + "link.txt").c_str()));
    ::setenv("QMX", "b", 1);
    // With QMX set to b, expanding "a$QMX.txt" would give "ab.txt" and wrongly report the same
    // file. The test makes no folder "sub", so "sub/.." has to be settled without one.
    const SPair pairs[] = {
        {"a variable", "a$QMX.txt", "ab.txt", false},
        {"a variable in brackets", "a$(QMX).txt", "ab.txt", false},
        {"a variable in braces", "a${QMX}.txt", "ab.txt", false},
        {"an unclosed bracket", "a$(b c).txt", "ab.txt", false},
        {"an unclosed bracket, spelt twice", "a$(b c).txt", "./a$(b c).txt", true},
        {"a bracket with no variable", "$(x).txt", "sub/../$(x).txt", true},
        {"dots", "sub/../ab.txt", "ab.txt", true},
        {"a link and its file", "link.txt", "ab.txt", true},
        {"Latin-1 bytes that differ", "x\xE9.txt", "x\xE8.txt", false},
        {"the same Latin-1 bytes", "x\xE9.txt", "./x\xE9.txt", true},
        {"a lone continuation byte", "a\x80.txt", "a\x81.txt", false},
    };
    LogCatcher log;
    for (const SPair& pair : pairs)
    {
        SCOPED_TRACE(pair.what);
        const wxString first = CLuaText::PathToWx(base + pair.first);
        const wxString second = CLuaText::PathToWx(base + pair.second);
        EXPECT_EQ(pair.same, CPathCompare::SameFile(first, second)) << first << "\n" << second;
        EXPECT_EQ(pair.same, CPathCompare::SameFile(second, first));
    }
    ::unsetenv("QMX");
    // The test's clean-up reads folders in the locale's code page.
    ::unlink((base + "x\xE9.txt").c_str());
    // Pushes out what the logger may still hold back before the text is read.
    wxLog::FlushActive();
    EXPECT_EQ(wxString(), log.Text()) << "nothing is expanded, so nothing is warned about";
}

TEST(PathCompare, RelativePathsAreTakenFromTheWorkingFolderAndEmptyOnlyMatchesEmpty)
{
    const wxString folder = qmtest::MakeTempDir(wxT("cwd"));
    const wxString old = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(folder));
    EXPECT_TRUE(CPathCompare::SameFile(wxT("a$(b c).txt"), folder + wxT("/a$(b c).txt")));
    EXPECT_EQ(folder + wxT("/a$HOME.txt"), CPathCompare::Normalized(wxT("a$HOME.txt")));
    EXPECT_EQ(folder + wxT("/b.txt"), CPathCompare::Normalized(wxT("x/../b.txt")));
    // The working folder belongs to the whole process, so later tests would inherit this one.
    wxSetWorkingDirectory(old);
    EXPECT_TRUE(CPathCompare::SameFile(wxString(), wxString()));
    // Resolved like a relative path, an empty one would become the working folder and match ".".
    EXPECT_FALSE(CPathCompare::SameFile(wxString(), wxT(".")));
}
