// The search result list and the context view's candidate list, filled from
// Lua and driven with real pointer and key input.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <wx/listbox.h>
#include <wx/listctrl.h>

#include "PanesTestSupport.h"
#include "support/RealInput.h"
#include "panes/ChoiceBook.h"
#include "panes/ContextCandidate.h"
#include "panes/ContextView.h"
#include "panes/SearchResultView.h"
#include "panes/TextCtrl.h"
#include "scripting/GlobalWindows.h"
#include "support/TestSupport.h"

using notebooktest::RealInput;
using panestest::DoubleClick;
using panestest::RunLua;
using panestest::TakeLog;
using panestest::ViewsFrame;

namespace
{
// Fills the two lists from Lua, activates rows by pointer, by key or by a made event, and reads
// what the plugin's handlers received back through TakeLog. Real input only arrives at windows
// that are on the screen and, for keys, have the focus, so the tests wait for both before they
// send any. The candidate tests share a fixture that loads six items and puts the focus into the
// filter box.
bool Focused(wxWindow* window)
{
    return wxWindow::FindFocus() == window;
}

// Waits until the window is visible and has been laid out to more than 20 pixels in height, then
// handles the events this left behind. A wait that runs out does not fail the test here.
void WaitForScreen(wxWindow* window)
{
    qmtest::PumpUntil([window] { return window->IsShownOnScreen() && window->GetClientSize().y > 20; });
    qmtest::PumpPending();
}

std::vector<wxString> Rows(wxListBox* list)
{
    std::vector<wxString> rows;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        rows.push_back(list->GetString(i));
    return rows;
}
}

TEST(SearchResult, RowsComeInCallOrderAndADoubleClickHandsOverTheRowsTexts)
{
    ViewsFrame f;
    RealInput input;
    ASSERT_TRUE(input.IsOk());
    // The Lua escapes 195 and 169 are the two UTF-8 bytes of the accented e, which the list must
    // show as one character and the handler must get back as the same bytes. The two blanks that
    // end the second text must survive as well.
    ASSERT_EQ("", RunLua("local view = Quillmere.CGW.GetSearchResultView()\n"
                         "view:Log('/src/first file.c', '10: int a;')\n"
                         "view:Log('/src/caf\\195\\169.c', '0x2A: x = \"y\"  ')\n"
                         "view:Log('/src/third.c', '3')\n"
                         "Quillmere.CGW.SelectSearchResultView()"));
    wxListCtrl* list = CGlobalWindows::GetSearchResultView()->GetListCtrl();
    ASSERT_EQ(3, list->GetItemCount());
    EXPECT_EQ(wxT("/src/first file.c"), list->GetItemText(0, 0));
    EXPECT_EQ(wxT("/src/caf\u00e9.c"), list->GetItemText(1, 0));
    EXPECT_EQ(wxT("3"), list->GetItemText(2, 1));
    EXPECT_EQ(wxT("File Path"), [list] {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(0, column);
        return column.GetText();
    }());
    EXPECT_EQ(600, list->GetColumnWidth(0));

    WaitForScreen(list);
    wxRect row;
    // Asked for only now, because the row's place is settled once the list has been laid out. Row
    // 1 is the second one logged.
    ASSERT_TRUE(list->GetItemRect(1, row));
    DoubleClick(input, list, wxPoint(row.x + 40, row.y + row.height / 2));
    std::vector<std::string> log;
    EXPECT_TRUE(qmtest::PumpUntil([&log] {
        const std::vector<std::string> taken = TakeLog();
        // Taking the log empties it, so the lines of every poll are collected.
        log.insert(log.end(), taken.begin(), taken.end());
        return !log.empty();
    }));
    EXPECT_EQ(std::vector<std::string>({"search /src/caf\xc3\xa9.c|0x2A: x = \"y\"  "}), log);
}

// The plugin empties the view from its handler: the texts were copied first.
TEST(SearchResult, ClearInsideTheHandlerIsClean)
{
    ViewsFrame f;
    ASSERT_EQ("", RunLua("behave.search_hit = 'clear'\n"
                         "Quillmere.CGW.GetSearchResultView():Log('/a.c', '1')\n"
                         "Quillmere.CGW.GetSearchResultView():Log('/b.c', '2')"));
    wxListCtrl* list = CGlobalWindows::GetSearchResultView()->GetListCtrl();
    // A made event runs the handler before ProcessEvent returns, so the log can be read without
    // pumping.
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    event.SetEventObject(list);
    event.m_itemIndex = 1;
    list->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(std::vector<std::string>({"search /b.c|2"}), TakeLog());
    EXPECT_EQ(0, list->GetItemCount());
    // A row that is not there activates nothing.
    event.m_itemIndex = -1;
    list->GetEventHandler()->ProcessEvent(event);
    // The handler has emptied the list, so 5 lies past its end just as -1 lies before its start.
    event.m_itemIndex = 5;
    list->GetEventHandler()->ProcessEvent(event);
    EXPECT_TRUE(TakeLog().empty());
}

