// The Workspace pane as the frame builds it and plugins reach it: its pages,
// the accessor's getters and selectors, and where the keyboard focus goes.
#include <functional>
#include <gtest/gtest.h>
#include <wx/choicebk.h>
#include <wx/toolbar.h>

#include "support/TabDrag.h"
#include "panes/ChoiceBook.h"
#include "panes/Notebook.h"
#include "panes/NotebookTab.h"
#include "panes/PaneImage.h"
#include "panes/TabContainer.h"
#include "scripting/GlobalWindows.h"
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

// The book's page that holds the view (pages other than the Solution page
// make their view inside them when first wanted).
wxWindow* PageOf(wxWindow* view)
{
    // Climbs until the parent is the book, so a view that is itself a page comes back unchanged. A
    // null view, or one outside the book, ends in null.
    while (view && view->GetParent() != Book())
        view = view->GetParent();
    return view;
}

TEST(WorkspacePane, HasFivePagesWhenAPluginAsksForRelations)
{
    CWorkspacePane* pane = CGlobalWindows::GetWorkspacePane();
    ASSERT_NE(nullptr, pane);
    // Fatal on a wrong count, because the checks below index pages 0 to 4 directly. No view getter
    // has run in this test yet, so the five pages must exist without them.
    ASSERT_EQ(5u, Book()->GetPageCount());
    const wxString captions[] = {wxT("Solution"), wxT("Symbol"), wxT("Snippet"), wxT("Property"), wxT("Relation")};
    for (size_t page = 0; page < 5; ++page)
        EXPECT_EQ(captions[page], Book()->GetPageText(page));
    // The Solution view is itself the page and is compared directly; the other views may sit
    // deeper, so PageOf first climbs to their page.
    EXPECT_EQ(Book()->GetPage(0), CGlobalWindows::GetSolutionView());
    EXPECT_EQ(Book()->GetPage(1), PageOf(CGlobalWindows::GetSymbolView()));
    EXPECT_EQ(Book()->GetPage(2), PageOf(CGlobalWindows::GetSnippetView()));
    EXPECT_EQ(Book()->GetPage(3), PageOf(CGlobalWindows::GetPropertyView()));
    EXPECT_EQ(Book()->GetPage(4), PageOf(CGlobalWindows::GetRelationView()));
    EXPECT_EQ(wxT("Relation"), CGlobalWindows::GetRelationView()->GetCaption());
    EXPECT_EQ(nullptr, CGlobalWindows::GetExplorerView());
    // Pointer equality: the global getters must hand out the same objects that the Solution view
    // holds, not second instances.
    EXPECT_EQ(CGlobalWindows::GetSolutionView()->GetProjectView(), CGlobalWindows::GetProjectView());
    EXPECT_EQ(CGlobalWindows::GetSolutionView()->GetFilelistView(), CGlobalWindows::GetFilelistView());
}

TEST(WorkspacePane, SelectorsBringTheirPageToTheFront)
{
    CSolutionView* solution = CGlobalWindows::GetSolutionView();
    CChoiceBook* inner = solution->GetBook();
    wxToolBar* tools = solution->GetToolBar();
    // Needs the inner book on its tree page at entry, so a test that runs earlier in the same
    // process must not leave the list showing.
    EXPECT_EQ(0, inner->GetSelection()) << "the tree is shown first";
    EXPECT_TRUE(tools->GetToolState(CSolutionView::nTreeView));

    // Solution comes after the other pages so that its selector has to move the book back from
    // page 4 to 0. Explorer then starts with page 0 in front and must leave it there.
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

    // Starting from page 1 makes the next call change both books: the outer one from 1 to 0 and
    // the inner one to 1.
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

    // Leaves the Solution page again, with the list still its inner page, so that
    // SelectProjectView has to restore both the outer page and the tree.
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
    // The second pass clicks the list tool while the list already shows: the page must stay at 1,
    // not toggle back to the tree.
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        // A toolbar click arrives as wxEVT_MENU with the tool's id. ProcessEvent runs the handler
        // before it returns, so the page can be checked at once.
        wxCommandEvent list(wxEVT_MENU, CSolutionView::nListView);
        solution->GetEventHandler()->ProcessEvent(list);
        EXPECT_EQ(1, solution->GetBook()->GetSelection());
    }
    wxCommandEvent tree(wxEVT_MENU, CSolutionView::nTreeView);
    solution->GetEventHandler()->ProcessEvent(tree);
    EXPECT_EQ(0, solution->GetBook()->GetSelection());
}

// The user may drag the tabs into another order: every selector still
// brings up its own view, and gives it the keyboard focus.
TEST(WorkspacePane, SelectorsFindTheirViewAfterATabIsDragged)
{
    // A hidden window can't take the keyboard focus, so the pane has to be shown before the focus
    // checks below.
    CGlobalWindows::ShowWorkspacePane(true);
    CGlobalWindows::SelectSolutionView();
    // Kept as a pointer, since the page's index changes with the drag. Once Snippet is at 0, a
    // selector that relied on the fixed index 2 would bring up another page.
    wxWindow* snippet = PageOf(CGlobalWindows::GetSnippetView());
    notebooktest::DragTab(Book(), snippet, 0);
    ASSERT_EQ(0, Book()->GetPageIndex(snippet));

    // The list view is part of the Solution page, so its case names the Solution view. The plain
    // Solution case checks the page but not the focus.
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
        EXPECT_EQ(PageOf(each.view), Book()->GetCurrentPage()) << each.view->GetName();
        if (!each.focused)
            continue;
        // Focus can arrive some events later and be null in between, hence the pumping. It may
        // also rest on a child control of the view.
        EXPECT_TRUE(qmtest::PumpUntil([&] {
            wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == each.view || each.view->IsDescendant(focus));
        })) << each.view->GetName();
    }

    // Back where it was, for the tests that follow.
    notebooktest::DragTab(Book(), snippet, 2, wxPoint(0, 12));
    // Checking Symbol at 1 as well as Snippet at 2 shows that the neighbours are back in place,
    // which the fixed page numbers in other tests rely on.
    EXPECT_EQ(2, Book()->GetPageIndex(snippet));
    EXPECT_EQ(PageOf(CGlobalWindows::GetSymbolView()), Book()->GetPage(1));
}
}

namespace
{
// A missing picture keeps its slot in an image list, blank.
TEST(PaneImages, AMissingPictureIsABlankOfTheListsSize)
{
    EXPECT_FALSE(LoadPaneImage(wxT("/rc/image/pane/no-such.png")).IsOk());
    // The same missing path gives an invalid bitmap from LoadPaneImage, but a valid 16 by 16 one
    // here.
    const wxBitmap blank = LoadListImage(wxT("/rc/image/pane/no-such.png"), 16, 16);
    ASSERT_TRUE(blank.IsOk());
    EXPECT_EQ(wxSize(16, 16), blank.GetSize());
    EXPECT_TRUE(LoadListImage(wxT("/rc/image/16x16/folder.png"), 16, 16).IsOk());
}
}
