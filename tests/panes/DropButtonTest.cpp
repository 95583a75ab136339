// The drop-down tab list and the customise dialog it opens.
#include <memory>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/xrc/xmlres.h>

#include "NotebookTestSupport.h"
#include "panes/DropButton.h"
#include "panes/NotebookCustomDlg.h"
#include "panes/NotebookTab.h"
#include "panes/TabContainer.h"
#include "support/TestSupport.h"

using notebooktest::BookFrame;

namespace
{
// Passes menu ids directly to the button's handler, so picks are tested without a popup menu on
// screen. The customise entry opens a modal dialog and blocks, so WithCustomDialog queues the work
// on the dialog first and then makes the pick. The queued Attempt runs inside the modal loop,
// hands the dialog to the test's action and relies on that action to press a button that closes
// it. A shared DialogScript carries the action and the progress flags between the two.
void Pick(CDropButton* button, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    button->OnMenuSelection(event);
}

CNotebookCustomDlg* OpenCustomDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<CNotebookCustomDlg*>(window))
            if (dialog->IsModal())
                return dialog;
    return nullptr;
}

// Runs the action on the customise dialog once it is open (inside its modal
// loop), then opens it through the menu entry.
struct DialogScript
{
    std::function<void(CNotebookCustomDlg&)> action;
    bool ran = false;
    // Set once the pick has returned, so that an attempt still in the queue stops instead of
    // queueing itself again.
    bool finished = false;
};

void Attempt(std::shared_ptr<DialogScript> script)
{
    if (script->finished)
        return;
    CNotebookCustomDlg* dialog = OpenCustomDialog();
    if (!dialog)
    {
        // The dialog is not up yet, so the attempt goes back to the queue. The lambda holds its
        // own share of the script, which stays valid even if the caller has returned.
        wxTheApp->CallAfter([script] { Attempt(script); });
        return;
    }
    script->ran = true;
    script->action(*dialog);
}

void WithCustomDialog(CDropButton* button, std::function<void(CNotebookCustomDlg&)> action)
{
    auto script = std::make_shared<DialogScript>();
    script->action = std::move(action);
    // This has to come before the pick, which does not return until the dialog is closed. An
    // action that leaves the dialog open would keep the test waiting here.
    wxTheApp->CallAfter([script] { Attempt(script); });
    Pick(button, XRCID("customize"));
    script->finished = true;
    EXPECT_TRUE(script->ran);
    EXPECT_EQ(nullptr, OpenCustomDialog());
}

// Delivers the click synchronously, so the button's handler has run when this returns.
void Press(wxButton* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}
}

TEST(DropButton, MenuListsEveryTabAndCustomize)
{
    BookFrame f(4, wxSize(200, 200));
    for (const char* name : {"Solution", "Symbols", "Snippets", "Properties", "Relations"})
        f.AddPage(name);
    f.book->SetSelection(4, false);
    CDropButton* button = f.book->GetTabContainer()->GetDropButton();
    ASSERT_NE(nullptr, button);
    // Selecting the last tab in the narrow book scrolls the first ones out of view, so the menu is
    // shown to list hidden tabs too.
    ASSERT_GT(f.book->GetTabContainer()->GetFirstVisibleTab(), 0);
    wxMenu menu;
    ASSERT_TRUE(button->BuildMenu(menu));
    // Five tabs, one separator and the customise entry.
    ASSERT_EQ(7u, menu.GetMenuItemCount());
    const char* names[] = {"Solution", "Symbols", "Snippets", "Properties", "Relations"};
    for (int i = 0; i < 5; ++i)
    {
        wxMenuItem* item = menu.FindItemByPosition(i);
        EXPECT_EQ(names[i], notebooktest::Text(item->GetItemLabelText()));
        // The id of an entry is its tab's index, which is why the other tests can pick a tab by
        // number.
        EXPECT_EQ(i, item->GetId());
        EXPECT_TRUE(item->IsCheckable());
        EXPECT_EQ(i == 4, item->IsChecked()) << i;
    }
    EXPECT_TRUE(menu.FindItemByPosition(5)->IsSeparator());
    EXPECT_EQ("Customize...", notebooktest::Text(menu.FindItemByPosition(6)->GetItemLabelText()));
    EXPECT_EQ(XRCID("customize"), menu.FindItemByPosition(6)->GetId());
}

