// The project tree under real pointer and key input (XTest): what a click,
// a double-click and the plugins' right-click menu reach.
#include <gtest/gtest.h>
#include <string>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/treectrl.h>

#include "support/RealInput.h"
#include "scripting/GlobalWindows.h"
#include "support/LuaTestSupport.h"
#include "support/TestSupport.h"
#include "workspace/ProjectView.h"

using notebooktest::RealInput;

namespace
{
// Gathers the log until it holds the wanted text.
bool AwaitInLog(const std::string& wanted, std::string& log)
{
    return qmtest::PumpUntil(
        [&] {
            log += qmtest::TakeLuaText("tree_log");
            return log.find(wanted) != std::string::npos;
        });
}

TEST(TreeInput, ClicksAndTheMenuReachThePlugins)
{
    RealInput input;
    ASSERT_TRUE(input.IsOk());
    CProjectView* view = CGlobalWindows::GetProjectView();
    wxTreeCtrl* tree = view->GetTreeCtrl();
    CGlobalWindows::ShowWorkspacePane(true);
    CGlobalWindows::SelectProjectView();
    const wxString dir = qmtest::MakeTempDir(wxT("input"));
    qmtest::WriteFile(dir + wxT("/main.c"), "int main;\n");
    const std::string file = qmtest::Narrow(dir) + "/main.c";
    view->AddSolution(qmtest::Narrow(dir) + "/s.qmsln", "s");
    view->AddProject(qmtest::Narrow(dir) + "/p.qmprj", "p");
    view->AddFolder("p", "src", "f");
    view->AddFileToFolder("f", file, "m");
    tree->ExpandAll();
    tree->UnselectAll();
    tree->Update();
    qmtest::PumpPending();
    qmtest::TakeLuaText("tree_log");

    wxRect label;
    ASSERT_TRUE(tree->GetBoundingRect(view->GetTreeItemId("m"), label, true));
    const wxPoint centre = label.GetPosition() + wxPoint(label.width / 2, label.height / 2);
    input.MoveTo(tree, centre);
    input.Button(RealInput::Left, true);
    input.Button(RealInput::Left, false);
    std::string log;
    EXPECT_TRUE(AwaitInLog("selected 3 m " + file, log)) << log;

    log.clear();
    input.Button(RealInput::Left, true);
    input.Button(RealInput::Left, false);
    input.MoveTo(tree, centre + wxPoint(2, 0));
    input.Button(RealInput::Left, true);
    input.Button(RealInput::Left, false);
    EXPECT_TRUE(AwaitInLog("activated m", log)) << log;

    // The menu runs its own loop: once it is open (keys before that would go
    // to the tree), its item is picked with the keyboard.
    log.clear();
    wxWindow* frame = wxGetTopLevelParent(tree);
    auto pick = [&](wxMenuEvent& event) {
        event.Skip();
        frame->CallAfter([&input] {
            input.Tap(WXK_DOWN);
            input.Tap(WXK_RETURN);
        });
    };
    frame->Bind(wxEVT_MENU_OPEN, pick);
    input.Button(RealInput::Right, true);
    input.Button(RealInput::Right, false);
    EXPECT_TRUE(AwaitInLog("popup", log)) << log;
    frame->Unbind(wxEVT_MENU_OPEN, pick);
    view->CloseSolution();
    view->ClearSolutionHistory();
}

// The toolkit keeps its rename timer to itself; a member pointer taken
// through a derived class reads it on any tree.
struct SRenameTimerPeek : wxTreeCtrl
{
    static wxTimer* Of(wxTreeCtrl* tree) { return tree->*(&SRenameTimerPeek::m_renameTimer); }
};

// A click on the selected node asks for its rename once the toolkit's delay
// is over. When a plugin takes the node away meanwhile, no editor opens: not
// on the gone node (the toolkit asserted over an invalid item) nor on the
// node selected in its place.
TEST(TreeInput, ARenameClickedForIsDroppedWithItsNode)
{
    // Each case clicks another place on the label, so that its click and the
    // last case's never make a double-click.
    struct SCase
    {
        const char* removal;
        int quarter;
    };
    const SCase cases[] = {{"CloseSolution()", 1}, {"Delete('g')", 3}};
    RealInput input;
    ASSERT_TRUE(input.IsOk());
    CProjectView* view = CGlobalWindows::GetProjectView();
    wxTreeCtrl* tree = view->GetTreeCtrl();
    CGlobalWindows::ShowWorkspacePane(true);
    CGlobalWindows::SelectProjectView();
    const std::string dir = qmtest::Narrow(qmtest::MakeTempDir(wxT("rename")));
    for (const SCase& each : cases)
    {
        SCOPED_TRACE(each.removal);
        view->AddSolution(dir + "/s.qmsln", "s");
        view->AddProject(dir + "/p.qmprj", "p");
        view->AddFolder("p", "sources", "f");
        view->AddFolder("f", "generated", "g");
        tree->ExpandAll();
        tree->UnselectAll();
        tree->SelectItem(view->GetTreeItemId("g"));
        tree->SetFocus();
        tree->Update();
        ASSERT_TRUE(qmtest::PumpUntil([&] { return tree->HasFocus(); }));
        qmtest::TakeLuaText("tree_log");

        wxRect label;
        ASSERT_TRUE(tree->GetBoundingRect(view->GetTreeItemId("g"), label, true));
        input.MoveTo(tree, label.GetPosition() + wxPoint(label.width * each.quarter / 4, label.height / 2));
        input.Button(RealInput::Left, true);
        input.Button(RealInput::Left, false);
        wxTimer* timer = nullptr;
        ASSERT_TRUE(qmtest::PumpUntil([&] {
            timer = SRenameTimerPeek::Of(tree);
            return timer && timer->IsRunning();
        }));

        ASSERT_EQ("", qmtest::RunLua(std::string("Quillmere.CGW.GetProjectView():") + each.removal));
        // A one-shot timer stops just before it notifies.
        EXPECT_TRUE(qmtest::PumpUntil([&] { return !timer->IsRunning(); }));
        qmtest::PumpPending();
        EXPECT_EQ(nullptr, tree->GetEditControl());
        if (tree->GetEditControl())
            tree->EndEditLabel(tree->GetFocusedItem(), true);
        view->CloseSolution();
    }
    view->ClearSolutionHistory();
}
}

