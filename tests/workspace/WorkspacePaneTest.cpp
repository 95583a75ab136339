// The Workspace pane as the frame builds it and plugins reach it: its pages,
// the accessor's getters and selectors, and where the keyboard focus goes.
#include <functional>
#include <gtest/gtest.h>
#include <wx/choicebk.h>
#include <wx/toolbar.h>

#include "notebook/RealInput.h"
#include "panes/ChoiceBook.h"
#include "panes/Notebook.h"
#include "panes/NotebookTab.h"
#include "panes/PaneImage.h"
#include "panes/TabContainer.h"
#include "shell/GlobalWindows.h"
#include "support/TestSupport.h"
#include "workspace/FilelistView.h"
#include "workspace/ProjectView.h"
#include "workspace/PropertyView.h"
#include "workspace/RelationView.h"
#include "workspace/SnippetView.h"
#include "workspace/SolutionView.h"
#include "workspace/SymbolView.h"
#include "workspace/WorkspacePane.h"

namespace
{
CNotebook* Book()
{
    return CGlobalWindows::GetWorkspacePane()->GetNotebook();
}

TEST(WorkspacePane, HasFivePagesWhenAPluginAsksForRelations)
{
    CWorkspacePane* pane = CGlobalWindows::GetWorkspacePane();
    ASSERT_NE(nullptr, pane);
    ASSERT_EQ(5u, Book()->GetPageCount());
    const wxString captions[] = {wxT("Solution"), wxT("Symbol"), wxT("Snippet"), wxT("Property"), wxT("Relation")};
    for (size_t page = 0; page < 5; ++page)
        EXPECT_EQ(captions[page], Book()->GetPageText(page));
    EXPECT_EQ(Book()->GetPage(0), CGlobalWindows::GetSolutionView());
    EXPECT_EQ(Book()->GetPage(1), CGlobalWindows::GetSymbolView());
    EXPECT_EQ(Book()->GetPage(2), CGlobalWindows::GetSnippetView());
    EXPECT_EQ(Book()->GetPage(3), CGlobalWindows::GetPropertyView());
    EXPECT_EQ(Book()->GetPage(4), CGlobalWindows::GetRelationView());
    EXPECT_EQ(wxT("Relation"), CGlobalWindows::GetRelationView()->GetCaption());
    EXPECT_EQ(nullptr, CGlobalWindows::GetExplorerView());
    EXPECT_EQ(CGlobalWindows::GetSolutionView()->GetProjectView(), CGlobalWindows::GetProjectView());
    EXPECT_EQ(CGlobalWindows::GetSolutionView()->GetFilelistView(), CGlobalWindows::GetFilelistView());
}

TEST(WorkspacePane, SelectorsBringTheirPageToTheFront)
{
    CSolutionView* solution = CGlobalWindows::GetSolutionView();
    CChoiceBook* inner = solution->GetBook();
    wxToolBar* tools = solution->GetToolBar();
    EXPECT_EQ(0, inner->GetSelection()) << "the tree is shown first";
    EXPECT_TRUE(tools->GetToolState(CSolutionView::nTreeView));

    const struct
    {
        void (*select)();
        int page;
    } cases[] = {{&CGlobalWindows::SelectSymbolView, 1},   {&CGlobalWindows::SelectSnippetView, 2},
                 {&CGlobalWindows::SelectPropertyView, 3}, {&CGlobalWindows::SelectRelationView, 4},
                 {&CGlobalWindows::SelectSolutionView, 0}, {&CGlobalWindows::SelectExplorerView, 0}};
    for (const auto& each : cases)
    {
        each.select();
        EXPECT_EQ(each.page, Book()->GetSelection());
    }

    CGlobalWindows::SelectSymbolView();
    CGlobalWindows::SelectFilelistView();
    EXPECT_EQ(0, Book()->GetSelection());
    EXPECT_EQ(1, inner->GetSelection());
    EXPECT_TRUE(tools->GetToolState(CSolutionView::nListView));
    EXPECT_FALSE(tools->GetToolState(CSolutionView::nTreeView));

    // The Solution page alone keeps the inner page that was showing.
    CGlobalWindows::SelectPropertyView();
    CGlobalWindows::SelectSolutionView();
    EXPECT_EQ(1, inner->GetSelection());

    CGlobalWindows::SelectPropertyView();
    CGlobalWindows::SelectProjectView();
    EXPECT_EQ(0, Book()->GetSelection());
    EXPECT_EQ(0, inner->GetSelection());
    EXPECT_TRUE(tools->GetToolState(CSolutionView::nTreeView));
}

TEST(WorkspacePane, ToolClicksSwitchTheSolutionPage)
{
    CSolutionView* solution = CGlobalWindows::GetSolutionView();
    CGlobalWindows::SelectProjectView();
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        wxCommandEvent list(wxEVT_MENU, CSolutionView::nListView);
        solution->GetEventHandler()->ProcessEvent(list);
        EXPECT_EQ(1, solution->GetBook()->GetSelection());
    }
    wxCommandEvent tree(wxEVT_MENU, CSolutionView::nTreeView);
    solution->GetEventHandler()->ProcessEvent(tree);
    EXPECT_EQ(0, solution->GetBook()->GetSelection());
}