TEST(DropButton, PicksSelectWithEvents)
{
    BookFrame f(4);
    f.AddPage("A");
    f.AddPage("B");
    f.AddPage("C");
    CDropButton* button = f.book->GetTabContainer()->GetDropButton();
    // Drops the events recorded while the pages were added.
    f.recorder.Take();
    Pick(button, 2);
    EXPECT_EQ("CHANGING 2 0; CHANGED 2 0", f.recorder.Take());
    // Picking the tab that is already selected still sends both events, with 2 as the new and the
    // old index.
    Pick(button, 2);
    EXPECT_EQ("CHANGING 2 2; CHANGED 2 2", f.recorder.Take());
    // The three tabs have the ids 0 to 2, so 3 is the first id without a tab. Such ids send no
    // event and leave the selection alone.
    Pick(button, 3);
    Pick(button, 500);
    EXPECT_EQ("", f.recorder.Take());
    EXPECT_EQ(2, f.book->GetSelection());
    // An empty book offers no menu.
    f.book->DeleteAllPages(false);
    wxMenu menu;
    EXPECT_FALSE(button->BuildMenu(menu));
}

TEST(DropButton, CustomizeMovesTabsAndSwitchesFixedWidth)
{
    BookFrame f(8);
    f.AddPage("A");
    f.AddPage("A longer caption");
    f.book->SetSelection(1, false);
    CDropButton* button = f.book->GetTabContainer()->GetDropButton();
    // Measured before the dialog changes anything, for the comparison at the end.
    const int natural = f.Tab(1)->GetMinSize().x;

    // Both start with values the checks reject, so they pass only if the action has read the
    // dialog.
    int preselected = -1;
    bool fixedShown = true;
    WithCustomDialog(button, [&](CNotebookCustomDlg& dialog) {
        preselected = dialog.GetRadioBox()->GetSelection();
        fixedShown = dialog.GetCheckBox()->GetValue();
        dialog.GetRadioBox()->SetSelection(2);
        dialog.GetCheckBox()->SetValue(true);
        Press(dialog.GetOkButton());
    });
    EXPECT_EQ(1, preselected); // "Bottom"
    EXPECT_FALSE(fixedShown);
    // The low four bits of the style follow the radio box: the book made with 8 showed entry 1,
    // entry 2 gives 1, and entry 0 gives 4 further down. The check box goes with the bit 0x800.
    EXPECT_EQ(1L, f.book->GetBookStyle() & 0xF);
    EXPECT_EQ(16, f.book->GetTabContainer()->GetOrientation());
    EXPECT_EQ("A,A longer caption", f.TabOrder());
    EXPECT_EQ(1, f.book->GetSelection());
    EXPECT_TRUE(f.book->GetBookStyle() & 0x800);
    // With the tabs at the left the fixed length of 120 is found in the height, not in the width.
    EXPECT_EQ(120, f.Tab(1)->GetMinSize().y);

    // Cancel changes nothing.
    WithCustomDialog(button, [&](CNotebookCustomDlg& dialog) {
        // The entry chosen in the first round is read back, so the dialog takes its state from the
        // book each time it opens.
        preselected = dialog.GetRadioBox()->GetSelection();
        dialog.GetRadioBox()->SetSelection(0);
        dialog.GetCheckBox()->SetValue(false);
        Press(dialog.GetCancelButton());
    });
    EXPECT_EQ(2, preselected); // "Left"
    EXPECT_EQ(1L, f.book->GetBookStyle() & 0xF);
    EXPECT_TRUE(f.book->GetBookStyle() & 0x800);

    // Fixed width off again, tabs on top: natural widths.
    WithCustomDialog(button, [&](CNotebookCustomDlg& dialog) {
        dialog.GetRadioBox()->SetSelection(0);
        dialog.GetCheckBox()->SetValue(false);
        Press(dialog.GetOkButton());
    });
    EXPECT_EQ(4L, f.book->GetBookStyle() & 0xF);
    EXPECT_FALSE(f.book->GetBookStyle() & 0x800);
    EXPECT_EQ(natural, f.Tab(1)->GetMinSize().x);
    EXPECT_EQ(1, f.book->GetSelection());
}
