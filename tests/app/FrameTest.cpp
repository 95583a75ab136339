// The main frame's panes and layout, the pane accessor, link actions, closing.
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include <wx/utils.h>
#include <wx/html/htmlwin.h>
#include <wx/statusbr.h>
#include <wx/xrc/xmlres.h>

#include "support/AppTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "support/TestSupport.h"
#include "panes/ChoiceBook.h"
#include "panes/Notebook.h"
#include "panes/OutputPane.h"
#include "panes/Notebook.h"
#include "panes/PluginsOutput.h"
#include "platform/wxFlatNotebook.h"
#include "rundebug/DebugPane.h"
#include "pluginhost/LuaInterpreter.h"
#include "base/AppPaths.h"
#include "base/ConfigManager.h"
#include "base/RecentListIds.h"
#include "editor/KeyboardShortcutManager.h"
#include "platform/LuaText.h"
#include "settings/SchemeModel.h"
#include <wx/filename.h>
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"
#include "base/StartPageData.h"
#include "workspace/WorkspacePane.h"

namespace
{
struct Action
{
    wxString action;
    wxString path;
};

// Records every "link_action" request the frame handles, then lets the frame
// carry it out.
class ActionRecorder
{
public:
    explicit ActionRecorder(CMainFrm* frame)
    {
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            if (auto* data = dynamic_cast<StartPageData*>(event.GetClientObject()))
                actions.push_back({data->action, data->file_path});
            event.Skip();
        }, XRCID("link_action"));
    }
    std::vector<Action> actions;
};

void ClickLink(CMainFrm* frame, const wxString& href)
{
    wxHtmlLinkEvent event(wxID_ANY, wxHtmlLinkInfo(href));
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
}

}

TEST(MainFrame, GetPluginsOutputIsNullWithoutFrame)
{
    ASSERT_EQ(nullptr, GetMainFrame());
    EXPECT_EQ(nullptr, CGlobalWindows::GetPluginsOutput());
    EXPECT_EQ(nullptr, CGlobalWindows::GetDebugPane());
    EXPECT_FALSE(CGlobalWindows::IsOutputPaneVisible());
    CGlobalWindows::SelectThreadView();
    CGlobalWindows::ShowOutputPane(true);
}

