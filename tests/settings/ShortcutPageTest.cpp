// The keyboard shortcut page and its key capture dialog over the shortcuts
// of a fixture suite's menu items.
#include <functional>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "support/AppTestSupport.h"
#include "SettingsTestSupport.h"
#include "editor/KeyboardShortcutManager.h"
#include "settings/KeyboardShortcutConfig.h"
#include "settings/SetShortcutDlg.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

using namespace settingstest;

namespace
{
wxKeyEvent Key(int code, bool alt = false, bool ctrl = false, bool shift = false)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.SetAltDown(alt);
    event.SetControlDown(ctrl);
    event.SetShiftDown(shift);
    return event;
}

// Builds the page in a dialog of its own over the fixture suite's menus. The tests compare three
// places: the page's list, the shortcut manager's entries and the labels in the frame's menu bar.
// The manager is a global instance and not part of the fixture, and Apply writes its file, so that
// file is removed before and after a test.
class ShortcutPage : public testing::Test
{
protected:
    void SetUp() override
    {
        // Removed before the frame is built, so that shortcuts saved by an earlier test can't
        // stand in for the suite's own.
        wxRemoveFile(CKeyboardShortcutManager::CurrentFilePath());
        frame = MakeFrame(wxT("suite"));
        host = new wxDialog(frame, wxID_ANY, wxT("Shortcut page host"), wxDefaultPosition, wxSize(700, 400));
        host->SetSizer(new wxBoxSizer(wxVERTICAL));
        page = new CKeyboardShortcutConfig(host, wxT("Keyboard Shortcut"));
        host->GetSizer()->Add(page, 1, wxEXPAND);
        host->Layout();
        host->Show();
        page->Initialize();
        // Looked up after Initialize, and by position: the first list and the first text field on
        // the page are the ones the tests drive.
        list = Controls<wxListCtrl>(page)[0];
        filter = Controls<wxTextCtrl>(page)[0];
    }
    void TearDown() override
    {
        // A dialog's Destroy may only queue the deletion, so pending events are run to take the
        // host and its page away while the frame, its parent, still exists.
        host->Destroy();
        qmtest::PumpPending();
        apptest::DestroyFrame(frame);
        wxRemoveFile(CKeyboardShortcutManager::CurrentFilePath());
    }

    std::vector<wxString> Column(int column) const
    {
        std::vector<wxString> texts;
        for (long row = 0; row < list->GetItemCount(); ++row)
            texts.push_back(list->GetItemText(row, column));
        return texts;
    }
    long Row(const wxString& label) const
    {
        for (long row = 0; row < list->GetItemCount(); ++row)
            if (list->GetItemText(row, 1) == label)
                return row;
        return -1;
    }
    // A missing entry gives "no entry", because an empty text already means an entry without a
    // shortcut. The check that a shortcut was removed would otherwise pass for a lost entry too.
    wxString Shortcut(const wxString& label) const
    {
        for (const CAccelEntry& entry : CKeyboardShortcutManagerHolder::Instance().Get())
            if (entry.label == label)
                return entry.shortcut;
        return wxT("no entry");
    }
    // The full label keeps the tab and the shortcut after the name, which is how the tests see
    // whether a menu item's accelerator changed.
    wxString MenuLabel(const wxString& menu, const wxString& item) const
    {
        wxMenuBar* bar = frame->GetMenuBar();
        return bar->FindItem(bar->FindMenuItem(menu, item))->GetItemLabel();
    }
    void Press(wxWindow* root, const wxString& label) const
    {
        for (wxButton* button : Controls<wxButton>(root))
            if (button->GetLabelText() == label)
                return Click(button, wxEVT_BUTTON);
        ADD_FAILURE() << "no button " << label;
    }

    // Edits the row through the key capture dialog, which `steps` drive.
    void Edit(const wxString& label, const std::function<void(CSetShortcutDlg*, wxTextCtrl*)>& steps)
    {
        bool ran = false;
        // The call that opens the dialog blocks in its modal loop, so the steps are queued
        // beforehand and run from inside that loop. They are captured by reference, which holds
        // only while this method is still waiting.
        wxTheApp->CallAfter([&] {
            ran = true;
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CSetShortcutDlg*>(window))
                {
                    steps(dialog, Controls<wxTextCtrl>(dialog)[0]);
                    // Steps that leave the dialog open would keep the modal call from returning,
                    // so it is cancelled here. A dialog already closed by its OK button is left
                    // alone.
                    if (dialog->IsModal())
                        dialog->EndModal(wxID_CANCEL);
                }
        });
        page->ModifySelectedItemShortcut(Row(label));
        // Without this, a dialog that didn't open would skip the expectations in the steps
        // unnoticed.
        EXPECT_TRUE(ran);
    }

    CMainFrm* frame = nullptr;
    wxDialog* host = nullptr;
    CKeyboardShortcutConfig* page = nullptr;
    wxListCtrl* list = nullptr;
    wxTextCtrl* filter = nullptr;
};
}

