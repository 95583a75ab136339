// The Browse Local Symbols dialog driven inside its modal loop, over two
// recording browse extensions of which only the first may be asked; and the
// Symbol Types dialog it opens.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "WorkspaceTestSupport.h"
#include "support/RealInput.h"
#include "support/TestSupport.h"
#include "workspace/BrowseSymbolsDlg.h"
#include "workspace/SymbolNameListCtrl.h"
#include "workspace/SymbolTypesDlg.h"

namespace
{
// The entries are picked for the cases below: "count" has no id, "open" also occurs inside
// "Reopen", only "close" and "count" contain a "c", and the function type comes back after a
// variable, so its two runs do not touch.
const char* const kSymbols = "ws.browse = '<symbols>"
                             "<symbol id=\"3\" name=\"open\" type=\"function\"/>"
                             "<symbol id=\"4\" name=\"close\" type=\"function\"/>"
                             "<symbol name=\"count\" type=\"variable\"/>"
                             "<symbol id=\"6\" name=\"Reopen\" type=\"function\"/>"
                             "</symbols>'";

// The record of calls and the plugin log outlive a test, so both are emptied before each one.
// Opening the dialog adds a call of its own; a test that checks what a button does resets the
// calls again after Open().
class BrowseSymbols : public testing::Test
{
protected:
    void SetUp() override
    {
        wstest::ResetCalls();
        wstest::ClearPluginsLog();
    }

    // The constructor already asks the extension for its symbols, before any modal loop runs, so
    // ws.browse has to be set before this is called.
    std::unique_ptr<CBrowseSymbolsDlg> Open()
    {
        return std::make_unique<CBrowseSymbolsDlg>(nullptr, wxID_ANY, wxT("Browse Local Symbols"), wxDefaultPosition,
                                                   wxSize(538, 461));
    }
};

// Hands the list the event that a double click or Enter on a row would give it, and returns once
// it is handled. It does not select the row; the caller does that first.
void Activate(CBrowseSymbolsDlg& dialog, long row)
{
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, dialog.GetList()->GetId());
    activated.SetEventObject(dialog.GetList());
    activated.m_itemIndex = row;
    dialog.GetList()->GetEventHandler()->ProcessEvent(activated);
}
}

TEST_F(BrowseSymbols, OnlyTheFirstExtensionIsAskedAtEveryPoint)
{
    wstest::Lua(kSymbols);
    auto dialog = Open();
    EXPECT_EQ("first.init", wstest::Calls());
    EXPECT_EQ(wxT("Symbols: 4"), dialog->GetCountLabel()->GetLabel());
    EXPECT_EQ((std::vector<wxString>{wxT("open"), wxT("close"), wxT("count"), wxT("Reopen")}),
              wstest::Rows(dialog->GetList()));
    // Nothing has selected a row yet: the dialog itself starts on the first one.
    EXPECT_EQ(0, wstest::SelectedRow(dialog->GetList()));

    wstest::ResetCalls();
    // One modal run covers two buttons, as the info button leaves the dialog open and the
    // reference button closes it with wxID_OK. Row 2 is "count", the entry without an id.
    const int result = wstest::DriveModal(*dialog, [&] {
        dialog->GetList()->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        wstest::Click(dialog->GetInfoButton());
        EXPECT_TRUE(dialog->IsModal());
        wstest::Click(dialog->GetReferenceButton());
    });
    EXPECT_EQ(wxID_OK, result);
    // The missing id is handed over as -1.
    EXPECT_EQ("first.view:-1,first.lookup:-1", wstest::Calls());

    wstest::ResetCalls();
    // The same dialog object is run a second time, with its rows still in place. Row 1 is "close",
    // so the OK button has to jump to id 4.
    EXPECT_EQ(wxID_OK, wstest::DriveModal(*dialog, [&] {
                  dialog->GetList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                  wstest::Click(static_cast<wxButton*>(dialog->FindWindow(wxID_OK)));
              }));
    EXPECT_EQ("first.jump:4", wstest::Calls());

    wstest::ResetCalls();
    EXPECT_EQ(wxID_OK, wstest::DriveModal(*dialog, [&] {
                  dialog->GetList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                  // Activating a row ends the dialog just as the OK button does, here with id 3
                  // from row 0.
                  Activate(*dialog, 0);
              }));
    EXPECT_EQ("first.jump:3", wstest::Calls());

    wstest::ResetCalls();
    EXPECT_EQ(wxID_CANCEL, wstest::DriveModal(*dialog, [&] {
                  wstest::Click(static_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL)));
              }));
    // Cancelling reaches no extension, although a row is still selected from the run before.
    EXPECT_EQ("", wstest::Calls());
}