TEST(MainFrame, PanesStatusLineAndAccessor)
{
    CMainFrm* frame = apptest::MakeFrame();
    ASSERT_EQ(frame, GetMainFrame());
    EXPECT_EQ(wxT("Vantrel Quillmere"), frame->GetTitle());
    EXPECT_EQ(wxT("Ready!"), frame->GetStatusBar()->GetStatusText(0));
    frame->UpdateCaretPosition(2, 4);
    EXPECT_EQ(wxT("Ln 3  Col 5"), frame->GetStatusBar()->GetStatusText(1));

    wxAuiManager& aui = frame->GetAuiManager();
    EXPECT_EQ(wxAUI_DOCK_BOTTOM, aui.GetPane(wxT("Output")).dock_direction);
    EXPECT_EQ(wxAUI_DOCK_LEFT, aui.GetPane(wxT("Workspace")).dock_direction);
    EXPECT_EQ(wxAUI_DOCK_BOTTOM, aui.GetPane(wxT("Debug")).dock_direction);
    EXPECT_TRUE(aui.GetPane(wxT("Editors")).IsOk());

    // The accessor's show, hide and visible answers, pane by pane.
    EXPECT_TRUE(CGlobalWindows::IsOutputPaneVisible());
    EXPECT_TRUE(CGlobalWindows::IsWorkspacePaneVisible());
    EXPECT_FALSE(CGlobalWindows::IsDebugPaneVisible()) << "the Debug pane starts hidden";
    CGlobalWindows::ShowDebugPane(true);
    EXPECT_TRUE(CGlobalWindows::IsDebugPaneVisible());
    CGlobalWindows::ShowOutputPane(false);
    EXPECT_FALSE(CGlobalWindows::IsOutputPaneVisible());
    CGlobalWindows::ShowOutputPane(true);
    EXPECT_TRUE(CGlobalWindows::IsOutputPaneVisible());
    CGlobalWindows::ShowWorkspacePane(false);
    EXPECT_FALSE(CGlobalWindows::IsWorkspacePaneVisible());
    frame->ShowPane(wxT("No such pane"), true);
    EXPECT_FALSE(frame->IsPaneVisible(wxT("No such pane")));

    EXPECT_FALSE(CGlobalWindows::IsExtToolBarsVisible());
    CGlobalWindows::ShowExtToolBars(true);
    EXPECT_TRUE(CGlobalWindows::IsExtToolBarsVisible());
    CGlobalWindows::ShowExtToolBars(false);
    EXPECT_FALSE(CGlobalWindows::IsExtToolBarsVisible());

    // The views are reached through the frame; selectors switch pages.
    ASSERT_NE(nullptr, CGlobalWindows::GetPluginsOutput());
    EXPECT_NE(nullptr, CGlobalWindows::GetBuildLogView());
    EXPECT_NE(nullptr, CGlobalWindows::GetSymbolView());
    EXPECT_NE(nullptr, CGlobalWindows::GetProjectView());
    EXPECT_NE(nullptr, CGlobalWindows::GetBreakpointView());
    EXPECT_NE(nullptr, CGlobalWindows::GetDebugRunLogView());
    EXPECT_EQ(nullptr, CGlobalWindows::GetRelationView());
    EXPECT_EQ(nullptr, CGlobalWindows::GetExplorerView());
    CChoiceBook* book = frame->GetOutputPane()->GetNotebook();
    EXPECT_EQ(3, book->GetSelection()) << "the Output pane starts on the context view";
    CGlobalWindows::SelectPluginsOutput();
    EXPECT_EQ(0, book->GetSelection());
    CGlobalWindows::SelectBuildLogView();
    EXPECT_EQ(1, book->GetSelection());
    CGlobalWindows::SelectThreadView();
    EXPECT_EQ(3, frame->GetDebugPane()->GetNotebook()->GetSelection());
    // Without a plugin asking for the relation page the Workspace pane has four.
    EXPECT_EQ(4u, frame->GetWorkspacePane()->GetNotebook()->GetPageCount());
    const int workspacePage = frame->GetWorkspacePane()->GetNotebook()->GetSelection();
    CGlobalWindows::SelectRelationView();
    CGlobalWindows::SelectExplorerView();
    EXPECT_EQ(workspacePage, frame->GetWorkspacePane()->GetNotebook()->GetSelection());
    CGlobalWindows::SelectSnippetView();
    EXPECT_EQ(2, frame->GetWorkspacePane()->GetNotebook()->GetSelection());

    // The Plugins Output log appends a line per entry and shows the end.
    CPluginsOutput* log = CGlobalWindows::GetPluginsOutput();
    log->AppendLog("first", 0);
    log->AppendLog("second", 0);
    EXPECT_EQ(wxT("first\nsecond\n"), log->GetLogText());
    EXPECT_EQ(log->GetLength(), log->GetCurrentPos());
    log->ClearLog();
    EXPECT_TRUE(log->GetLogText().empty());

    apptest::DestroyFrame(frame);
    EXPECT_EQ(nullptr, CGlobalWindows::GetPluginsOutput());
}

TEST(MainFrame, DebugHideExtensionLeavesNoDebugPane)
{
    CMainFrm* frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + wxT("/debughide"));
    EXPECT_EQ(nullptr, CGlobalWindows::GetDebugPane());
    EXPECT_EQ(nullptr, CGlobalWindows::GetBreakpointView());
    EXPECT_EQ(nullptr, CGlobalWindows::GetDebugRunLogView());
    CGlobalWindows::SelectThreadView();
    CGlobalWindows::ShowDebugPane(true);
    EXPECT_FALSE(CGlobalWindows::IsDebugPaneVisible());
    EXPECT_FALSE(frame->GetAuiManager().GetPane(wxT("Debug")).IsOk());
    EXPECT_EQ(wxAUI_DOCK_BOTTOM, frame->GetAuiManager().GetPane(wxT("Output")).dock_direction);
    apptest::DestroyFrame(frame);
}

