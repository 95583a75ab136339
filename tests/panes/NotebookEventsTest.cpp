// The book's page events, selection, history and strip visibility, driven
// through its interface with a recorder (that can veto) on the parent.
#include <gtest/gtest.h>

#include "NotebookTestSupport.h"
#include "support/TestSupport.h"
#include <wx/panel.h>
#include "panes/NotebookTab.h"
#include "panes/TabContainer.h"

using notebooktest::BookFrame;

namespace
{
// One row of the table, run on a book of its own. The expected events are joined by "; " and each
// gives the type, the new index and the old index, with -1 for no tab: "CHANGING 2 0 vetoed" is a
// refused move from tab 0 to tab 2.
struct EventCase
{
    const char* name;
    long style;
    int pages;                             // added unselected before the recording starts
    std::function<void(BookFrame&)> steps; // the operations under test
    const char* events;
    int selection;
    // Text of the tab at the front of the history, or an empty string once no tab is left.
    const char* historyFront;
    bool stripShown;
};

// Gives a recorder's veto function its answer: true refuses the event, and only the one type asked
// for is refused.
bool VetoType(const CNotebookEvent& event, wxEventType type)
{
    return event.GetEventType() == type;
}
}

TEST(NotebookEvents, OperationTable)
{
    const EventCase cases[] = {
        {"first add unselected still selects", 4, 0, [](BookFrame& f) { f.AddPage("A"); }, "CHANGED 0 -1", 0, "A",
         true},
        {"later unselected adds send nothing", 4, 1,
         [](BookFrame& f) {
             // The setup has already added A and thereby selected it, so these two find a current
             // tab and leave it alone.
             f.AddPage("B");
             f.AddPage("C");
         },
         "", 0, "A", true},
        {"selected add: changed with the old index, no changing", 4, 2, [](BookFrame& f) { f.AddPage("C", true); },
         "CHANGED 2 0", 2, "C", true},
        {"select with notify", 4, 3, [](BookFrame& f) { f.book->SetSelection(2, true); },
         "CHANGING 2 0; CHANGED 2 0", 2, "C", true},
        {"select without notify", 4, 3, [](BookFrame& f) { f.book->SetSelection(1, false); }, "", 1, "B", true},
        {"select the current page or past the end", 4, 3,
         [](BookFrame& f) {
             // Tab 0 is already current, and with three pages the valid indexes end at 2, so 3 is
             // the first one past the end.
             f.book->SetSelection(0, true);
             f.book->SetSelection(3, true);
         },
         "", 0, "A", true},
        {"veto of changing keeps everything", 4, 3,
         [](BookFrame& f) {
             // The veto is set inside the steps, so it cannot touch the pages added during the
             // setup.
             f.recorder.veto = [](const CNotebookEvent& e) { return VetoType(e, wxEVT_COMMAND_BOOK_PAGE_CHANGING); };
             f.book->SetSelection(2, true);
         },
         "CHANGING 2 0 vetoed", 0, "A", true},
        {"removing a page that is not current re-selects the current one", 4, 3,
         [](BookFrame& f) {
             // B is selected silently so that the page removed next, C at 2, is not the current
             // one. The current tab is then selected again, which gives the pair with 1 as both
             // the new and the old index.
             f.book->SetSelection(1, false);
             f.book->DeletePage(2, true);
         },
         "CLOSING 2 -1; CHANGING 1 1; CHANGED 1 1; CLOSED 2 -1", 1, "B", true},
        {"removing the current page picks the history front", 4, 4,
         [](BookFrame& f) {
             // After these two selections the history reads B, C, A. Deleting B leaves C in front,
             // and C has meanwhile moved from index 2 to 1, hence "CHANGING 1 -1"; the old index
             // is -1 because the tab it stood for is gone.
             f.book->SetSelection(2, false);
             f.book->SetSelection(1, false);
             f.book->DeletePage(1, true);
         },
         "CLOSING 1 -1; CHANGING 1 -1; CHANGED 1 -1; CLOSED 1 -1", 1, "C", true},
        {"remove without notify on the current page still selects with events", 4, 3,
         [](BookFrame& f) {
             // Only A and C have been selected, so A is next in the history. The false passed to
             // RemovePage drops the CLOSING and CLOSED events, but not the pair sent by selecting
             // A.
             f.book->SetSelection(2, false);
             f.book->RemovePage(2, false);
         },
         "CHANGING 0 -1; CHANGED 0 -1", 0, "A", true},
        {"removing the current page with an empty history picks the first tab", 4, 3,
         [](BookFrame& f) {
             // Only A was ever selected; closing it leaves B and C unused.
             f.book->DeletePage(0, true);
         },
         "CLOSING 0 -1; CHANGING 0 -1; CHANGED 0 -1; CLOSED 0 -1", 0, "B", true},
        {"removing the last tab hides the strip and selects nothing", 4, 1,
         [](BookFrame& f) { f.book->DeletePage(0, true); }, "CLOSING 0 -1; CLOSED 0 -1", -1, "", false},
        {"a page added after the last removal shows the strip again", 4, 1,
         [](BookFrame& f) {
             // The silent deletion of the only page records nothing, so the one expected event
             // belongs to the page added after it. B becomes current although it is added
             // unselected, as the book is empty.
             f.book->DeletePage(0, false);
             f.AddPage("B");
         },
         "CHANGED 0 -1", 0, "B", true},
        {"strip never shown with 0x1000", 4 | 0x1000, 0, [](BookFrame& f) { f.AddPage("A"); }, "CHANGED 0 -1", 0, "A",
         false},
        {"veto of closing keeps the tab", 4, 2,
         [](BookFrame& f) {
             f.recorder.veto = [](const CNotebookEvent& e) { return VetoType(e, wxEVT_COMMAND_BOOK_PAGE_CLOSING); };
             // A refused closing must show both in the return value and in the page count, not
             // just in the events.
             EXPECT_FALSE(f.book->DeletePage(0, true));
             EXPECT_EQ(2u, f.book->GetPageCount());
         },
         "CLOSING 0 -1 vetoed", 0, "A", true},
        {"delete all pages stops at a veto", 4, 3,
         [](BookFrame& f) {
             int closings = 0;
             // The counter is captured by value and kept inside the stored function, so it does
             // not refer to a local that ends with these steps. The type is tested first, so that
             // CHANGING and CHANGED events do not count: the first closing (A) passes, the second
             // (B) is refused, and B and C remain.
             f.recorder.veto = [closings](const CNotebookEvent& e) mutable {
                 return VetoType(e, wxEVT_COMMAND_BOOK_PAGE_CLOSING) && ++closings == 2;
             };
             EXPECT_FALSE(f.book->DeleteAllPages(true));
             EXPECT_EQ(2u, f.book->GetPageCount());
         },
         "CLOSING 0 -1; CHANGING 0 -1; CHANGED 0 -1; CLOSED 0 -1; CLOSING 0 -1 vetoed", 0, "B", true},
        {"delete all pages without notify", 4, 3, [](BookFrame& f) { EXPECT_TRUE(f.book->DeleteAllPages(false)); },
         "CHANGING 0 -1; CHANGED 0 -1; CHANGING 0 -1; CHANGED 0 -1", -1, "", false},
        {"removing an absent page is false and silent", 4, 2,
         [](BookFrame& f) {
             EXPECT_FALSE(f.book->RemovePage(5, true));
             CTabContainer* strip = f.book->GetTabContainer();
             EXPECT_FALSE(strip->DoRemoveTab(nullptr, true, true));
             // Fetched before the deletion, so that the strip can then be asked about a tab it no
             // longer holds. Both calls must return false without an event; the recorded "CHANGING
             // 0 0; CHANGED 0 0" comes from deleting B, after which A is selected again.
             CNotebookTab* gone = f.Tab(1);
             f.book->DeletePage(1, false);
             EXPECT_FALSE(strip->DoRemoveTab(gone, true, true));
             EXPECT_FALSE(strip->DeletePage(gone, true));
         },
         "CHANGING 0 0; CHANGED 0 0", 0, "A", true},
        {"changing the side keeps order and selection", 4, 3,
         [](BookFrame& f) {
             // This selection is silent, so the expected CHANGED event stems from the change of
             // side. Its old index is -1 even though B was current before.
             f.book->SetSelection(1, false);
             f.book->SetOrientation(1);
             EXPECT_EQ("A,B,C", f.TabOrder());
             // The strip has its own orientation values: side 1 of the book is 16 here, while the
             // book keeps the side itself in the low four bits of its style.
             EXPECT_EQ(16, f.book->GetTabContainer()->GetOrientation());
             EXPECT_EQ(1L, f.book->GetBookStyle() & 0xF);
         },
         "CHANGED 1 -1", 1, "B", true},
    };
    for (const EventCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        BookFrame f(c.style);
        for (int i = 0; i < c.pages; ++i)
            f.AddPage(wxString(wxUniChar('A' + i)));
        // Adding the first page already sends a CHANGED event. Taking the record here empties it,
        // so that only the events of the steps are compared.
        f.recorder.Take();
        c.steps(f);
        EXPECT_EQ(c.events, f.recorder.Take());
        EXPECT_EQ(c.selection, f.book->GetSelection());
        EXPECT_EQ(c.historyFront, f.HistoryFront());
        EXPECT_EQ(c.stripShown, f.StripShown());
    }
}

