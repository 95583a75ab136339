// The regular-expression list of the symbol-parser page and the dialog in
// which one pair is typed, driven through their buttons.
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "SettingsTestSupport.h"
#include "settings/RegexDlg.h"
#include "settings/SymbolParserRegexPage.h"
#include "support/TestSupport.h"

using namespace settingstest;

namespace
{
using Pairs = std::vector<CSymbolParserRegexPage::Pair>;

// The page sits on a plain frame here, without the main frame or a seeded store. Tests fill it
// with Add or through its buttons and read it back with Rows.
class RegexList : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("Regex list test"), wxDefaultPosition, wxSize(500, 300));
        page = new CSymbolParserRegexPage(frame, wxT("Symbol Parser"));
        frame->Show();
    }
    void TearDown() override
    {
        // Destroying a top-level window only queues its deletion, so events are pumped for it to
        // happen before the next test.
        frame->Destroy();
        qmtest::PumpPending();
    }

    Pairs Rows() const
    {
        // The stale pair shows that Get replaces what the vector held: if it appended, even an
        // empty list would come back with one row.
        Pairs pairs{{wxT("stale"), wxT("stale")}};
        page->Get(pairs);
        return pairs;
    }
    wxListCtrl* List() const { return Controls<wxListCtrl>(page)[0]; }
    // Changes nothing but the selected state of the row, and does not ask the list to drop another
    // selection.
    void SelectRow(long row) const { List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); }

    // Presses the page's button; `inDialog` runs in the dialog's modal loop
    // (with the dialog shown) and must end it. Returns whether a dialog showed.
    bool Press(const wxString& label, const std::function<void(CRegexDlg*)>& inDialog = nullptr)
    {
        // The call stays pending when no dialog shows, and is flushed below.
        auto shown = std::make_shared<bool>(false);
        if (inDialog)
        {
            // Queued before the click because the click does not return while the dialog is open;
            // the modal loop is what runs this. The flag is held by shared pointer and copied in,
            // so the call does not depend on this function's stack.
            wxTheApp->CallAfter([shown, inDialog] {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* dialog = dynamic_cast<CRegexDlg*>(window); dialog && dialog->IsModal())
                    {
                        *shown = true;
                        // The callback must end the dialog, or the click below would never return.
                        inDialog(dialog);
                        return;
                    }
            });
        }
        // GetLabelText leaves out mnemonic marks, so labels are given without them. A label that
        // matches no button presses nothing, and the result is then false.
        for (wxButton* button : Controls<wxButton>(page))
            if (button->GetLabelText() == label)
                Click(button, wxEVT_BUTTON);
        // Without a dialog the queued call runs here, finds no modal one and leaves the flag
        // false, instead of lingering until a later Press.
        qmtest::PumpPending();
        return *shown;
    }

    static wxComboBox* TypeBox(CRegexDlg* dialog) { return Controls<wxComboBox>(dialog)[0]; }
    // The regex box is known by being multi-line; null comes back if the dialog has no such box.
    static wxTextCtrl* RegexBox(CRegexDlg* dialog)
    {
        for (wxTextCtrl* text : Controls<wxTextCtrl>(dialog))
            if (text->IsMultiLine())
                return text;
        return nullptr;
    }
    static void PressIn(CRegexDlg* dialog, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(dialog->FindWindow(id));
        // Sent through the button, so that its own handlers run first and the event then travels
        // up to the dialog like a real click. The id must belong to a window in the dialog.
        dialog->FindWindow(id)->ProcessWindowEvent(click);
    }

    wxFrame* frame = nullptr;
    CSymbolParserRegexPage* page = nullptr;
};
}

TEST_F(RegexList, RowsComeBackInOrderAndClearEmptiesThem)
{
    EXPECT_EQ(Pairs{}, Rows());
    page->Add(wxT("function"), wxT("^f"));
    page->Add(wxT(""), wxT(""));
    page->Add(wxT("class"), wxT("^c"));
    // A pair of two empty strings is a row like any other and keeps its place.
    EXPECT_EQ((Pairs{{wxT("function"), wxT("^f")}, {wxT(""), wxT("")}, {wxT("class"), wxT("^c")}}), Rows());
    EXPECT_EQ(wxT("Type"), [this] {
        wxListItem column;
        // GetColumn fills in only what the mask asks for, so without this the title would stay
        // empty.
        column.SetMask(wxLIST_MASK_TEXT);
        List()->GetColumn(0, column);
        return column.GetText();
    }());
    EXPECT_EQ(300, List()->GetColumnWidth(1));
    page->Clear();
    EXPECT_EQ(Pairs{}, Rows());
}

