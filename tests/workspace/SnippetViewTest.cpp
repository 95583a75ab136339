// The snippet view in a window of its own: stripes, removal, the lexer
// number, and real clicks that tell the plugins.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "WorkspaceTestSupport.h"
#include "support/RealInput.h"
#include "support/TestSupport.h"
#include "workspace/SnippetView.h"

namespace
{
// Drives a CSnippetView in a frame of its own and checks both its list rows and the calls that
// wstest::Calls() records. Rows are changed through the view's own methods and read back from its
// wxListCtrl, the body text in column 1. PressRow turns a row number into a point for real pointer
// input, which arrives through the event loop, so the click test pumps until the record holds the
// expected text.
class SnippetView : public wstest::ViewInFrame<CSnippetView>
{
protected:
    SnippetView() : ViewInFrame(wxT("Snippet"), wxPoint(60, 60), wxSize(360, 300)) {}

    // Presses on a row of the list with real pointer input.
    void PressRow(notebooktest::RealInput& input, long row, int dx)
    {
        wxRect rect;
        ASSERT_TRUE(m_view->GetList()->GetItemRect(row, rect));
        input.MoveTo(m_view->GetList(), wxPoint(rect.x + 20 + dx, rect.y + rect.height / 2));
        input.Button(notebooktest::RealInput::Left, true);
        input.Button(notebooktest::RealInput::Left, false);
    }
};
}

TEST_F(SnippetView, OddRowsAreStripedAsTheyAreAdded)
{
    const wxColour stripe(231, 223, 221);
    for (const char* abbreviation : {"for", "while", "if"})
        m_view->AddSnippet(abbreviation, std::string(abbreviation) + " body");
    wxListCtrl* list = m_view->GetList();
    EXPECT_EQ(wxT("while body"), list->GetItemText(1, 1));
    EXPECT_EQ(stripe, list->GetItemBackgroundColour(0));
    EXPECT_NE(stripe, list->GetItemBackgroundColour(1));
    EXPECT_EQ(stripe, list->GetItemBackgroundColour(2));
    // Removing a row does not restripe the rows below it.
    m_view->RemoveSnippet("for");
    EXPECT_NE(stripe, list->GetItemBackgroundColour(0));
    EXPECT_EQ(stripe, list->GetItemBackgroundColour(1));
}

TEST_F(SnippetView, RemoveTakesTheUpperOfEqualAbbreviationsAndClearKeepsTheLexer)
{
    m_view->AddSnippet("fn", "first");
    m_view->AddSnippet("Fn", "capital");
    m_view->AddSnippet("fn", "second");
    // The match is case-sensitive and takes one row: of fn, Fn, fn only the top one goes, which
    // leaves capital and second.
    m_view->RemoveSnippet("fn");
    m_view->RemoveSnippet("none");
    wxListCtrl* list = m_view->GetList();
    ASSERT_EQ(2, list->GetItemCount());
    EXPECT_EQ(wxT("capital"), list->GetItemText(0, 1));
    EXPECT_EQ(wxT("second"), list->GetItemText(1, 1));

    m_view->SetLexer(12);
    m_view->ClearSnippet();
    EXPECT_EQ(0, list->GetItemCount());
    EXPECT_EQ(12, m_view->GetLexer());
}

TEST_F(SnippetView, AClickSelectsAndADoubleClickActivates)
{
    notebooktest::RealInput input;
    ASSERT_TRUE(input.IsOk());
    m_view->AddSnippet("for", "for i = 1, n do end");
    m_view->AddSnippet("fn", "function() end");
    qmtest::PumpPending();

    PressRow(input, 1, 0);
    ASSERT_TRUE(qmtest::PumpUntil([] { return wstest::Calls() == "selected:fn=function() end"; }))
        << wstest::Calls();

    // Calls add up in one comma-joined text, so the first click's record is dropped before the
    // next check.
    wstest::ResetCalls();
    PressRow(input, 0, 0);
    // Three pixels beside the first press, near enough to make a double click. The row is reported
    // as selected once, not twice.
    PressRow(input, 0, 3);
    ASSERT_TRUE(qmtest::PumpUntil([] {
        return wstest::Calls() == "selected:for=for i = 1, n do end,activated:for=for i = 1, n do end";
    })) << wstest::Calls();
}

TEST_F(SnippetView, NoSelectedRowFiresNothing)
{
    m_view->AddSnippet("for", "body");
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, m_view->GetList()->GetId());
    activated.SetEventObject(m_view->GetList());
    // The event names row 0, but no row is selected. The empty record shows that the view goes by
    // the selection, not by this index.
    activated.m_itemIndex = 0;
    m_view->GetList()->GetEventHandler()->ProcessEvent(activated);
    EXPECT_EQ("", wstest::Calls());
}