namespace
{
// Saves the Workspace pane as the X server shows it, with a small solution.
TEST(WorkspaceScreenshot, PaneWithASmallSolution)
{
    CProjectView* view = CGlobalWindows::GetProjectView();
    CGlobalWindows::ShowWorkspacePane(true);
    CGlobalWindows::SelectProjectView();
    const wxString dir = qmtest::MakeTempDir(wxT("shot"));
    const std::string root = qmtest::Narrow(dir);
    for (const char* name : {"main.c", "util.c", "util.h"})
        qmtest::WriteFile(dir + wxT("/") + name, "int x;\n");
    view->AddSolution(root + "/Demo.qmsln", "s");
    view->AddProject(root + "/app.qmprj", "app");
    view->AddProject(root + "/tests.qmprj", "tests");
    view->SetAsStartUpProject("app");
    view->AddFolder("app", "Sources", "src");
    view->AddFolder("app", "Headers", "inc");
    view->AddFileToFolder("src", root + "/main.c", "main");
    view->AddFileToFolder("src", root + "/util.c", "util");
    view->AddFileToFolder("inc", root + "/util.h", "utilh");
    view->GetTreeCtrl()->ExpandAll();
    wxWindow* pane = CGlobalWindows::GetWorkspacePane();
    pane->GetParent()->Raise();
    pane->Update();
    qmtest::PumpPending();

    const wxSize size = pane->GetClientSize();
    wxBitmap shot(size.x, size.y);
    {
        wxClientDC screen(pane);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    EXPECT_TRUE(shot.SaveFile(QM_TEST_ARTEFACTS "/workspace-pane.png", wxBITMAP_TYPE_PNG));
    view->CloseSolution();
    view->ClearSolutionHistory();
}
}