TEST(MainFrame, WelcomeLinksBecomeQueuedActions)
{
    CMainFrm* frame = apptest::MakeFrame();
    ActionRecorder recorder(frame);
    ClickLink(frame, wxT("action:open-file:C:\\work\\demo.qmsln"));
    ClickLink(frame, wxT("action:create-solution"));
    ClickLink(frame, wxT("action:open-solution:whatever"));
    ClickLink(frame, wxT("action:delete-everything:/tmp"));
    EXPECT_TRUE(recorder.actions.empty()) << "actions are queued, not run at once";
    qmtest::PumpUntil([&] { return recorder.actions.size() >= 3; });
    qmtest::PumpPending();
    ASSERT_EQ(3u, recorder.actions.size());
    EXPECT_EQ(wxT("open-file"), recorder.actions[0].action);
    EXPECT_EQ(wxT("C:\\work\\demo.qmsln"), recorder.actions[0].path) << "colons after the action stay in the argument";
    EXPECT_EQ(wxT("create-solution"), recorder.actions[1].action);
    EXPECT_TRUE(recorder.actions[1].path.empty());
    EXPECT_EQ(wxT("open-solution"), recorder.actions[2].action);
    apptest::DestroyFrame(frame);
}

namespace
{
// How often the fixture plugin heard "quillmere.app.exiting"; -1 before its
// script ran.
int ExitNotices()
{
    return apptest::FixtureCount("exiting_counter", -1);
}
}

TEST(MainFrame, ClosingWaitsForEveryTabThenTellsPlugins)
{
    CMainFrm* frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + wxT("/exiting"));
    wxFlatNotebook* book = frame->GetNotebook();
    CEditorManager* editors = frame->GetEditorManager();
    editors->New();
    editors->New();
    CScintillaView* modified = editors->GetCurrentScintillaView();
    editors->New();
    modified->AddText(wxT("unsaved"));

    // No plugin answers query_close here: the user is asked about the
    // modified document, and anything but Yes keeps it.
    qmtest::MessageBoxRecorder boxes(wxNO);
    const int before = ExitNotices();
    EXPECT_FALSE(frame->Close(false)) << "a tab that stays open vetoes the close";
    ASSERT_EQ(frame, GetMainFrame());
    EXPECT_EQ(before, ExitNotices()) << "no exit notice while a tab refuses";
    // The tab after the modified one was asked and agreed, but a quit the
    // user cancels closes nothing; the refusal ends the round, so the first
    // document is not asked at all.
    ASSERT_EQ(3u, book->GetPageCount()) << "every tab stays";
    EXPECT_EQ(modified, book->GetPage(1));
    EXPECT_EQ(wxT("unsaved"), modified->GetText());
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_NE(wxNOT_FOUND, boxes.Boxes()[0].text.Find(wxT("New document"))) << boxes.Boxes()[0].text;

    // An unnamed document has no file to save to: Yes closes it and drops the text.
    boxes.SetAnswer(wxYES);
    frame->Exit();
    EXPECT_TRUE(qmtest::PumpUntil([] { return GetMainFrame() == nullptr; }));
    EXPECT_EQ(std::max(before, 0) + 1, ExitNotices());
}

TEST(MainFrame, SolutionFilesOpenThroughPlugins)
{
    const wxString log = qmtest::MakeTempDir() + wxT("/plugin.log");
    wxSetEnv(wxT("QM_TEST_LOG"), log);
    CMainFrm* frame = apptest::MakeFrame(wxString(QM_TEST_FIXTURES) + wxT("/order/common"));
    ActionRecorder recorder(frame);
    ClickLink(frame, wxT("action:open-file:C:\\work\\demo.qmsln"));
    ClickLink(frame, wxT("action:open-file:/work/Demo.QMSLN"));
    ClickLink(frame, wxT("action:open-solution:ignored"));
    ASSERT_TRUE(qmtest::PumpUntil([&] { return recorder.actions.size() == 3; }));
    qmtest::PumpPending();
    // The upper-case extension is a plain file for the editor, not a solution.
    EXPECT_EQ("tools common\nsolution C:\\work\\demo.qmsln\nsolution \n", qmtest::ReadFile(log));
    apptest::DestroyFrame(frame);
}