// Gives each test the same six candidates, no filter text and the focus in the filter box. The
// items mix case and one has a blank inside, so that a filter can tell them apart.
class Candidates : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(input.IsOk());
        CGlobalWindows::SelectContextView();
        candidate = CGlobalWindows::GetContextView()->GetCandidate();
        list = candidate->GetListBox();
        box = candidate->GetFilter();
        // Clearing first makes the counts and row numbers in the tests depend on these six items
        // alone.
        ASSERT_EQ("", RunLua("local view = Quillmere.CGW.GetContextView() view:Clear()\n"
                             "for _, item in ipairs({ 'elm', 'Yelp', 'ELF', 'camel', 'e l', 'help' }) do\n"
                             "  view:Add(item)\n"
                             "end"));
        WaitForScreen(list);
        input.MoveTo(box, wxPoint(5, 5));
        candidate->SetFocus();
        // Keys go to the focused window, so no test may type before the box has the focus.
        ASSERT_TRUE(qmtest::PumpUntil([this] { return Focused(box); }));
    }

    // Taps the keys and waits until the box has had each of them.
    void Type(std::initializer_list<int> keys)
    {
        size_t released = 0;
        auto count = [&released](wxKeyEvent& event) {
            // The release is the last event of a tap, so the box has had the press by the time it
            // is counted. Skipping the event lets the box handle it as usual.
            ++released;
            event.Skip();
        };
        box->Bind(wxEVT_KEY_UP, count);
        for (int key : keys)
            input.Tap(key);
        qmtest::PumpUntil([&] { return released >= keys.size(); });
        // Unbind finds the handler by the same lambda object, which is why it has a name. It must
        // go before the counter it refers to does.
        box->Unbind(wxEVT_KEY_UP, count);
    }

    // Declared first, so the views are made before the input and destroyed after it.
    ViewsFrame f;
    RealInput input;
    CContextCandidate* candidate = nullptr;
    wxListBox* list = nullptr;
    CTextCtrl* box = nullptr;
};

TEST_F(Candidates, ATwoLetterFilterKeepsTheOrderAndHeedsCase)
{
    Type({'E', 'L'});
    EXPECT_EQ(wxT("el"), box->GetValue());
    // The keys are tapped without Shift and give "el". "ELF" fails on case and "e l" on its blank,
    // while the other four contain the two letters in a row.
    EXPECT_EQ(std::vector<wxString>({wxT("elm"), wxT("Yelp"), wxT("camel"), wxT("help")}), Rows(list));
    // An item added now shows at once; the next change of the filter applies it.
    ASSERT_EQ("", RunLua("Quillmere.CGW.GetContextView():Add('zzz')"));
    // Four matches and the new item, although "zzz" does not match the filter.
    EXPECT_EQ(5u, list->GetCount());
    Type({WXK_BACK});
    // The filter is now "e": "e l" comes back, "ELF" still fails on case, and "zzz" drops out.
    EXPECT_EQ(std::vector<wxString>({wxT("elm"), wxT("Yelp"), wxT("camel"), wxT("e l"), wxT("help")}), Rows(list));
    Type({WXK_BACK});
    // With an empty filter all six items and the added one are listed.
    EXPECT_EQ(7u, list->GetCount());
}

TEST_F(Candidates, UpAndDownWrapAroundAndTheFocusStaysInTheBox)
{
    Type({WXK_UP});
    EXPECT_EQ(0, list->GetSelection()) << "no selection: Up takes the first row";
    Type({WXK_UP});
    EXPECT_EQ(5, list->GetSelection()) << "Up on the first row wraps to the last";
    Type({WXK_DOWN});
    EXPECT_EQ(0, list->GetSelection()) << "Down on the last row wraps to the first";
    Type({WXK_DOWN, WXK_DOWN});
    EXPECT_EQ(2, list->GetSelection());
    EXPECT_TRUE(Focused(box));
    EXPECT_TRUE(TakeLog().empty()) << "moving activates nothing";
}

TEST_F(Candidates, DoubleClickActivatesAndGivesTheFocusBackToTheBox)
{
    wxRect row;
    ASSERT_TRUE(qmtest::PumpUntil([&] { return list->GetCount() == 6; }));
    // The rows of a list box are of equal height.
    const int rowHeight = list->GetClientSize().y / std::max(1, static_cast<int>(list->GetCountPerPage()));
    // Three and a half row heights down is the middle of row 3, counted from 0, which is "camel".
    // With rows of 20 pixels that is y = 70.
    DoubleClick(input, list, wxPoint(20, rowHeight * 3 + rowHeight / 2));
    std::vector<std::string> log;
    EXPECT_TRUE(qmtest::PumpUntil([&log] {
        const std::vector<std::string> taken = TakeLog();
        log.insert(log.end(), taken.begin(), taken.end());
        return !log.empty();
    }));
    EXPECT_EQ(std::vector<std::string>({"candidate [camel]"}), log);
    // The click takes place in the list, so the focus has to be handed back to the box.
    EXPECT_TRUE(qmtest::PumpUntil([this] { return Focused(box); }));
}

TEST_F(Candidates, EnterWithNothingSelectedPassesAnEmptyText)
{
    Type({WXK_RETURN});
    EXPECT_EQ(std::vector<std::string>({"candidate []"}), TakeLog());
    // With nothing selected Down takes the first row, so Enter now passes "elm".
    Type({WXK_DOWN, WXK_RETURN});
    EXPECT_EQ(std::vector<std::string>({"candidate [elm]"}), TakeLog());
    EXPECT_TRUE(Focused(box));
}
