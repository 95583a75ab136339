// Ctrl+Tab through the most-recently-used list, with real keys.
#include <gtest/gtest.h>

#include "NotebookTestSupport.h"
#include "support/RealInput.h"
#include "panes/NotebookNavDialog.h"
#include "panes/NotebookTab.h"
#include "panes/TabContainer.h"
#include "support/TestSupport.h"

using notebooktest::BookFrame;
using notebooktest::RealInput;
using notebooktest::Script;

namespace
{
// Shared steps for tests that send real key presses. The keys act on whatever has the focus, so a
// test fills the book, sets the focus with FocusOn and only then starts typing.
class NotebookKeys : public testing::Test
{
protected:
    // Pages A to D; A, B and C were used in that order, D never.
    void Fill(BookFrame& f)
    {
        for (const char* name : {"A", "B", "C", "D"})
            f.AddPage(name);
        f.book->SetSelection(1, false);
        f.book->SetSelection(2, false);
        // Drops the event of the first add, so that a test compares only what its keys cause.
        f.recorder.Take();
    }

    // Puts the pointer over the window and the focus in it.
    void FocusOn(BookFrame& f, wxWindow* window)
    {
        input.MoveTo(f.book, wxPoint(f.book->GetSize().x / 2, f.book->GetSize().y / 2));
        window->SetFocus();
        qmtest::PumpUntil([&] { return wxWindow::FindFocus() == window; });
        qmtest::PumpPending();
    }

    // The dialog object alone is not enough: keys may be sent only once its modal loop runs and it
    // is on screen.
    bool DialogOpen(CNotebook* book) const
    {
        CNotebookNavDialog* dialog = book->GetNavDialog();
        return dialog && dialog->IsModal() && dialog->IsShownOnScreen();
    }

    // Returns -2 without a dialog, which keeps that case apart from the -1 a list box gives when
    // nothing is selected.
    int ListSelection(CNotebook* book) const
    {
        CNotebookNavDialog* dialog = book->GetNavDialog();
        return dialog ? dialog->GetListBox()->GetSelection() : -2;
    }

    void Tap(int key)
    {
        input.Key(key, true);
        input.Key(key, false);
    }

    // Holds Ctrl, taps Tab, runs the script inside the dialog's loop and
    // waits until the script is done and the dialog gone.
    void CtrlTab(CNotebook* book, std::vector<std::function<bool()>> steps)
    {
        // A step is repeated until it returns true, so this first one holds back the test's own
        // steps until the dialog can take keys.
        steps.insert(steps.begin(), [this, book] { return DialogOpen(book); });
        Script script(std::move(steps));
        // The script has to be running before Tab is sent: once the list is open, its modal loop
        // holds up the code below and only the script can go on.
        script.Start(10);
        input.Key(WXK_CONTROL, true);
        Tap(WXK_TAB);
        EXPECT_TRUE(qmtest::PumpUntil([&] { return script.Done() && !book->GetNavDialog(); }));
        script.Stop();
        // The steps normally release Ctrl themselves. Doing it again here makes sure the key is
        // not left down for the next test if the script did not finish.
        input.Key(WXK_CONTROL, false);
    }

    RealInput input;
};
}

TEST_F(NotebookKeys, CtrlTabThenReleaseGoesToThePreviousTab)
{
    BookFrame f(4);
    Fill(f);
    FocusOn(f, f.book->GetPage(2));
    wxString listed;
    CtrlTab(f.book, {[&] {
                         wxListBox* list = f.book->GetNavDialog()->GetListBox();
                         for (unsigned i = 0; i < list->GetCount(); ++i)
                             listed += list->GetString(i);
                         // Releasing Ctrl closes the list and takes its highlighted row, so the
                         // texts have to be read before this.
                         input.Key(WXK_CONTROL, false);
                         return true;
                     }});
    // Most recent first; D was never selected.
    EXPECT_EQ("CBA", notebooktest::Text(listed));
    EXPECT_EQ(1, f.book->GetSelection());
    EXPECT_EQ("CHANGING 1 2; CHANGED 1 2", f.recorder.Take());
    EXPECT_EQ(f.book->GetPage(1), wxWindow::FindFocus());
}