TEST(MainFrame, ClosingTheLastTabRetitlesTheFrame)
{
    CMainFrm* frame = apptest::MakeFrame();
    frame->SetTitle(wxT("[ a.lua ] - Vantrel demo"));
    wxFlatNotebook* book = frame->GetNotebook();
    book->AddPage(new wxWindow(book, wxID_ANY), wxT("a.lua"), true);
    while (book->GetPageCount() > 1)
        book->DeletePage(0, true);
    EXPECT_EQ(wxT("Vantrel Quillmere"), frame->GetTitle()) << "a page that is no document names none";
    frame->SetTitle(wxT("[ a.lua ] - Vantrel demo"));
    book->DeletePage(0, true);
    EXPECT_EQ(wxT("Vantrel Quillmere"), frame->GetTitle());
    apptest::DestroyFrame(frame);
}

TEST(MainFrame, AFailedConstructionLeavesNoMainFrame)
{
    // Without a settings file the store cannot load, and the frame's
    // construction ends with its error.
    static const bool menuLoaded = (wxXmlResource::Get()->InitAllHandlers(), true) &&
                                   wxXmlResource::Get()->Load(wxString(QM_STAGE_DIR "/rc/menu.xrc"));
    ASSERT_TRUE(menuLoaded);
    CConfigManager::DeleteInstance();
    wxRemoveFile(CConfigManager::SettingsFilePath());
    EXPECT_ANY_THROW(new CMainFrm(L"Vantrel Quillmere"));
    EXPECT_EQ(nullptr, GetMainFrame());
    qmtest::PumpPending();
}

// A start that finds the user's files damaged: each is kept aside beside
// itself and said once in Plugins Output, and the program runs on its
// defaults; a recent entry named in Latin-1 opens its file from File -
// Recent Files and the Welcome page, and is written back
// as it was.
TEST(MainFrame, DamagedUserFilesAreKeptAsideAndARecentLatinNameOpensByItsBytes)
{
    const wxString data = CAppPaths::UserDataDir();
    ASSERT_TRUE(wxFileName::Mkdir(data + wxT("/scheme"), 0700, wxPATH_MKDIR_FULL));
    const struct
    {
        wxString path;
        std::string bytes;
    } damaged[] = {
        {CConfigManager::SettingsFilePath(), "<config><highlXght><guides>0</guides></highlight></config>"},
        {CKeyboardShortcutManager::CurrentFilePath(),
         "<accelarators><accelerator menu=\"File\" label=\"Save\" shortcut=\"F9\"/></accelerators>"},
        {data + wxT("/scheme/Default.qmscheme"), "<Scheme><GlobalStyles></Global></Scheme>"},
    };
    for (const auto& d : damaged)
        ASSERT_TRUE(qmtest::WriteFile(d.path, d.bytes));
    const std::string folder = qmtest::Narrow(qmtest::MakeTempDir(wxT("latin")));
    const std::string file = folder + "/lat\xe9.txt";
    ASSERT_TRUE(qmtest::WriteFile(CLuaText::PathToWx(file), "latin\n"));
    const wxString recent = CAppPaths::UserConfigFile(wxT("Quillmere"));
    ASSERT_TRUE(wxFileName::Mkdir(wxFileName(recent).GetPath(), 0700, wxPATH_MKDIR_FULL));
    const std::string entries = "file1=" + file + "\n";
    ASSERT_TRUE(qmtest::WriteFile(recent, entries));

    qmtest::MessageBoxRecorder boxes;
    CSchemeModel::InstallShipped(wxT(QM_STAGE_DIR "/rc/scheme/Default.qmscheme"));
    CMainFrm* frame = apptest::MakeFrame();
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;
    const wxString said = CGlobalWindows::GetPluginsOutput()->GetLogText();
    for (const auto& d : damaged)
    {
        SCOPED_TRACE(d.path);
        const int at = said.Find(d.path + wxT(".bak"));
        ASSERT_NE(wxNOT_FOUND, at) << said;
        EXPECT_EQ(wxNOT_FOUND, said.Mid(static_cast<size_t>(at) + 1).Find(d.path + wxT(".bak"))) << "said once";
        // The name said is the one that holds the file as it was.
        wxString backup =
            said.Mid(static_cast<size_t>(at)).BeforeFirst(wxT('\n')).BeforeFirst(wxT(',')).BeforeFirst(wxT(' '));
        backup.EndsWith(wxT("."), &backup);
        EXPECT_EQ(d.bytes, qmtest::ReadFile(backup)) << backup;
    }
    EXPECT_EQ(qmtest::ReadFile(wxT(QM_STAGE_DIR "/rc/ScintillaConfig.xml")),
              qmtest::ReadFile(CConfigManager::SettingsFilePath()));

    // File - Recent Files opens the entry's path, the file's very bytes
    // (opening by such a path: FirstHourTest's Latin-1 scenario).
    CEditorManager* editors = frame->GetEditorManager();
    const wxString path = CLuaText::PathToWx(file);
    ASSERT_EQ(1u, editors->GetFileHistory().GetCount());
    EXPECT_EQ(file, CLuaText::PathToLua(editors->GetFileHistory().GetHistoryFile(0)));

    // The Welcome page's link hands the same path to the same opening.
    EXPECT_TRUE(editors->CreateFilesTable().Contains(wxT("action:open-file:") + path));

    apptest::DestroyFrame(frame);
    EXPECT_EQ(entries, qmtest::ReadFile(recent)) << "the entry is written back as it was found";
}

