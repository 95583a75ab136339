// The recent solutions: the welcome page's table, its links back to the
// plugins, and the list kept from one start to the next.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "base/DrawingUtils.h"
#include "platform/LuaText.h"
#include "base/AppPaths.h"
#include "base/FileHistoryStore.h"
#include "base/TestHooks.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"
#include "support/LuaTestSupport.h"
#include "support/PluginTexts.h"
#include "support/TestSupport.h"
#include "workspace/ProjectView.h"

namespace
{
// Checks the recent-solutions list of CProjectView as an HTML table, as links that reach the
// plugins, and as a list stored for the next view. The free helpers build the expected HTML, so
// the tests compare the table as one exact text. The fixture works on the project view that the
// whole test program shares, so it empties the history before and after each test. The tests about
// storing make two further views in turn and destroy the first before the second reads. The last
// test needs no view and hands a plain wxFileHistory to SaveFileHistory.
wxString Html(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX);
}

// The background comes from the system's button colour at run time, so the expected text follows
// the desktop theme as the page does.
wxString TableStart()
{
    return wxT("<table width=100% border=0 bgcolor=\"") +
           Html(DrawingUtils::LightColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), 7)) + wxT("\">");
}

// The path goes in twice, as link target and as visible text, and nothing is escaped here. Use it
// only for paths without markup characters. The space before the closing bracket of the link is
// part of the compared text.
wxString Row(const wxColour& colour, const wxString& path, const wxString& name)
{
    const wxString font = wxT("<td><font size=2 face=\"Verdana\">");
    return wxT("<tr bgcolor=\"") + Html(colour) + wxT("\">") + font + wxT("<a href=\"action:open-file:") + path +
           wxT("\" >") + name + wxT("</a></font></td>") + font + path + wxT("</font></td></tr>");
}

// The first link of a rendered page, as the HTML window decoded it.
const wxHtmlLinkInfo* FirstLink(const wxHtmlCell* cell)
{
    // Searches depth first: a cell's own link, then its children, then the next sibling. Null
    // means that no cell carries a link.
    for (; cell; cell = cell->GetNext())
    {
        if (const wxHtmlLinkInfo* link = cell->GetLink())
            return link;
        if (const wxHtmlLinkInfo* inner = FirstLink(cell->GetFirstChild()))
            return inner;
    }
    return nullptr;
}

class SolutionHistory : public testing::Test
{
protected:
    void SetUp() override
    {
        m_view = CGlobalWindows::GetProjectView();
        ASSERT_NE(nullptr, m_view);
        m_view->ClearSolutionHistory();
        // The result is dropped on purpose: it clears what earlier tests left in tree_log, so that
        // the link test sees only its own entry.
        qmtest::TakeLuaText("tree_log");
    }
    void TearDown() override
    {
        m_view->CloseSolution();
        m_view->ClearSolutionHistory();
    }

    CProjectView* m_view = nullptr;
};

TEST_F(SolutionHistory, WelcomeTableListsNewestFirstInAlternatingRows)
{
    // This has to come before the first AddSolution, as it compares the table of an empty history.
    EXPECT_EQ(TableStart() + wxT("<tr><td><font size=2 face=\"Verdana\">No solutions found.</font></td></tr></table>"),
              m_view->CreateSolutionTable());

    for (const char* path : {"/work/one.qmsln", "/work/two.qmsln", "/work/three.qmsln"})
        m_view->AddSolution(path, "s");
    const wxColour white = DrawingUtils::LightColour(*wxWHITE, 1);
    const wxColour cyan = DrawingUtils::LightColour(wxColour(208, 255, 255), 1);
    // Pins the lightened white to plain white, which the sample test relies on when it passes
    // *wxWHITE straight to Row.
    EXPECT_EQ(wxT("#FFFFFF"), Html(white));
    // Colours alternate from the newest row down: three is white, two is cyan, one is white again.
    EXPECT_EQ(TableStart() + Row(white, wxT("/work/three.qmsln"), wxT("three")) +
                  Row(cyan, wxT("/work/two.qmsln"), wxT("two")) + Row(white, wxT("/work/one.qmsln"), wxT("one")) +
                  wxT("</table>"),
              m_view->CreateSolutionTable());

    // The same path again moves to the top instead of repeating.
    m_view->AddSolution("/work/one.qmsln", "s");
    EXPECT_EQ(3u, m_view->GetSolutionHistory().GetCount());
    EXPECT_EQ(wxT("/work/one.qmsln"), m_view->GetSolutionHistory().GetHistoryFile(0));
    // Another spelling of a stored path: the "." step is resolved before comparing, so two.qmsln
    // goes and the count falls from 3 to 2.
    m_view->RemoveSolutionHistory("/work/./two.qmsln");
    EXPECT_EQ(2u, m_view->GetSolutionHistory().GetCount());
    // A name is never a template: "$QMX" is not the variable's value.
    ::setenv("QMX", "one", 1);
    // Were the variable expanded, this would name /work/one.qmsln, which is in the list, and the
    // count would fall to 1. It stays at 2.
    m_view->RemoveSolutionHistory("/work/$QMX.qmsln");
    ::unsetenv("QMX");
    EXPECT_EQ(2u, m_view->GetSolutionHistory().GetCount());
}

