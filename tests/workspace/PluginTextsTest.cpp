// Every kind of text a plugin hands over (plain, UTF-8, Latin-1 bytes, a lone
// continuation byte, control characters), through the views' Lua classes: a
// row shows something on one line, and what comes back to plugins is the
// very bytes they gave.
#include <gtest/gtest.h>
#include <functional>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include "WorkspaceTestSupport.h"
#include "editor/EditorManager.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"
#include "support/PluginTexts.h"
#include "support/TestSupport.h"
#include "workspace/BrowseSymbolsDlg.h"
#include "workspace/RelationView.h"
#include "workspace/SnippetView.h"
#include "workspace/SymbolInfoDlg.h"
#include "workspace/SymbolListCtrl.h"
#include "workspace/SymbolNameListCtrl.h"
#include "workspace/SymbolView.h"

using qmtest::LuaQuoted;
using qmtest::PluginTexts;
using qmtest::ShowsOnOneLine;

namespace
{
// Checks only that a row has something readable on one line. The text shown may differ from the
// plugin's bytes; that those survive is checked through the calls that come back.
void ExpectShown(const wxString& shown)
{
    EXPECT_FALSE(shown.empty());
    EXPECT_TRUE(ShowsOnOneLine(shown)) << qmtest::Narrow(shown);
}

// An outline or browse text with one element per plugin text as its name.
std::string NamedElements(const char* root, const char* element)
{
    // Ids and lines count from 1 in the order of PluginTexts(). The bytes go into the attributes
    // as they are, with no escaping, so the reader of the XML meets them raw.
    std::string xml = std::string("<") + root + ">";
    int id = 0;
    for (const auto& text : PluginTexts())
    {
        const std::string number = std::to_string(++id);
        xml += std::string("<") + element + " id=\"" + number + "\" line=\"" + number + "\" name=\"" + text.bytes +
               "\" type=\"" + text.bytes + "\"/>";
    }
    return xml + "</" + root + ">";
}

// Selects the row and then sends the activation straight to the list, so the handler finds the
// selection and the event agreeing on the row.
void ActivateSelectedSnippet(CSnippetView* view, long row)
{
    wxListCtrl* list = view->GetList();
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activated.SetEventObject(list);
    activated.m_itemIndex = row;
    list->GetEventHandler()->ProcessEvent(activated);
}

// Reads only the newest entry, so the loops below can check one row after another without clearing
// the calls in between.
std::string LastCall()
{
    return wstest::LuaText("ws.calls[#ws.calls]");
}
}

TEST(PluginTexts, SnippetRowsShowEachTextAndHandBackItsBytes)
{
    wstest::ResetCalls();
    CSnippetView* view = CGlobalWindows::GetSnippetView();
    wxListCtrl* list = view->GetList();
    // The view is shared by the whole program, so it is emptied before the test counts rows and
    // again at its end.
    wstest::Lua("Quillmere.CGW.GetSnippetView():ClearSnippet()");
    // The second text is the first with "!" added, so a mix-up of the two would show: for "abc"
    // the call has to read "activated:abc=abc!".
    for (const auto& text : PluginTexts())
        wstest::Lua("Quillmere.CGW.GetSnippetView():AddSnippet(" + LuaQuoted(text.bytes) + ", " +
                    LuaQuoted(text.bytes + "!") + ")");
    ASSERT_EQ(static_cast<int>(PluginTexts().size()), list->GetItemCount());
    for (size_t row = 0; row < PluginTexts().size(); ++row)
    {
        const std::string& bytes = PluginTexts()[row].bytes;
        SCOPED_TRACE(PluginTexts()[row].kind);
        ExpectShown(list->GetItemText(static_cast<long>(row), 0));
        ExpectShown(list->GetItemText(static_cast<long>(row), 1));
        ActivateSelectedSnippet(view, static_cast<long>(row));
        EXPECT_EQ("activated:" + bytes + "=" + bytes + "!", LastCall());
    }

    // Latin-1 and the lone byte are two abbreviations: the lone byte's row goes.
    wstest::Lua("Quillmere.CGW.GetSnippetView():RemoveSnippet(" + LuaQuoted("a\x80z") + ")");
    std::vector<std::string> left;
    for (const auto& text : PluginTexts())
        if (text.bytes != "a\x80z")
            left.push_back(text.bytes);
    // Exactly one row may go. If the bytes were compared after a conversion that maps several of
    // them to the same character, more rows could vanish or the wrong one.
    ASSERT_EQ(static_cast<int>(left.size()), list->GetItemCount());
    // The rows moved up after the removal, so activating each one shows that a row still leads to
    // its own snippet and not to the one that stood there before.
    for (size_t row = 0; row < left.size(); ++row)
    {
        ActivateSelectedSnippet(view, static_cast<long>(row));
        EXPECT_EQ("activated:" + left[row] + "=" + left[row] + "!", LastCall());
    }
    wstest::Lua("Quillmere.CGW.GetSnippetView():ClearSnippet()");
}

