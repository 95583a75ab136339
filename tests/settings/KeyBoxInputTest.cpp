// Enter and Tab typed on the real keyboard reach the key capture box as
// keys instead of pressing a button or moving the focus.
#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "support/RealInput.h"
#include "support/WindowManager.h"
#include "SettingsTestSupport.h"
#include "settings/SetShortcutDlg.h"
#include "support/TestSupport.h"

TEST(KeyBox, EnterAndTabAreCapturedAsKeys)
{
    notebooktest::RealInput input;
    ASSERT_TRUE(input.IsOk());
    auto* dialog = new CSetShortcutDlg(nullptr, wxID_ANY, wxT("Set New Key Accelerator:"), wxDefaultPosition,
                                       wxSize(516, 187));
    dialog->Initialize(wxT("Build"), wxT("Compile"), wxT("Ctrl-F7"));
    dialog->Show();
    wxTextCtrl* box = settingstest::Controls<wxTextCtrl>(dialog)[0];
    ASSERT_TRUE(qmtest::PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    input.MoveTo(box, wxPoint(5, 5));
    dialog->Raise();
    box->SetFocus();
    ASSERT_TRUE(qmtest::PumpUntil([&] { return wxWindow::FindFocus() == box; }));

    const std::pair<int, const wxChar*> keys[] = {{WXK_RETURN, wxT("ENTER")}, {WXK_TAB, wxT("TAB")}};
    for (const auto& key : keys)
    {
        SCOPED_TRACE(key.second);
        input.Key(key.first, true);
        input.Key(key.first, false);
        EXPECT_TRUE(qmtest::PumpUntil([&] { return box->GetValue() == key.second; }))
            << box->GetValue();
        EXPECT_EQ(box, wxWindow::FindFocus());
        EXPECT_TRUE(dialog->IsShown());
    }
    dialog->Destroy();
    qmtest::PumpPending();
}

// The key dialog opens at the size the settings page gives it; whatever the
// theme's controls need, every line shows whole, the action's first.
TEST(KeyBox, EveryLineShowsWholeAtTheSizeThePageGives)
{
    const auto check = [](const notebooktest::WindowManager* manager) {
        auto* dialog = new CSetShortcutDlg(nullptr, wxID_ANY, wxT("Set New Key Accelerator:"), wxDefaultPosition,
                                           wxSize(516, 187));
        dialog->Initialize(wxT("File"), wxT("Close All"), wxEmptyString);
        dialog->Show();
        ASSERT_TRUE(qmtest::PumpUntil([&] { return dialog->IsShownOnScreen(); }));
        // Under a window manager the dialog is laid out for good once the
        // manager has framed and shown it, decorations and all.
        if (manager)
            manager->Activate(dialog->GetTitle());
        qmtest::PumpPending();
        const wxRect client(wxPoint(0, 0), dialog->GetClientSize());
        for (wxWindow* control : qmtest::Controls<wxWindow>(dialog))
        {
            const wxString name =
                control->GetLabel().empty() ? wxString(control->GetClassInfo()->GetClassName()) : control->GetLabel();
            SCOPED_TRACE(std::string(name.utf8_str()));
            const wxRect rect(dialog->ScreenToClient(control->GetScreenPosition()), control->GetSize());
            EXPECT_TRUE(client.Contains(rect)) << "at " << rect.y << ", height " << rect.height << " in "
                                               << client.height;
            EXPECT_GE(rect.height, control->GetBestSize().y);
        }
        dialog->Destroy();
        qmtest::PumpPending();
    };
    {
        SCOPED_TRACE("on a bare display");
        check(nullptr);
    }
    notebooktest::WindowManager manager;
    if (!manager.Running())
        GTEST_SKIP() << "openbox is not installed";
    SCOPED_TRACE("under a window manager");
    check(&manager);
}