TEST_F(BrowseSymbols, TheFilterNarrowsTheRowsAndAnEmptyResultCallsNobody)
{
    wstest::Lua(kSymbols);
    auto dialog = Open();
    // SetValue sends a text event, where ChangeValue would not, so the rows are narrowed by the
    // time it returns. The text may stand anywhere in a name: "Reopen" stays for its last four
    // letters.
    dialog->GetFilter()->SetValue(wxT("open"));
    EXPECT_EQ((std::vector<wxString>{wxT("open"), wxT("Reopen")}), wstest::Rows(dialog->GetList()));
    dialog->GetFilter()->SetValue(wxT("zzz"));
    EXPECT_TRUE(wstest::Rows(dialog->GetList()).empty());
    // The label counts the entries read, not the rows shown.
    EXPECT_EQ(wxT("Symbols: 4"), dialog->GetCountLabel()->GetLabel());

    wstest::ResetCalls();
    // With no row to act on, the info button leaves the dialog open and OK still closes it with
    // wxID_OK, but neither calls the extension.
    EXPECT_EQ(wxID_OK, wstest::DriveModal(*dialog, [&] {
                  wstest::Click(dialog->GetInfoButton());
                  EXPECT_TRUE(dialog->IsModal());
                  wstest::Click(static_cast<wxButton*>(dialog->FindWindow(wxID_OK)));
              }));
    EXPECT_EQ("", wstest::Calls());
}

TEST_F(BrowseSymbols, AnInitAnswerThatIsNoStringIsLoggedAndLeavesTheListEmpty)
{
    wstest::Lua("ws.browse = 42");
    auto dialog = Open();
    EXPECT_EQ("first.init", wstest::Calls());
    EXPECT_EQ(0, dialog->GetList()->GetItemCount());
    // The label stays without a number here, unlike the "Symbols: 0" of an answer that was a
    // string but could not be read.
    EXPECT_EQ(wxT("Symbols: "), dialog->GetCountLabel()->GetLabel());
    EXPECT_NE(wxString::npos, wstest::PluginsLog().find(wxT("browse_first")));
}

TEST_F(BrowseSymbols, ATooDeepAnswerLeavesTheListEmptyAndIsNamedInTheLog)
{
    // The symbol "a" comes before the 5000 open elements, yet it is not listed either: a text that
    // is nested too deeply gives no rows at all, not the ones read up to that point.
    wstest::Lua("ws.browse = '<s><symbol id=\"1\" name=\"a\"/>' .. string.rep('<x>', 5000)");
    auto dialog = Open();
    EXPECT_EQ(0, dialog->GetList()->GetItemCount());
    EXPECT_EQ(wxT("Symbols: 0"), dialog->GetCountLabel()->GetLabel());
    EXPECT_NE(wxString::npos,
              wstest::PluginsLog().find(wxT("Browse Local Symbols: the XML text is nested too deeply")));
}