TEST(ShortcutText, KeyPressesGiveShortcutTexts)
{
    struct Case
    {
        wxKeyEvent event;
        const wxChar* text;
    };
    // Modifiers are written in the order Alt, Ctrl, Shift. A key without a name gives an empty
    // text even with a modifier down, as Alt with F13 does.
    const Case cases[] = {
        {Key(WXK_F5, true, true, true), wxT("Alt-Ctrl-Shift-F5")},
        {Key('A', false, true), wxT("Ctrl-A")},
        {Key(WXK_NUMPAD3), wxT("KP_3")},
        {Key(WXK_RETURN), wxT("ENTER")},
        {Key(WXK_TAB, false, false, true), wxT("Shift-TAB")},
        {Key(WXK_DELETE), wxT("DEL")},
        {Key(WXK_PAGEUP, true), wxT("Alt-PGUP")},
        {Key(WXK_NUMPAD_PAGEUP), wxT("KP_PRIOR")},
        {Key(WXK_SPECIAL3), wxT("SPECIAL3")},
        {Key(WXK_F12, false, false, true), wxT("Shift-F12")},
        {Key(','), wxT(",")},
        {Key(WXK_CONTROL, false, true), wxT("")},  // Control alone names no key
        {Key(WXK_SHIFT, false, false, true), wxT("")},
        {Key(WXK_F13, true), wxT("")},            // above 127 and in no row
        {Key(0), wxT("")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, CSetShortcutDlg::ToString(c.event));
    }
}