// A start that kept the user's damaged settings aside says so on Plugins
// Output, brought in front of the context view, and the kept file's name
// reads whole in the pane however much longer than it the line is.
TEST(MainFrame, AFileKeptAsideAtStartShowsItsPageWithTheNameWhole)
{
    ASSERT_TRUE(wxFileName::Mkdir(CAppPaths::UserDataDir(), 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(qmtest::WriteFile(CConfigManager::SettingsFilePath(),
                                  "<config><highlXght><guides>0</guides></highlight></config>"));
    qmtest::MessageBoxRecorder boxes;
    CMainFrm* frame = apptest::MakeFrame();
    EXPECT_TRUE(boxes.Boxes().empty());
    CChoiceBook* book = CGlobalWindows::GetOutputPane()->GetNotebook();
    EXPECT_TRUE(qmtest::PumpUntil([&] {
        return book->GetSelection() != wxNOT_FOUND &&
               book->GetPageText(static_cast<size_t>(book->GetSelection())) == _("Plugins Output");
    })) << "the page in front is " << book->GetPageText(static_cast<size_t>(book->GetSelection()));

    CPluginsOutput* log = CGlobalWindows::GetPluginsOutput();
    const wxString kept = CConfigManager::SettingsFilePath() + wxT(".bak");
    const int at = log->GetText().Find(kept);
    ASSERT_NE(wxNOT_FOUND, at) << log->GetText();
    const int line = log->LineFromPosition(at);
    const int width = log->GetClientSize().x;
    ASSERT_GT(width, 0);
    ASSERT_GT(log->TextWidth(log->GetStyleAt(at), log->GetLine(line)), width) << "the line is wider than the pane";
    // Every character of the name lies within the pane, none beyond its
    // right edge.
    const int end = log->PositionRelative(at, static_cast<int>(kept.length()));
    for (int pos = at; pos < end; pos = log->PositionAfter(pos))
    {
        const wxPoint place = log->PointFromPosition(pos);
        const wxPoint next = log->PointFromPosition(log->PositionAfter(pos));
        const int right = next.y == place.y ? next.x
                                            : place.x + log->TextWidth(log->GetStyleAt(pos),
                                                                       wxString(static_cast<wxChar>(log->GetCharAt(pos))));
        ASSERT_GE(place.x, 0) << "at " << pos - at << " of " << kept;
        ASSERT_LE(right, width) << "at " << pos - at << " of " << kept;
    }
    apptest::DestroyFrame(frame);
}