// With no history, the suite's sample solution is listed, and kept. The
// program's folder is one of the test's own: the build's, which every
// program started from it shares, is never written.
TEST_F(SolutionHistory, SampleSolutionStandsInForAnEmptyHistory)
{
    const wxString program = qmtest::MakeTempDir(wxT("program"));
    // The hook needs a named variable: a temporary would end with this statement, before the table
    // is built.
    const CScopedTestHook folder(&STestHooks::programDirectory, program);
    ASSERT_TRUE(wxFileName::Mkdir(program + wxT("/plugins")));
    const wxString sample = program + wxT("/plugins/Sample.qmsln");
    ASSERT_TRUE(qmtest::WriteFile(sample, "<solution/>"));
    const wxString table = m_view->CreateSolutionTable();
    EXPECT_EQ(TableStart() + Row(*wxWHITE, sample, wxT("Sample")) + wxT("</table>"), table);
    // SetUp left the history empty, so this one entry was added by CreateSolutionTable itself.
    EXPECT_EQ(1u, m_view->GetSolutionHistory().GetCount());
}

TEST_F(SolutionHistory, LinkCarriesTheExactPathToThePlugins)
{
    // Mixes what HTML, URLs and encodings treat specially. The %20 is literal text in the name and
    // has to come back as three characters, not as a space. No such file is created, as only the
    // path matters.
    const wxString path =
        qmtest::MakeTempDir(wxT("links")) + wxString::FromUTF8("/we & \"q\" <x> #1 %20 \xC3\xBC/sol\xC3\xA9.qmsln");
    m_view->AddSolution(qmtest::Narrow(path), "s");
    const wxString table = m_view->CreateSolutionTable();
    EXPECT_EQ(wxNOT_FOUND, table.Find(wxT("<x>"))) << "markup in a path is escaped";

    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("links"));
    auto* page = new wxHtmlWindow(frame);
    // The table goes through the toolkit's own HTML parser, so the link is decoded just as it
    // would be for a reader of the page.
    page->SetPage(wxT("<html><body>") + table + wxT("</body></html>"));
    const wxHtmlLinkInfo* link = FirstLink(page->GetInternalRepresentation());
    ASSERT_NE(nullptr, link);
    // The link belongs to the page's cells, so the event is made from it before the frame is
    // destroyed, and the pointer is not used afterwards.
    wxHtmlLinkEvent click(wxID_ANY, *link);
    frame->Destroy();

    auto* main = dynamic_cast<CMainFrm*>(GetMainFrame());
    click.SetEventObject(main);
    main->GetEventHandler()->ProcessEvent(click);
    std::string log;
    // Each turn appends what has been logged since the last one, and the wait ends at the first
    // text.
    ASSERT_TRUE(qmtest::PumpUntil([&] {
        log += qmtest::TakeLuaText("tree_log");
        return !log.empty();
    }));
    EXPECT_EQ("open " + qmtest::Narrow(path), log);
}

// What one start adds, the next one lists.
TEST_F(SolutionHistory, KeptFromOneStartToTheNext)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("history"));
    auto* first = new CProjectView(frame, wxT("first"), wxID_ANY);
    first->ClearSolutionHistory();
    for (const char* path : {"/work/a.qmsln", "/work/b.qmsln", "/work/c.qmsln"})
        first->AddSolution(path, "s");
    // The first view is destroyed before the next is made, so the next can know the paths only
    // from what was stored.
    first->Destroy();

    auto* next = new CProjectView(frame, wxT("next"), wxID_ANY);
    wxFileHistory& history = next->GetSolutionHistory();
    ASSERT_EQ(3u, history.GetCount());
    EXPECT_EQ(wxT("/work/c.qmsln"), history.GetHistoryFile(0));
    EXPECT_EQ(wxT("/work/a.qmsln"), history.GetHistoryFile(2));
    // The base id is the menu command of the first entry; later entries count up from it.
    EXPECT_EQ(5061, history.GetBaseId());
    EXPECT_TRUE(wxFileName::FileExists(CAppPaths::UserConfigFile(wxT("QuillmereSolution"))));
    frame->Destroy();
    qmtest::PumpPending();
}