TEST_F(RegexList, AddAcceptsEmptyBoxesAndFreeTypes)
{
    EXPECT_TRUE(Press(wxT("Add"), [](CRegexDlg* dialog) {
        EXPECT_EQ(wxT("Input Regular Express"), dialog->GetTitle());
        EXPECT_EQ(wxT(""), TypeBox(dialog)->GetValue());
        // Add opens the dialog without types to pick from, so the type has to be typed.
        EXPECT_EQ(0u, TypeBox(dialog)->GetCount()) << "no choices";
        PressIn(dialog, wxID_OK);
    }));
    EXPECT_EQ((Pairs{{wxT(""), wxT("")}}), Rows());

    EXPECT_TRUE(Press(wxT("Add"), [](CRegexDlg* dialog) {
        TypeBox(dialog)->SetValue(wxT("my own kind"));
        // The open bracket makes this an invalid expression, which the dialog takes all the same.
        RegexBox(dialog)->SetValue(wxT("^(unclosed"));
        PressIn(dialog, wxID_OK);
    }));
    EXPECT_EQ((Pairs{{wxT(""), wxT("")}, {wxT("my own kind"), wxT("^(unclosed")}}), Rows()) << "nothing is checked";

    EXPECT_TRUE(Press(wxT("Add"), [](CRegexDlg* dialog) {
        TypeBox(dialog)->SetValue(wxT("dropped"));
        PressIn(dialog, wxID_CANCEL);
    }));
    EXPECT_EQ(2u, Rows().size());
}

TEST_F(RegexList, ModifyAndRemoveActOnTheSelectedRowOnly)
{
    // The list is still empty here; next it has rows but none selected. The callbacks cancel, so a
    // dialog shown by mistake fails the check instead of hanging the test.
    EXPECT_FALSE(Press(wxT("Modify"), [](CRegexDlg* dialog) { PressIn(dialog, wxID_CANCEL); }));
    page->Add(wxT("a"), wxT("1"));
    page->Add(wxT("b"), wxT("2"));
    EXPECT_FALSE(Press(wxT("Modify"), [](CRegexDlg* dialog) { PressIn(dialog, wxID_CANCEL); }))
        << "no row selected, no dialog";
    Press(wxT("Remove"));
    EXPECT_EQ(2u, Rows().size());

    SelectRow(1);
    EXPECT_TRUE(Press(wxT("Modify"), [](CRegexDlg* dialog) {
        EXPECT_EQ(wxT("b"), TypeBox(dialog)->GetValue());
        EXPECT_EQ(wxT("2"), RegexBox(dialog)->GetValue());
        TypeBox(dialog)->SetValue(wxT("changed"));
        PressIn(dialog, wxID_CANCEL);
    }));
    EXPECT_EQ((Pairs{{wxT("a"), wxT("1")}, {wxT("b"), wxT("2")}}), Rows()) << "Cancel keeps the row";

    // The row is still selected after the cancelled dialog, so Modify works again without a new
    // SelectRow.
    EXPECT_TRUE(Press(wxT("Modify"), [](CRegexDlg* dialog) {
        TypeBox(dialog)->SetValue(wxT("B"));
        RegexBox(dialog)->SetValue(wxT("two"));
        PressIn(dialog, wxID_OK);
    }));
    EXPECT_EQ((Pairs{{wxT("a"), wxT("1")}, {wxT("B"), wxT("two")}}), Rows());

    SelectRow(0);
    Press(wxT("Remove"));
    EXPECT_EQ((Pairs{{wxT("B"), wxT("two")}}), Rows());
}

TEST_F(RegexList, TheDialogOffersTypesAndConfirmsOnlyOnOK)
{
    CRegexDlg dialog(frame, wxID_ANY, wxT("Input Regular Express"), wxDefaultPosition, wxSize(363, 230));
    dialog.Initialize(std::vector<wxString>{wxT("function"), wxT("class")}, wxT("^x"));
    EXPECT_EQ(2u, TypeBox(&dialog)->GetCount());
    EXPECT_EQ(wxT("^x"), RegexBox(&dialog)->GetValue());
    // Queued before ShowModal, which blocks; its loop runs the call. Capturing by reference is
    // fine, as the dialog outlives both calls.
    wxTheApp->CallAfter([&] {
        TypeBox(&dialog)->SetValue(wxT("class"));
        PressIn(&dialog, wxID_CANCEL);
    });
    EXPECT_EQ(wxID_CANCEL, dialog.ShowModal());
    EXPECT_EQ(wxT(""), dialog.GetType()) << "only OK confirms";
    // Nothing is typed this time: the box still holds "class" from the cancelled showing, and OK
    // is what makes it the dialog's result.
    wxTheApp->CallAfter([&] {
        Screenshot(&dialog, wxT("settings-regex-dialog.png"));
        PressIn(&dialog, wxID_OK);
    });
    EXPECT_EQ(wxID_OK, dialog.ShowModal());
    EXPECT_EQ(wxT("class"), dialog.GetType());
    EXPECT_EQ(wxT("^x"), dialog.GetRegex());
}
