// The symbol view in a window of its own (and the frame's own view where the
// frame drives it): reselection, orders, images, the filter with real keys,
// activation.
#include <gtest/gtest.h>
#include <memory>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "WorkspaceTestSupport.h"
#include "editor/EditorManager.h"
#include "support/RealInput.h"
#include "panes/TextCtrl.h"
#include "platform/wxFlatNotebook.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"
#include "workspace/SnippetView.h"
#include "workspace/SymbolListCtrl.h"
#include "workspace/SymbolView.h"

namespace
{
// Feeds XML outlines to a CSymbolView and checks the rows, selection, order, images and activation
// calls that follow. Update replaces the entries, and the sort tools and the filter then decide
// which rows the list shows and in what order. The fixture's tests use a view in its own frame,
// with real keys for the filter and direct events elsewhere. The SymbolViewInFrame tests use the
// main frame's views instead, where opening and switching editors triggers the refill. The Lua
// tables ws and symbol_first are shared by the tests, so whatever a test changes there it puts
// back or clears.
const char* const kOutline = "<outline>"
                             "<function name=\"grab\" line=\"30\" local=\"1\"/>"
                             "<class name=\"Abyss\" line=\"10\" local=\"3\">"
                             "  <function name=\"cabin\" line=\"20\" local=\"0\"/>"
                             "</class>"
                             "</outline>";

// Rows and Selected read the list as the user sees it, while Tool and Select act on the controls
// without the pointer.
class SymbolView : public wstest::ViewInFrame<CSymbolView>
{
protected:
    SymbolView() : ViewInFrame(wxT("Symbol"), wxPoint(40, 40), wxSize(320, 420)) {}

    std::vector<wxString> Rows() { return wstest::Rows(m_view->GetList()); }
    wxString Selected()
    {
        const long row = wstest::SelectedRow(m_view->GetList());
        return row < 0 ? wxString(wxT("(none)")) : m_view->GetList()->GetItemText(row);
    }
    // Sends the tool's command straight to the toolbar's handler, so no pointer or screen position
    // is involved.
    void Tool(int id)
    {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(m_view->GetToolBar());
        m_view->GetToolBar()->GetEventHandler()->ProcessEvent(command);
    }
    void Select(long row) { m_view->GetList()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED); }

    // Puts the pointer over the filter box and gives it the focus, so that
    // real keys reach it.
    void FocusFilter(notebooktest::RealInput& input)
    {
        CTextCtrl* filter = m_view->GetFilter();
        input.MoveTo(filter, wxPoint(10, filter->GetSize().y / 2));
        input.Button(notebooktest::RealInput::Left, true);
        input.Button(notebooktest::RealInput::Left, false);
        // Real keys go to whatever window has the focus, so typing must wait until the filter has
        // it.
        ASSERT_TRUE(qmtest::PumpUntil([filter] { return wxWindow::FindFocus() == filter; }));
    }

};

// Joins the rows with commas, so one comparison covers both their number and their order.
wxString Names(const std::vector<wxString>& rows)
{
    wxString names;
    for (const wxString& row : rows)
        names += (names.empty() ? wxT("") : wxT(",")) + row;
    return names;
}
}