// Paths of every kind of text, a Latin-1 one among them in the middle: the
// next start lists them all, in order, as the very bytes, and the menu shows
// each on one line.
TEST_F(SolutionHistory, EveryKindOfPathIsKeptInOrderFromOneStartToTheNext)
{
    std::vector<std::string> paths{"/work/first.qmsln"};
    for (const auto& text : qmtest::PluginTexts())
        paths.push_back("/work/" + text.bytes + ".qmsln");
    paths.push_back("/work/last.qmsln");

    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("history"));
    auto* first = new CProjectView(frame, wxT("first"), wxID_ANY);
    first->ClearSolutionHistory();
    for (const std::string& path : paths)
        first->AddSolution(path, "s");
    first->Destroy();

    auto* next = new CProjectView(frame, wxT("next"), wxID_ANY);
    wxFileHistory& history = next->GetSolutionHistory();
    // Stops here on a wrong count, since the loop below indexes the history by the number of
    // paths.
    ASSERT_EQ(paths.size(), history.GetCount());
    // The history runs newest first, so entry i is the path added i places before the last: entry
    // 0 is last.qmsln and the final entry is first.qmsln.
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(paths[paths.size() - 1 - i], CLuaText::PathToLua(history.GetHistoryFile(i))) << i;

    wxMenu menu;
    history.UseMenu(&menu);
    history.AddFilesToMenu(&menu);
    // Added while the menu is attached, so the menu has to follow the change and show the tab
    // without breaking the line.
    next->AddSolution("/work/tab\tagain.qmsln", "s");
    ASSERT_EQ(paths.size() + 1, menu.GetMenuItemCount());
    for (const wxMenuItem* item : menu.GetMenuItems())
    {
        EXPECT_FALSE(item->GetItemLabelText().empty());
        EXPECT_TRUE(qmtest::ShowsOnOneLine(item->GetItemLabel())) << qmtest::Narrow(item->GetItemLabel());
    }
    EXPECT_EQ("/work/tab\tagain.qmsln", CLuaText::PathToLua(history.GetHistoryFile(0)));
    // The menu is a local object, so the history has to let go of it before the test returns.
    history.RemoveMenu(&menu);
    next->ClearSolutionHistory();
    frame->Destroy();
    qmtest::PumpPending();
}
}

namespace
{
// A list that cannot be written is told on stderr, never in a box.
TEST(SolutionHistoryStore, AFailedWriteOpensNoBox)
{
    // A plain file stands where the configuration folder should be, so nothing can be created
    // below it, whatever rights the user has.
    const wxString blocker = qmtest::MakeTempDir(wxT("blocked")) + wxT("/file");
    ASSERT_TRUE(qmtest::WriteFile(blocker, "not a folder"));
    wxString previous;
    // Remembers whether the variable was set at all, so that an unset one is removed again instead
    // of being left empty.
    const bool had = wxGetEnv(wxT("XDG_CONFIG_HOME"), &previous);
    wxSetEnv(wxT("XDG_CONFIG_HOME"), blocker);
    qmtest::MessageBoxRecorder boxes;
    wxFileHistory history(9, 5061);
    history.AddFileToHistory(wxT("/work/a.qmsln"));
    testing::internal::CaptureStderr();
    const bool saved = SaveFileHistory(history, wxT("QuillmereSolution"));
    const std::string told = testing::internal::GetCapturedStderr();
    // The environment is put back straight after the write, as later tests in the same process
    // read it too.
    if (had)
        wxSetEnv(wxT("XDG_CONFIG_HOME"), previous);
    else
        wxUnsetEnv(wxT("XDG_CONFIG_HOME"));
    EXPECT_FALSE(saved);
    EXPECT_NE(std::string::npos, told.find("could not be written")) << told;
    EXPECT_TRUE(boxes.Boxes().empty());
}
}