TEST(NotebookEvents, EventsComeFromTheStripWithTheBookAsObject)
{
    BookFrame f(4);
    int id = 0;
    wxObject* object = nullptr;
    // The handler sits on the frame, so it also shows that the event travels up from the strip to
    // the parent. Id and object differ on purpose: the id is the strip's, the object is the book.
    f.frame->Bind(wxEVT_COMMAND_BOOK_PAGE_CHANGED, [&](CNotebookEvent& e) {
        id = e.GetId();
        object = e.GetEventObject();
    });
    f.AddPage("A");
    EXPECT_EQ(f.book->GetTabContainer()->GetId(), id);
    EXPECT_NE(f.book->GetId(), id);
    EXPECT_EQ(f.book, object);
}

TEST(NotebookEvents, ThePageShownIsTheSelectedOne)
{
    BookFrame f(8);
    wxWindow* a = f.AddPage("A");
    wxWindow* b = f.AddPage("B");
    EXPECT_TRUE(a->IsShown());
    EXPECT_FALSE(b->IsShown());
    f.book->SetSelection(1, true);
    EXPECT_FALSE(a->IsShown());
    EXPECT_TRUE(b->IsShown());
    EXPECT_EQ(b, f.book->GetCurrentPage());
    // Bottom strip: the page sits above the strip.
    EXPECT_LT(b->GetPosition().y, f.book->GetTabContainer()->GetPosition().y);
    // Removal hands the page back without destroying it.
    ASSERT_TRUE(f.book->RemovePage(1, true));
    EXPECT_EQ(-1, f.book->GetPageIndex(b));
    EXPECT_EQ(a, f.book->GetCurrentPage());
    // After RemovePage the page is no longer the book's to delete, so the test destroys it.
    b->Destroy();
}