TEST(PluginTexts, RelationNodesShowEachTextAndHitsHandBackTheirBytes)
{
    CRelationView* view = CGlobalWindows::GetRelationView();
    ASSERT_NE(nullptr, view);
    wxTreeCtrl* tree = view->GetTree();
    // The view can be filled by one Add per hit or by a single XML text given to Display. Both
    // must give the same nodes and the same calls, so one set of checks serves both.
    for (bool fromXml : {false, true})
    {
        SCOPED_TRACE(fromXml ? "Display" : "Add");
        wstest::ResetCalls();
        wstest::Lua("Quillmere.CGW.GetRelationView():Clear()");
        std::string xml = "<r path=\"/src\">";
        // Each text gets its own line number, from 1 up, which later tells which text a node
        // belongs to.
        int line = 1;
        for (const auto& text : PluginTexts())
        {
            const std::string path = "/src/" + text.bytes + ".c";
            if (fromXml)
                xml += "<item path=\"" + path + "\" line=\"" + std::to_string(line++) + "\" symbol=\"" + text.bytes +
                       "\" text=\"" + text.bytes + "\"/>";
            else
                wstest::Lua("Quillmere.CGW.GetRelationView():Add('/src', " + LuaQuoted(path) + ", " +
                            LuaQuoted(text.bytes) + ", " + std::to_string(line++) + ", " + LuaQuoted(text.bytes) +
                            ")");
        }
        if (fromXml)
            wstest::Lua("Quillmere.CGW.GetRelationView():Display(" + LuaQuoted(xml + "</r>") + ")");

        // One file node per path: paths that differ in a byte are two files.
        ASSERT_EQ(PluginTexts().size(), tree->GetChildrenCount(tree->GetRootItem(), false));
        wxTreeItemIdValue files;
        line = 1;
        for (wxTreeItemId file = tree->GetFirstChild(tree->GetRootItem(), files); file.IsOk();
             file = tree->GetNextChild(tree->GetRootItem(), files), ++line)
        {
            const std::string& bytes = PluginTexts()[static_cast<size_t>(line - 1)].bytes;
            SCOPED_TRACE(PluginTexts()[static_cast<size_t>(line - 1)].kind);
            ExpectShown(tree->GetItemText(file));
            wxTreeItemIdValue hits;
            // Each path was given one hit, so the first child is the one to check.
            const wxTreeItemId hit = tree->GetFirstChild(file, hits);
            ASSERT_TRUE(hit.IsOk());
            ExpectShown(tree->GetItemText(hit));
            // The event names the hit itself, so the node need not be selected first.
            wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, tree, hit);
            tree->GetEventHandler()->ProcessEvent(activated);
            // The path, the symbol and the text all have to come back byte for byte, though the
            // labels checked above may show them differently.
            EXPECT_EQ("hit:/src/" + bytes + ".c|number|" + std::to_string(line) + "|" + bytes + "|" + bytes,
                      LastCall());
        }
    }
    wstest::Lua("Quillmere.CGW.GetRelationView():Clear()");
}

TEST(PluginTexts, SymbolRowsShowEachName)
{
    // The outline goes in through the Lua call, as a plugin would give it, and replaces what the
    // shared view held: the row count below allows for no others.
    wstest::Lua("Quillmere.CGW.GetSymbolView():Update(" + LuaQuoted(NamedElements("outline", "function")) + ")");
    const std::vector<wxString> rows = wstest::Rows(CGlobalWindows::GetSymbolView()->GetList());
    ASSERT_EQ(PluginTexts().size(), rows.size());
    for (const wxString& row : rows)
        ExpectShown(row);
}

TEST(PluginTexts, LocalSymbolRowsShowEachName)
{
    wstest::ResetCalls();
    // Has to come before the dialog is made, since its constructor asks for the symbols. No modal
    // loop is needed to read the rows.
    wstest::Lua("ws.browse = " + LuaQuoted(NamedElements("symbols", "symbol")));
    CBrowseSymbolsDlg dialog(nullptr, wxID_ANY, wxT("Browse Local Symbols"), wxDefaultPosition, wxSize(538, 461));
    const std::vector<wxString> rows = wstest::Rows(dialog.GetList());
    ASSERT_EQ(PluginTexts().size(), rows.size());
    for (const wxString& row : rows)
        ExpectShown(row);
}

// The file is there under a name of each kind: the dialog finds it, shows
// where it is and previews it; the detail goes back to the plugin as given.
TEST(PluginTexts, SymbolInformationShowsEachFileAndHandsBackTheDetail)
{
    const std::string folder = qmtest::Narrow(qmtest::MakeTempDir(wxT("texts")));
    for (const auto& text : PluginTexts())
    {
        SCOPED_TRACE(text.kind);
        const std::string path = folder + "/" + text.bytes + ".lua";
        ASSERT_TRUE(qmtest::WriteFileAt(path, "local a\nlocal b\n"));
        wstest::ResetCalls();
        // Without this flag a dialog that never opened would pass unnoticed, as the checks inside
        // the lambda would not run.
        bool driven = false;
        // Queued first, because the Lua call below does not return while the dialog is open; the
        // steps run in the dialog's modal loop and have to close it. The references stay valid, as
        // this round of the loop waits in that call.
        wxTheApp->CallAfter([&] {
            CSymbolInfoDlg* dialog = wstest::FindDialog<CSymbolInfoDlg>();
            ASSERT_NE(nullptr, dialog);
            driven = true;
            EXPECT_FALSE(dialog->GetDetailLabel()->GetLabelText().empty());
            const wxString location = dialog->GetLocationLabel()->GetLabelText();
            ExpectShown(location);
            EXPECT_TRUE(location.EndsWith(wxT(" at line 2"))) << qmtest::Narrow(location);
            EXPECT_EQ(wxT("local b\n"), dialog->GetPreview()->GetSelectedText());
            // Sends the detail back to the plugin, which is the call checked after the dialog has
            // gone.
            wstest::Click(dialog->GetReferenceButton());
            // EndModal may only be called on a dialog that is still modal, and the click may have
            // ended it already.
            if (dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        });
        // The detail and the path carry the same odd bytes by separate ways: the path has to open
        // the file, the detail has to come back in the lookup.
        wstest::Lua("Quillmere.ShowSymbolInfoDialog(" + LuaQuoted(text.bytes) + ", " + LuaQuoted(path) + ", 2)");
        EXPECT_TRUE(driven);
        EXPECT_EQ("first.lookup:" + text.bytes, LastCall());
    }
}