// Runs the input and waits until the tab has handled a pointer event of one
// of the types.
bool TabSees(CNotebookTab* tab, const std::function<void()>& input,
             std::initializer_list<wxEventType> types = {wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
{
    int seen = 0;
    auto count = [&seen](wxMouseEvent& event) {
        ++seen;
        event.Skip();
    };
    for (wxEventType type : types)
        tab->Bind(wxEventTypeTag<wxMouseEvent>(type), count);
    input();
    const bool handled = qmtest::PumpUntil([&] { return seen > 0; }, std::chrono::seconds(10));
    for (wxEventType type : types)
        tab->Unbind(wxEventTypeTag<wxMouseEvent>(type), count);
    return handled;
}

wxPoint CentreOnScreen(wxWindow* window)
{
    const wxRect rect = window->GetScreenRect();
    return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
}

// Drags the page's tab with the real pointer onto the middle of the tab at
// `place` (the tabs stand one above the other), holding it `grip` pixels
// below its middle: a second press where the last one was, on the same tab,
// would be a double click.
void DragTab(wxWindow* page, size_t place, int grip)
{
    notebooktest::RealInput input;
    ASSERT_TRUE(input.IsOk());
    CTabContainer* strip = Book()->GetTabContainer();
    CNotebookTab* tab = strip->IndexToTab(static_cast<size_t>(Book()->GetPageIndex(page)));
    ASSERT_TRUE(qmtest::PumpUntil([&] { return tab->IsShownOnScreen(); }));
    const wxPoint from = CentreOnScreen(tab) + wxPoint(0, grip);
    const wxPoint to = CentreOnScreen(strip->IndexToTab(place));
    // A move the tab hears of: never to where the pointer already is.
    const wxPoint start = from + (wxGetMousePosition() == from ? wxPoint(0, 2) : wxPoint());
    ASSERT_TRUE(TabSees(tab, [&] { input.MoveToScreen(start); }));
    ASSERT_TRUE(TabSees(tab, [&] { input.Button(notebooktest::RealInput::Left, true); }, {wxEVT_LEFT_DOWN}));
    const int step = to.y < start.y ? -4 : 4;
    for (int y = start.y + step; step < 0 ? y >= to.y : y <= to.y; y += step)
        ASSERT_TRUE(TabSees(tab, [&] { input.MoveToScreen(wxPoint(start.x, y)); })) << y;
    ASSERT_TRUE(TabSees(tab, [&] { input.Button(notebooktest::RealInput::Left, false); }, {wxEVT_LEFT_UP}));
}

// The user may drag the tabs into another order: every selector still
// brings up its own view, and gives it the keyboard focus.
TEST(WorkspacePane, SelectorsFindTheirViewAfterATabIsDragged)
{
    CGlobalWindows::ShowWorkspacePane(true);
    CGlobalWindows::SelectSolutionView();
    wxWindow* snippet = CGlobalWindows::GetSnippetView();
    DragTab(snippet, 0, 0);
    ASSERT_EQ(0, Book()->GetPageIndex(snippet));

    const struct
    {
        void (*select)();
        wxWindow* view;
        bool focused;
    } cases[] = {{&CGlobalWindows::SelectSymbolView, CGlobalWindows::GetSymbolView(), true},
                 {&CGlobalWindows::SelectSnippetView, snippet, true},
                 {&CGlobalWindows::SelectPropertyView, CGlobalWindows::GetPropertyView(), true},
                 {&CGlobalWindows::SelectRelationView, CGlobalWindows::GetRelationView(), true},
                 {&CGlobalWindows::SelectSolutionView, CGlobalWindows::GetSolutionView(), false},
                 {&CGlobalWindows::SelectFilelistView, CGlobalWindows::GetSolutionView(), true}};
    for (const auto& each : cases)
    {
        each.select();
        EXPECT_EQ(each.view, Book()->GetCurrentPage()) << each.view->GetName();
        if (!each.focused)
            continue;
        EXPECT_TRUE(qmtest::PumpUntil([&] {
            wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == each.view || each.view->IsDescendant(focus));
        }, std::chrono::seconds(10))) << Book()->GetPageText(static_cast<size_t>(Book()->GetPageIndex(each.view)));
    }

    // Back where it was, for the tests that follow.
    DragTab(snippet, 2, 12);
    EXPECT_EQ(2, Book()->GetPageIndex(snippet));
    EXPECT_EQ(CGlobalWindows::GetSymbolView(), Book()->GetPage(1));
}
}

namespace
{
// A missing picture keeps its slot in an image list, blank.
TEST(PaneImages, AMissingPictureIsABlankOfTheListsSize)
{
    EXPECT_FALSE(LoadPaneImage(wxT("/rc/image/pane/no-such.png")).IsOk());
    const wxBitmap blank = LoadListImage(wxT("/rc/image/pane/no-such.png"), 16, 16);
    ASSERT_TRUE(blank.IsOk());
    EXPECT_EQ(wxSize(16, 16), blank.GetSize());
    EXPECT_TRUE(LoadListImage(wxT("/rc/image/16x16/folder.png"), 16, 16).IsOk());
}
}