TEST(NotebookEvents, LookupsAndInvalidIndexes)
{
    BookFrame f(0);
    // Style 0 means tabs on the right.
    EXPECT_EQ(32, f.book->GetTabContainer()->GetOrientation());
    EXPECT_EQ(-1, f.book->GetSelection());
    EXPECT_EQ(nullptr, f.book->GetCurrentPage());
    wxWindow* a = f.AddPage("Same");
    f.AddPage("same");
    f.AddPage("Same");
    // Lookup by text is case sensitive and returns the first match: "Same" stands at 0 and at 2,
    // and 0 is found.
    EXPECT_EQ(0, f.book->GetPageIndex(wxString("Same")));
    EXPECT_EQ(1, f.book->GetPageIndex(wxString("same")));
    EXPECT_EQ(-1, f.book->GetPageIndex(wxString("SAME")));
    EXPECT_EQ(0, f.book->GetPageIndex(a));
    EXPECT_EQ(-1, f.book->GetPageIndex(f.outside));
    EXPECT_EQ(nullptr, f.book->GetPage(3));
    EXPECT_EQ("", f.book->GetPageText(3));
    // Index 3 is one past the last page; the call must do nothing, just as the getters above
    // return null or an empty string for it.
    f.book->SetPageText(3, "x", "y");
    f.book->SetPageText(1, "Other", "tip");
    EXPECT_EQ("Other", notebooktest::Text(f.book->GetPageText(1)));
    EXPECT_EQ(120u, f.book->GetFixedTabWidth());
    f.recorder.Take();
    EXPECT_FALSE(f.book->DeletePage(3, true));
    EXPECT_EQ("", f.recorder.Take());
}

TEST(NotebookEvents, DockedPaneSidesFollowTheDock)
{
    // The side in the low bits of the style may be changed by docking. A book of style 2 docked
    // left ends with side 1, one of style 1 docked right ends with side 2, and style 4 stays 4 in
    // either dock.
    struct DockCase
    {
        long style;
        bool dockLeft;
        int expectedSide;
    };
    const DockCase cases[] = {{2, true, 1}, {1, false, 2}, {4, true, 4}};
    for (const DockCase& c : cases)
    {
        SCOPED_TRACE(c.style);
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Docked"), wxPoint(40, 40), wxSize(500, 400));
        wxAuiManager manager(frame);
        CNotebook* book = new CNotebook(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 300), c.style);
        book->AddPage(new wxPanel(frame), "A", "A", wxNullBitmap, false);
        wxAuiPaneInfo pane = wxAuiPaneInfo().Name("workspace").Caption("Workspace");
        manager.AddPane(book, c.dockLeft ? pane.Left() : pane.Right());
        manager.AddPane(new wxPanel(frame), wxAuiPaneInfo().Name("centre").CenterPane());
        // The name has to be the one given to the pane above, since it is what ties the book to
        // its pane.
        book->SetAuiManager(&manager, "workspace");
        int renders = 0;
        // The count tells when the manager has painted at least once. Skip is needed because this
        // handler runs before the manager's own one, which would otherwise not be called.
        manager.Bind(wxEVT_AUI_RENDER, [&renders](wxAuiManagerEvent& e) {
            ++renders;
            e.Skip();
        });
        manager.Update();
        frame->Show();
        frame->Refresh();
        EXPECT_TRUE(qmtest::PumpUntil([&] { return renders > 0; }));
        EXPECT_EQ(c.expectedSide, book->GetBookStyle() & 0xF);
        // The order matters: the book lets go of the manager first, then the manager is detached
        // from the frame, and only then is the frame destroyed. The manager is a local and ends
        // with this pass of the loop.
        book->SetAuiManager(nullptr, wxString());
        manager.UnInit();
        frame->Destroy();
        // Destroy only schedules the deletion of a top-level window, so pump until the frame has
        // left the list and cannot disturb the next case.
        qmtest::PumpUntil([&] { return !wxTopLevelWindows.Find(frame); });
    }
}