TEST_F(SymbolView, UpdateKeepsTheSelectedEntryOrSelectsTheFirstRow)
{
    m_view->Update(kOutline);
    // The nested cabin becomes a row like the others, and rows follow the line numbers, not the
    // document: Abyss 10, cabin 20, grab 30.
    EXPECT_EQ(wxT("Abyss,cabin,grab"), Names(Rows()));
    EXPECT_EQ(wxT("Abyss"), Selected());

    Select(1);
    m_view->Update("<o><function name=\"new\" line=\"1\"/><function name=\"cabin\" line=\"20\" local=\"0\"/></o>");
    EXPECT_EQ(wxT("new,cabin"), Names(Rows()));
    EXPECT_EQ(wxT("cabin"), Selected());

    // The same name on another line is another entry.
    m_view->Update("<o><function name=\"x\" line=\"2\"/><function name=\"cabin\" line=\"21\" local=\"0\"/></o>");
    EXPECT_EQ(wxT("x"), Selected());

    // Empty text, an unclosed root and a lone comment give no outline to show, so the old rows
    // stay. The complete but empty root below is a valid outline and does clear them.
    for (const char* unchanged : {"", "<o><function name=\"y\"/>", "<!-- none -->"})
    {
        m_view->Update(unchanged);
        EXPECT_EQ(wxT("x,cabin"), Names(Rows())) << unchanged;
    }
    m_view->Update("<o/>");
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(wxT("(none)"), Selected());

    // Too deep to read: the rows stay, and the log names the view.
    wstest::ClearPluginsLog();
    m_view->Update(kOutline);
    std::string deep = "<o><function name=\"z\"/>";
    // The elements are never closed, yet the log has to complain of the depth, so the limit is met
    // before the missing end tags.
    for (int i = 0; i < 5000; ++i)
        deep += "<f>";
    m_view->Update(deep);
    EXPECT_EQ(wxT("Abyss,cabin,grab"), Names(Rows()));
    EXPECT_NE(wxString::npos, wstest::PluginsLog().find(wxT("Symbol: the XML text is nested too deeply")));

    m_view->Clear();
    EXPECT_EQ(0, m_view->GetList()->GetItemCount());
    EXPECT_TRUE(m_view->GetEntries().empty());
}

TEST_F(SymbolView, SortToolsOrderTheRowsAndKeepTheSelection)
{
    m_view->Update(kOutline);
    Select(2);  // grab
    Tool(CSymbolView::nAlphabetic);
    EXPECT_EQ(SORT_ALPHABETIC, m_view->GetSortOrder());
    // Alphabetic and line order give the same rows for this outline, which is why the sort order
    // itself is checked as well.
    EXPECT_EQ(wxT("Abyss,cabin,grab"), Names(Rows()));
    Tool(CSymbolView::nType);
    // Type order follows the local numbers: cabin 0, grab 1, Abyss 3. The selected grab moves from
    // row 2 to row 1 and stays selected.
    EXPECT_EQ(wxT("cabin,grab,Abyss"), Names(Rows()));
    EXPECT_EQ(wxT("grab"), Selected());
    // The order holds for later outlines.
    m_view->Update(kOutline);
    EXPECT_EQ(wxT("cabin,grab,Abyss"), Names(Rows()));
    Tool(CSymbolView::nPosition);
    EXPECT_EQ(wxT("Abyss,cabin,grab"), Names(Rows()));
}

TEST_F(SymbolView, ImagesFollowTheScopeAndOthersShowNone)
{
    m_view->Update("<o><e name=\"a\" line=\"1\"/><e name=\"b\" line=\"2\" local=\"10\"/>"
                   "<e name=\"c\" line=\"3\" local=\"11\"/><e name=\"d\" line=\"4\" local=\"\"/>"
                   "<e name=\"e\" line=\"5\" local=\"-7\"/></o>");
    std::vector<int> images;
    for (long row = 0; row < m_view->GetList()->GetItemCount(); ++row)
    {
        wxListItem item;
        item.SetId(row);
        // GetItem fills in only the fields that the mask asks for, so without this the image would
        // not be read.
        item.SetMask(wxLIST_MASK_IMAGE);
        m_view->GetList()->GetItem(item);
        images.push_back(item.GetImage());
    }
    // A missing local counts as 0 and 10 is still accepted, while 11, an empty value and -7 give
    // -1, which means no image.
    EXPECT_EQ((std::vector<int>{0, 10, -1, -1, -1}), images);
    // Painting rows without images, or past the list, asserts nothing.
    m_view->GetList()->Refresh();
    // Refresh only marks the list for repainting; Update paints it now, while the test is still
    // watching.
    m_view->GetList()->Update();
}