TEST_F(NotebookKeys, TabTwiceUnderCtrlGoesOneFurtherBack)
{
    BookFrame f(4);
    Fill(f);
    FocusOn(f, f.book->GetPage(2));
    CtrlTab(f.book, {[&] {
                         // Opening the list has already highlighted row 1 (B), and this second Tab
                         // moves on to row 2 (A). The next step waits for that row, because Ctrl
                         // released too early would pick B.
                         Tap(WXK_TAB);
                         return true;
                     },
                     [&] { return ListSelection(f.book) == 2; },
                     [&] {
                         input.Key(WXK_CONTROL, false);
                         return true;
                     }});
    EXPECT_EQ(0, f.book->GetSelection());
    EXPECT_EQ("CHANGING 0 2; CHANGED 0 2", f.recorder.Take());
}

TEST_F(NotebookKeys, CtrlShiftTabBackToTheCurrentTabChangesNothing)
{
    BookFrame f(4);
    Fill(f);
    FocusOn(f, f.book->GetPage(2));
    CtrlTab(f.book, {[&] {
                         // With Shift the Tab goes back from row 1 to row 0, which is C, the tab
                         // already current. Choosing it must therefore send no event.
                         input.Key(WXK_SHIFT, true);
                         Tap(WXK_TAB);
                         return true;
                     },
                     [&] { return ListSelection(f.book) == 0; },
                     [&] {
                         input.Key(WXK_SHIFT, false);
                         input.Key(WXK_CONTROL, false);
                         return true;
                     }});
    EXPECT_EQ(2, f.book->GetSelection());
    EXPECT_EQ("", f.recorder.Take());
}

TEST_F(NotebookKeys, FocusOutsideTheBookLeavesItAlone)
{
    BookFrame f(4);
    Fill(f);
    FocusOn(f, f.outside);
    bool opened = false;
    bool tabSeen = false;
    // The step never returns true, so it is repeated until Stop, and the flag keeps its value even
    // if a dialog appears only briefly.
    Script watch({[&] {
        opened = opened || f.book->GetNavDialog() != nullptr;
        return false;
    }});
    watch.Start(5);
    // Shows that the Tab has reached the frame. Without this wait the test could pass merely
    // because the key had not been handled yet. Skip lets the key go on to its normal handling.
    auto seeTab = [&](wxKeyEvent& event) {
        tabSeen = tabSeen || event.GetKeyCode() == WXK_TAB;
        event.Skip();
    };
    f.frame->Bind(wxEVT_CHAR_HOOK, seeTab);
    input.Key(WXK_CONTROL, true);
    Tap(WXK_TAB);
    input.Key(WXK_CONTROL, false);
    EXPECT_TRUE(qmtest::PumpUntil([&] { return tabSeen; }));
    qmtest::PumpPending();
    // The handler refers to locals of this test, so it is removed before they end.
    f.frame->Unbind(wxEVT_CHAR_HOOK, seeTab);
    watch.Stop();
    EXPECT_FALSE(opened);
    EXPECT_EQ(2, f.book->GetSelection());
    EXPECT_EQ("", f.recorder.Take());
}

TEST_F(NotebookKeys, ATabClosedWhileTheListIsOpenIsLeftAlone)
{
    BookFrame f(4);
    Fill(f);
    FocusOn(f, f.book->GetPage(2));
    CtrlTab(f.book, {[&] {
                         // B is highlighted; it goes while the list is open.
                         EXPECT_EQ(1, ListSelection(f.book));
                         // Deleting B moves C from index 2 to 1. The highlighted choice is gone
                         // when Ctrl is released, so C stays current, and the 1 expected below is
                         // C's new index.
                         EXPECT_TRUE(f.book->DeletePage(1, true));
                         input.Key(WXK_CONTROL, false);
                         return true;
                     }});
    EXPECT_EQ("A,C,D", f.TabOrder());
    EXPECT_EQ(1, f.book->GetSelection());
    EXPECT_EQ("C", notebooktest::Text(f.book->GetPageText(1)));
}

TEST_F(NotebookKeys, SynthesisedWindowChangeStepsAnOpenList)
{
    BookFrame f(4);
    Fill(f);
    // Without Ctrl held the list closes at once with its first choice.
    wxNavigationKeyEvent event;
    event.SetWindowChange(true);
    event.SetDirection(true);
    // The list opens and closes within this call, so no dialog is left afterwards. The selection
    // has moved from C to B, the second entry of the history.
    f.book->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(nullptr, f.book->GetNavDialog());
    EXPECT_EQ(1, f.book->GetSelection());
    // An empty book opens nothing.
    f.book->DeleteAllPages(false);
    f.book->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(nullptr, f.book->GetNavDialog());
}