TEST_F(BrowseSymbols, ARealEnterInTheFilterPressesJump)
{
    notebooktest::RealInput input;
    ASSERT_TRUE(input.IsOk());
    wstest::Lua(kSymbols);
    auto dialog = Open();
    wstest::ResetCalls();
    // A failed ASSERT inside the lambda leaves only the lambda, not the test. The flag tells the
    // test whether the steps got as far as the Enter key.
    bool typed = false;
    const int result = wstest::DriveModal(*dialog, [&] {
        wxTextCtrl* filter = dialog->GetFilter();
        // The pointer is moved to a place on the screen, so the filter has to be shown there
        // first.
        ASSERT_TRUE(qmtest::PumpUntil([filter] { return filter->IsShownOnScreen(); }));
        qmtest::PumpPending();
        filter->SetFocus();
        input.MoveTo(filter, wxPoint(10, filter->GetSize().y / 2));
        input.Button(notebooktest::RealInput::Left, true);
        input.Button(notebooktest::RealInput::Left, false);
        // Real keys go to the window with the focus, and the click takes effect only as events are
        // handled; a key sent too early could miss the filter.
        ASSERT_TRUE(qmtest::PumpUntil([filter] { return wxWindow::FindFocus() == filter; }));
        input.Tap('c');
        // Enter must meet the narrowed list. "c" keeps "close" and "count", so the first row is
        // "close" with id 4; in the full list the first row is "open" with id 3.
        ASSERT_TRUE(qmtest::PumpUntil([filter] { return filter->GetValue() == wxT("c"); }));
        typed = true;
        input.Tap(WXK_RETURN);
    });
    EXPECT_TRUE(typed);
    EXPECT_EQ(wxID_OK, result);
    EXPECT_EQ("first.jump:4", wstest::Calls());
}

TEST_F(BrowseSymbols, SymbolTypesListsTheTypesWithNeighboursCollapsed)
{
    wstest::Lua(kSymbols);
    auto dialog = Open();
    std::vector<wxString> listed;
    wstest::DriveModal(*dialog, [&] {
        // Queued before the click, because the click opens Symbol Types in a modal loop of its own
        // and returns only when that ends. The queued steps run inside that inner loop, read the
        // list and close it.
        dialog->CallAfter([&] {
            CSymbolTypesDlg* types = wstest::FindDialog<CSymbolTypesDlg>();
            ASSERT_NE(nullptr, types);
            EXPECT_EQ(wxT("Symbol Types"), types->GetTitle());
            for (unsigned i = 0; i < types->GetListBox()->GetCount(); ++i)
                listed.push_back(types->GetListBox()->GetString(i));
            wstest::Click(static_cast<wxButton*>(types->FindWindow(wxID_OK)));
        });
        wstest::Click(dialog->GetSymbolTypesButton());
        dialog->EndModal(wxID_CANCEL);
    });
    // Four symbols give three lines: the functions "open" and "close" are neighbours and become
    // one, while "Reopen" comes after the variable and is listed again.
    EXPECT_EQ((std::vector<wxString>{wxT("function"), wxT("variable"), wxT("function")}), listed);
}

// The dialog shows the types it is given, unsorted and with repeats, so any collapsing has to be
// done before they are passed in.
TEST(SymbolTypes, ListsEveryTypeAsGivenAndOkCloses)
{
    const std::vector<wxString> types{wxT("b"), wxT("a"), wxT("b")};
    CSymbolTypesDlg dialog(nullptr, types, wxID_ANY, wxT("Symbol Types"), wxDefaultPosition, wxSize(338, 378));
    EXPECT_EQ((std::vector<wxString>{wxT("b"), wxT("a"), wxT("b")}),
              (std::vector<wxString>{dialog.GetListBox()->GetString(0), dialog.GetListBox()->GetString(1),
                                     dialog.GetListBox()->GetString(2)}));
    EXPECT_EQ(wxID_OK, wstest::DriveModal(dialog, [&] {
                  wstest::Click(static_cast<wxButton*>(dialog.FindWindow(wxID_OK)));
              }));

    const std::vector<wxString> none;
    CSymbolTypesDlg empty(nullptr, none, wxID_ANY, wxT("Symbol Types"));
    EXPECT_EQ(0u, empty.GetListBox()->GetCount());
}

TEST_F(BrowseSymbols, Screenshot)
{
    wstest::Lua(kSymbols);
    auto dialog = Open();
    dialog->Move(120, 80);
    wstest::DriveModal(*dialog, [&] {
        // The picture is taken from the screen, so the dialog has to be there first.
        ASSERT_TRUE(qmtest::PumpUntil([&] { return dialog->IsShownOnScreen(); }));
        wstest::SaveScreenshot(dialog.get(), wxT("browse-local-symbols.png"));
        dialog->EndModal(wxID_CANCEL);
    });
}