TEST_F(ShortcutPage, TheListShowsTheEntriesAndTheFilterMatchesActionsExactly)
{
    // Column 1 holds the label and column 3 the shortcut; entries without a shortcut are listed
    // too.
    EXPECT_EQ((std::vector<wxString>{wxT("Settings"), wxT("Compile"), wxT("Run"), wxT("Upper")}), Column(1));
    EXPECT_EQ((std::vector<wxString>{wxT(""), wxT("Ctrl-F7"), wxT("Ctrl-F5"), wxT("")}), Column(3));

    struct Case
    {
        const wxChar* filter;
        std::vector<wxString> labels;
    };
    // Case counts: "Comp" finds Run while "comp" finds Upper. An empty filter brings all four rows
    // back.
    const Case cases[] = {
        {wxT("Comp"), {wxT("Run")}},           // not the label "Compile", not "compiles"
        {wxT("comp"), {wxT("Upper")}},
        {wxT("file"), {wxT("Compile")}},
        {wxT("Nothing"), {}},
        {wxT(""), {wxT("Settings"), wxT("Compile"), wxT("Run"), wxT("Upper")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.filter);
        filter->SetValue(c.filter);
        EXPECT_EQ(c.labels, Column(1));
    }
    // Narrowed to one row first, so that four rows after Enter prove the list was refreshed along
    // with the cleared field.
    filter->SetValue(wxT("Comp"));
    wxCommandEvent enter(wxEVT_TEXT_ENTER, filter->GetId());
    enter.SetEventObject(filter);
    filter->ProcessWindowEvent(enter);
    EXPECT_TRUE(filter->GetValue().empty());
    EXPECT_EQ(4u, Column(1).size());
}

TEST_F(ShortcutPage, TheKeyCaptureDialogChangesAndRemovesShortcuts)
{
    Edit(wxT("Upper"), [](CSetShortcutDlg* dialog, wxTextCtrl* box) {
        EXPECT_EQ(wxT("Set New Key Accelerator:"), dialog->GetTitle());
        EXPECT_TRUE(box->GetValue().empty());
        wxKeyEvent key = Key('U', true, true);
        key.SetEventObject(box);
        box->ProcessWindowEvent(key);
        EXPECT_EQ(wxT("Alt-Ctrl-U"), box->GetValue());
        wxKeyEvent control = Key(WXK_CONTROL, false, true);
        control.SetEventObject(box);
        box->ProcessWindowEvent(control);
        EXPECT_EQ(wxT("Alt-Ctrl-U"), box->GetValue()) << "Control alone changes nothing";
        Click(Controls<wxButton>(dialog)[1], wxEVT_BUTTON);  // OK
    });
    EXPECT_EQ(wxT("Alt-Ctrl-U"), list->GetItemText(Row(wxT("Upper")), 3));
    EXPECT_EQ(wxT("Ctrl-Alt-U"), Shortcut(wxT("Upper"))) << "the manager keeps its own form";

    Edit(wxT("Compile"), [](CSetShortcutDlg* dialog, wxTextCtrl* box) {
        EXPECT_EQ(wxT("Ctrl-F7"), box->GetValue());
        // Clear empties the field and OK then accepts the empty text, which is how a shortcut is
        // removed.
        Click(Controls<wxButton>(dialog)[0], wxEVT_BUTTON);  // Clear
        EXPECT_TRUE(box->GetValue().empty());
        Click(Controls<wxButton>(dialog)[1], wxEVT_BUTTON);
    });
    EXPECT_TRUE(Shortcut(wxT("Compile")).empty());
    EXPECT_TRUE(list->GetItemText(Row(wxT("Compile")), 3).empty());

    Edit(wxT("Run"), [](CSetShortcutDlg* dialog, wxTextCtrl* box) {
        box->SetValue(wxT("Ctrl-F9"));
        Click(Controls<wxButton>(dialog)[2], wxEVT_BUTTON);  // Cancel
        if (dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(wxT("Ctrl-F5"), Shortcut(wxT("Run")));

    // Nothing reaches the menus before Apply; Apply saves and installs.
    EXPECT_EQ(wxT("Compile\tCtrl+F7"), MenuLabel(wxT("Build"), wxT("Compile")));
    // The manager already has Compile without a shortcut here, but the menu item loses its
    // accelerator only now. The saved file has Upper's shortcut in the manager's order,
    // Ctrl-Alt-U, not the list's Alt-Ctrl-U.
    page->OnApply();
    EXPECT_EQ(wxT("Compile"), MenuLabel(wxT("Build"), wxT("Compile")));
    EXPECT_NE(std::string::npos, qmtest::ReadFile(CKeyboardShortcutManager::CurrentFilePath()).find("Ctrl-Alt-U"));
}

TEST_F(ShortcutPage, AConflictIsRefusedByTheManagerAndChangesNothing)
{
    qmtest::MessageBoxRecorder boxes;
    Edit(wxT("Run"), [](CSetShortcutDlg* dialog, wxTextCtrl* box) {
        // Ctrl-F7 already belongs to Compile, so giving it to Run makes the conflict.
        wxKeyEvent key = Key(WXK_F7, false, true);
        key.SetEventObject(box);
        box->ProcessWindowEvent(key);
        Click(Controls<wxButton>(dialog)[1], wxEVT_BUTTON);
    });
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_NE(wxString::npos, boxes.Boxes()[0].text.find(wxT("conflict"))) << boxes.Boxes()[0].text;
    EXPECT_EQ(wxT("Ctrl-F5"), Shortcut(wxT("Run")));
    EXPECT_EQ(wxT("Ctrl-F5"), list->GetItemText(Row(wxT("Run")), 3));
}

// Three states of Compile are told apart: the suite's own Ctrl-F7, the user's saved Ctrl-F8, and
// the return to Ctrl-F7 after Defaults, which isn't applied. Removing the page must bring Ctrl-F8
// back in the manager and the menu alike.
TEST_F(ShortcutPage, DefaultsAskFirstAndCancelPutsTheSavedShortcutsBack)
{
    // The user's saved shortcut for Compile.
    wxAcceleratorEntry f8(wxACCEL_CTRL, WXK_F8);
    CKeyboardShortcutManager& manager = CKeyboardShortcutManagerHolder::Instance();
    ASSERT_TRUE(manager.Modify(wxT("Build"), wxT("Compile"), wxT("Builds the file"), &f8, frame));
    page->OnApply();
    // The entry was changed in the manager and not through the page, so the list has to be filled
    // again before its rows are checked.
    page->PopulateListCtrl(manager.Get());
    EXPECT_EQ(wxT("Compile\tCtrl-F8"), MenuLabel(wxT("Build"), wxT("Compile")));

    {
        // The recorder answers No, so the question must appear once and leave both the entry and
        // its row at Ctrl-F8.
        qmtest::MessageBoxRecorder boxes(wxNO);
        Press(page, wxT("Defaults"));
        ASSERT_EQ(1u, boxes.Boxes().size());
        EXPECT_EQ(wxT("This will remove all customized accelerator settings, continue?"), boxes.Boxes()[0].text);
        EXPECT_EQ(wxT("Message"), boxes.Boxes()[0].caption);
        EXPECT_TRUE(boxes.Boxes()[0].style & wxNO_DEFAULT);
        EXPECT_EQ(wxT("Ctrl-F8"), Shortcut(wxT("Compile")));
        EXPECT_EQ(wxT("Ctrl-F8"), list->GetItemText(Row(wxT("Compile")), 3));
    }
    {
        qmtest::MessageBoxRecorder boxes(wxYES);
        Press(page, wxT("Defaults"));
        EXPECT_EQ(wxT("Ctrl-F7"), Shortcut(wxT("Compile")));
        EXPECT_EQ(wxT("Ctrl-F7"), list->GetItemText(Row(wxT("Compile")), 3));
        EXPECT_EQ(wxT("Compile\tCtrl-F7"), MenuLabel(wxT("Build"), wxT("Compile"))) << "the menus change at once";
    }
    // Cancel: the page goes with the dialog, without Apply.
    page->Destroy();
    // Destroy deletes a child window at once, and the list and the filter go with the page, so
    // none of the three may be used from here on. TearDown needs only the host and the frame.
    page = nullptr;
    EXPECT_EQ(wxT("Ctrl-F8"), Shortcut(wxT("Compile")));
    EXPECT_EQ(wxT("Compile\tCtrl-F8"), MenuLabel(wxT("Build"), wxT("Compile")));
}