TEST_F(SymbolView, RealKeysFilterCaseSensitivelyMoveAndEscape)
{
    notebooktest::RealInput input;
    ASSERT_TRUE(input.IsOk());
    m_view->Update(kOutline);
    FocusFilter(input);

    input.Tap('a');
    input.Tap('b');
    ASSERT_TRUE(qmtest::PumpUntil([this] { return m_view->GetFilter()->GetValue() == wxT("ab"); }));
    // Abyss contains "Ab" but not "ab", so a filter that ignored case would keep it.
    EXPECT_EQ(wxT("cabin,grab"), Names(Rows()));
    // The selected Abyss was filtered out, so the first row left takes the selection.
    EXPECT_EQ(wxT("cabin"), Selected());

    input.Tap(WXK_DOWN);
    ASSERT_TRUE(qmtest::PumpUntil([this] { return Selected() == wxT("grab"); }));
    input.Tap(WXK_DOWN);  // the last row stays
    // If the Down before this had wrapped round to cabin, this key would not end on cabin again
    // and the wait below would fail.
    input.Tap(WXK_UP);
    ASSERT_TRUE(qmtest::PumpUntil([this] { return Selected() == wxT("cabin"); }));
    EXPECT_EQ(wxT("ab"), m_view->GetFilter()->GetValue());
    // The arrow keys move the list's selection while the focus stays in the filter, so typing can
    // go on.
    EXPECT_EQ(wxWindow::FindFocus(), m_view->GetFilter());

    input.Tap(WXK_ESCAPE);
    ASSERT_TRUE(qmtest::PumpUntil([this] { return m_view->GetFilter()->GetValue().empty(); }));
    EXPECT_EQ(wxT("Abyss,cabin,grab"), Names(Rows()));
    // The selected entry stays selected when the filter goes.
    EXPECT_EQ(wxT("cabin"), Selected());
}

TEST_F(SymbolView, EnterActivatesTheSelectedEntryThenClearsTheFilter)
{
    notebooktest::RealInput input;
    ASSERT_TRUE(input.IsOk());
    m_view->Update(kOutline);
    FocusFilter(input);

    input.Tap('g');
    // Only grab contains a g, so it is the one row left and the one that Return activates.
    ASSERT_TRUE(qmtest::PumpUntil([this] { return m_view->GetFilter()->GetValue() == wxT("g"); }));
    input.Tap(WXK_RETURN);
    ASSERT_TRUE(qmtest::PumpUntil([this] { return m_view->GetFilter()->GetValue().empty(); }));
    // Both extensions are called, in order, and each is given the entry's line, 30 for grab.
    EXPECT_EQ("first:30,second:30", wstest::Calls());
    EXPECT_EQ(3, m_view->GetList()->GetItemCount());

    // Nothing matches: nothing is selected, nothing fired.
    wstest::ResetCalls();
    input.Tap('q');
    ASSERT_TRUE(qmtest::PumpUntil([this] { return m_view->GetFilter()->GetValue() == wxT("q"); }));
    EXPECT_EQ(0, m_view->GetList()->GetItemCount());
    input.Tap(WXK_RETURN);
    // Return clears the filter even when there was no entry to activate.
    ASSERT_TRUE(qmtest::PumpUntil([this] { return m_view->GetFilter()->GetValue().empty(); }));
    EXPECT_EQ("", wstest::Calls());
}

TEST_F(SymbolView, ActivatingARowCallsEveryExtensionUntilOneFails)
{
    m_view->Update(kOutline);
    Select(1);
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, m_view->GetList()->GetId());
    activated.SetEventObject(m_view->GetList());
    activated.m_itemIndex = 1;
    m_view->GetList()->GetEventHandler()->ProcessEvent(activated);
    EXPECT_EQ("first:20,second:20", wstest::Calls());

    wstest::ResetCalls();
    wstest::ClearPluginsLog();
    // Swaps in a callback that raises an error. The original is kept by the ws.restore closure,
    // and level 0 leaves the message without a position.
    wstest::Lua("local keep = symbol_first.onactivated "
                "symbol_first.onactivated = function() error('activation failed', 0) end "
                "ws.restore = function() symbol_first.onactivated = keep end");
    m_view->GetList()->GetEventHandler()->ProcessEvent(activated);
    // The callback is put back before the checks, since later tests use the same symbol_first
    // table.
    wstest::Lua("ws.restore()");
    // The error in the first extension also keeps the second from being called, so nothing at all
    // is recorded.
    EXPECT_EQ("", wstest::Calls());
    EXPECT_NE(wxString::npos, wstest::PluginsLog().find(wxT("activation failed")));
}

TEST(SymbolViewInFrame, SwitchingTabsRefillsBothViewsAndClosingTheLastTabClears)
{
    wstest::ResetCalls();
    CEditorManager* editors = wstest::Frame().GetEditorManager();
    const wxString folder = qmtest::MakeTempDir(wxT("symbols"));
    ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/one.lua"), "local x = 1\n"));
    ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/two.lua"), "local y = 2\n"));
    CSymbolView* symbols = CGlobalWindows::GetSymbolView();
    CSnippetView* snippets = CGlobalWindows::GetSnippetView();
    ASSERT_TRUE(symbols && snippets);

    ASSERT_TRUE(editors->Open(folder + wxT("/one.lua")));
    ASSERT_TRUE(editors->Open(folder + wxT("/two.lua")));
    qmtest::PumpPending();
    // Earlier tests may have caused fills too, so the count is read here and later checks are
    // relative to it.
    const int fills = std::stoi(wstest::LuaText("ws.fills"));
    ASSERT_GE(fills, 2);
    // The row carries the number of the fill that made it, so this shows that the view holds the
    // latest one and no older rows.
    EXPECT_EQ(std::vector<wxString>{wxString::Format(wxT("fill %d"), fills)}, wstest::Rows(symbols->GetList()));

    editors->Select(qmtest::Narrow(folder + wxT("/one.lua")).c_str());
    qmtest::PumpPending();
    // Switching tabs must cause exactly one more fill, not several.
    EXPECT_EQ(fills + 1, std::stoi(wstest::LuaText("ws.fills")));
    EXPECT_EQ(std::vector<wxString>{wxString::Format(wxT("fill %d"), fills + 1)}, wstest::Rows(symbols->GetList()));
    // The snippet view is compared with its own counter, as its fills need not keep step with
    // those of the symbol view.
    EXPECT_EQ(wxString::Format(wxT("fill %s"), wstest::LuaText("ws.snippet_fills")),
              snippets->GetList()->GetItemText(0, 0));

    // As the tabs' close buttons close them.
    while (wstest::Frame().GetNotebook()->GetPageCount() > 0)
        wstest::Frame().GetNotebook()->DeletePage(0, true);
    // The last page is gone by now; pending events have to run before the view is seen to be
    // empty.
    qmtest::PumpPending();
    EXPECT_EQ(0, symbols->GetList()->GetItemCount());
}

TEST(SymbolViewInFrame, Screenshot)
{
    wstest::ResetCalls();
    // Replaces the numbered fill with a fixed outline. Lua's long brackets let the XML keep its
    // double quotes unescaped.
    wstest::Lua("ws.outline = [[<functions>"
                "<function name=\"M.open\" line=\"3\" local=\"0\"><function name=\"check\" line=\"5\" local=\"1\"/>"
                "</function><class name=\"Reader\" line=\"12\" local=\"3\"/><enum name=\"Mode\" line=\"20\" local=\"5\"/>"
                "<var name=\"count\" line=\"24\" local=\"8\"/><macro name=\"DEBUG\" line=\"1\" local=\"7\"/>"
                "</functions>]]");
    const wxString folder = qmtest::MakeTempDir(wxT("shot"));
    ASSERT_TRUE(qmtest::WriteFile(folder + wxT("/reader.lua"), "local M = {}\n"));
    ASSERT_TRUE(wstest::Frame().GetEditorManager()->Open(folder + wxT("/reader.lua")));
    // Brings the symbol page to the front, so that the picture shows it.
    CGlobalWindows::SelectSymbolView();
    qmtest::PumpPending();
    CSymbolView* symbols = CGlobalWindows::GetSymbolView();
    // Six elements lie below the root, counting check, which is nested in M.open.
    EXPECT_EQ(6, symbols->GetList()->GetItemCount());
    wstest::SaveScreenshot(&wstest::Frame(), wxT("workspace-symbol-page.png"));
    while (wstest::Frame().GetNotebook()->GetPageCount() > 0)
        wstest::Frame().GetNotebook()->DeletePage(0, true);
    // The ws table outlives this test, so the fixed outline is removed before another test asks
    // for a fill.
    wstest::Lua("ws.outline = nil");
}
