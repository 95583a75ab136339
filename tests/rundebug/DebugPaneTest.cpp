// The Debug pane and its views as plugins fill them: row texts and images,
// breakpoint keys, the call stack's argument order, and the Debug & Run log.
#include <functional>
#include <gtest/gtest.h>
#include <vector>
#include <wx/image.h>
#include <wx/listctrl.h>

#include "support/AppTestSupport.h"
#include "support/TabDrag.h"
#include "panes/Notebook.h"
#include "panes/NotebookTab.h"
#include "panes/TabContainer.h"
#include "platform/LuaText.h"
#include "rundebug/BreakpointView.h"
#include "rundebug/CallStackView.h"
#include "panes/CommandOutputEvents.h"
#include "rundebug/DebugPane.h"
#include "rundebug/DebugRunLogView.h"
#include "rundebug/ThreadView.h"
#include "rundebug/VariableView.h"
#include "scripting/GlobalWindows.h"
#include "app/MainFrm.h"
#include "support/LuaTestSupport.h"
#include "support/TestSupport.h"

namespace
{
// Each row as "text|text|...", with "[image]" in front when asked.
std::vector<std::string> Rows(wxListCtrl* list, bool withImage = false)
{
    std::vector<std::string> rows;
    for (long row = 0; row < list->GetItemCount(); ++row)
    {
        std::string text;
        if (withImage)
        {
            // GetItem fills in just the fields named in the mask, so the image number has to be
            // asked for explicitly.
            wxListItem item;
            item.SetId(row);
            item.SetMask(wxLIST_MASK_IMAGE);
            list->GetItem(item);
            text = "[" + std::to_string(item.GetImage()) + "]";
        }
        for (int column = 0; column < list->GetColumnCount(); ++column)
            text += (column ? "|" : "") + qmtest::Narrow(list->GetItemText(row, column));
        rows.push_back(text);
    }
    return rows;
}

std::vector<std::string> Headings(wxListCtrl* list)
{
    std::vector<std::string> headings;
    for (int column = 0; column < list->GetColumnCount(); ++column)
    {
        wxListItem item;
        // Without the text mask GetColumn would leave the item's text empty.
        item.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, item);
        headings.push_back(qmtest::Narrow(item.GetText()));
    }
    return headings;
}

// The texts plugins hand over, of every kind: what the code page reads, what
// it cannot read, and what a list row cannot hold as it is.
const struct
{
    // Names the text in the failure trace; the checks themselves use the bytes.
    const char* kind;
    std::string bytes;
} kTexts[] = {
    {"ASCII", "plain"},
    {"UTF-8", "\xC3\xA9t\xC3\xA9"},
    {"Latin-1", "caf\xE9"},
    {"continuation byte", "a\x80z"},
    {"control characters", "a\tb\nc"},
};

// A Lua string literal holding exactly these bytes.
std::string LuaLiteral(const std::string& bytes)
{
    // Writes each byte as a decimal escape, so 0xE9 becomes \233 and a tab \9. Lua reads up to
    // three digits, but the next character is always a backslash or the closing quote, so a short
    // escape cannot take in a digit of the text. The cast keeps bytes from 0x80 up from turning
    // negative where char is signed.
    std::string literal = "\"";
    for (const char c : bytes)
        literal += "\\" + std::to_string(static_cast<unsigned char>(c));
    return literal + "\"";
}

// What a cell must show for a plugin's text: something, on one line, and
// every byte of it (control characters as their pictures).
void ExpectShown(const std::string& bytes, const wxString& shown, const std::string& where)
{
    SCOPED_TRACE(where);
    EXPECT_FALSE(shown.empty());
    for (const wxUniChar& c : shown)
        EXPECT_GE(c.GetValue(), 0x20u) << "a control character in a row";
    // Turns the pictures back into control characters, U+2409 into a tab for example, and compares
    // the bytes. A text that holds such a picture itself would come back changed, so this check
    // does not suit it; the last file of the key test is compared directly instead.
    wxString original = shown;
    for (wxUint32 c = 0; c < 0x20; ++c)
        original.Replace(wxString(wxUniChar(0x2400 + c)), wxString(wxUniChar(c)));
    EXPECT_EQ(bytes, CLuaText::ToLua(original));
}

class DebugPaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program registers the image handlers at start-up.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        m_frame = apptest::MakeFrame();
    }
    void TearDown() override { apptest::DestroyFrame(m_frame); }

    CMainFrm* m_frame = nullptr;
};
}

// The pane starts hidden: its book is built when the user first shows it.
TEST_F(DebugPaneTest, TheHiddenPaneIsBuiltWhenFirstShown)
{
    CDebugPane* pane = CGlobalWindows::GetDebugPane();
    ASSERT_NE(nullptr, pane);
    EXPECT_FALSE(m_frame->IsPaneVisible(pane->GetCaption()));
    // No children yet: the pane exists and can be asked for its caption before its book does.
    EXPECT_TRUE(pane->GetChildren().empty());

    m_frame->ShowPane(pane->GetCaption(), true);
    ASSERT_TRUE(qmtest::PumpUntil([&] { return pane->IsShownOnScreen(); }));
    ASSERT_EQ(1u, pane->GetChildren().size());
    auto* book = dynamic_cast<CNotebook*>(pane->GetChildren().front());
    ASSERT_NE(nullptr, book);
    EXPECT_EQ(5u, book->GetPageCount());
    // Asked for last. The next test gets a filled book from GetNotebook without showing the pane,
    // so an earlier call here could build the book and hide whether showing the pane does.
    EXPECT_EQ(book, pane->GetNotebook());
}

TEST_F(DebugPaneTest, FivePagesWithTheirCaptionsAndImagesTabsAtTheBottom)
{
    CDebugPane* pane = CGlobalWindows::GetDebugPane();
    ASSERT_NE(nullptr, pane);
    // Works on a pane that has not been shown: the book comes with its five pages already in
    // place.
    CNotebook* book = pane->GetNotebook();
    ASSERT_EQ(5u, book->GetPageCount());
    const char* captions[] = {"Breakpoints", "Call Stack", "Variable", "Thread", "Debug & Run"};
    for (size_t page = 0; page < 5; ++page)
        EXPECT_EQ(captions[page], qmtest::Narrow(book->GetPageText(page)));
    EXPECT_EQ(pane->GetBreakpointView(), book->GetPage(0));
    EXPECT_EQ(pane->GetDebugRunLogView(), book->GetPage(4));
    EXPECT_EQ(0, book->GetSelection());
    EXPECT_EQ(0x8, book->GetBookStyle());

    // The order makes each call change the page: from 0 to 4, 1, 2, 3 and back to 0. A selector
    // that did nothing would leave the previous page selected and fail.
    const std::vector<std::pair<void (*)(), int>> selectors = {
        {&CGlobalWindows::SelectDebugRunLogView, 4}, {&CGlobalWindows::SelectCallStackView, 1},
        {&CGlobalWindows::SelectVariableView, 2},    {&CGlobalWindows::SelectThreadView, 3},
        {&CGlobalWindows::SelectBreakpointView, 0}};
    for (const auto& selector : selectors)
    {
        selector.first();
        EXPECT_EQ(selector.second, book->GetSelection());
    }

    EXPECT_EQ((std::vector<std::string>{"Name", "Condition", "Hit Count", "Process"}),
              Headings(pane->GetBreakpointView()->GetList()));
    EXPECT_EQ((std::vector<std::string>{"Nr", "Address", "Functions", "Line", "File"}),
              Headings(pane->GetCallStackView()->GetList()));
    EXPECT_EQ((std::vector<std::string>{"Variable", "Value", "Type", "Scope"}),
              Headings(pane->GetVariableView()->GetList()));
    EXPECT_EQ((std::vector<std::string>{"Active", "Number", "Information"}),
              Headings(pane->GetThreadView()->GetList()));
    // One image for each state of a breakpoint; the rows below show 0 for an enabled one and 1 for
    // a disabled one.
    EXPECT_EQ(2, pane->GetBreakpointView()->GetList()->GetImageList(wxIMAGE_LIST_SMALL)->GetImageCount());
}

// The key is the name after the last slash, the line, and the folder before it. The root keeps its
// slash, a bare name leaves the folder empty so the key ends in a space, and "/src/../src" is not
// shortened. Two spellings of one path therefore give two keys.
TEST_F(DebugPaneTest, BreakpointKeysSplitThePathAsGiven)
{
    struct Case
    {
        const char* file;
        long line;
        const char* key;
    };
    const Case cases[] = {
        {"/src/main.lua", 12, "main.lua , line 12 , in /src"},
        {"/x.lua", 3, "x.lua , line 3 , in /"},
        {"lib/a.lua", -4, "a.lua , line -4 , in lib"},
        {"plain.lua", 0, "plain.lua , line 0 , in "},
        {"/src/../src/b.lua", 7, "b.lua , line 7 , in /src/../src"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key, qmtest::Narrow(CBreakpointView::RowKey(c.file, c.line))) << c.file;
}

TEST_F(DebugPaneTest, BreakpointRowsAreFoundByTheirKeyFromTheTop)
{
    CBreakpointView* view = CGlobalWindows::GetBreakpointView();
    view->SetProcess("early");
    view->AddBreakpoint("/src/a.lua", 5, 2, "n == 1");
    // The same file and line again: a second row with an equal key is added, and the first row is
    // not updated. Its condition "second" tells the two apart after the removal.
    view->AddBreakpoint("/src/a.lua", 5, 0, "second");
    view->AddBreakpoint("/src/b.lua", 9, 1, "");
    EXPECT_EQ((std::vector<std::string>{"[0]a.lua , line 5 , in /src|n == 1|2|", "[0]a.lua , line 5 , in /src|second|0|",
                                        "[0]b.lua , line 9 , in /src||1|"}),
              Rows(view->GetList(), true))
        << "a process set before the rows does not reach them";

    EXPECT_TRUE(view->DisableBreakpoint("/src/b.lua", 9));
    // The result says whether a row with the key was found, not whether its state changed.
    EXPECT_TRUE(view->DisableBreakpoint("/src/b.lua", 9)) << "twice is fine";
    EXPECT_FALSE(view->DisableBreakpoint("/SRC/b.lua", 9)) << "another spelling is another key";
    EXPECT_FALSE(view->EnableBreakpoint("/src/b.lua", 10));
    // Takes out the first match from the top, the row with "n == 1", and leaves its twin.
    EXPECT_TRUE(view->RemoveBreakpoint("/src/a.lua", 5));
    // Writes the name into the rows present now; rows added later start with an empty process, as
    // the first check showed.
    view->SetProcess("lua5.1");
    EXPECT_EQ((std::vector<std::string>{"[0]a.lua , line 5 , in /src|second|0|lua5.1",
                                        "[1]b.lua , line 9 , in /src||1|lua5.1"}),
              Rows(view->GetList(), true));
    EXPECT_TRUE(view->EnableBreakpoint("/src/b.lua", 9));
    view->ClearProcess();
    EXPECT_EQ((std::vector<std::string>{"[0]a.lua , line 5 , in /src|second|0|", "[0]b.lua , line 9 , in /src||1|"}),
              Rows(view->GetList(), true));
    // The twin goes with the second call, so a third finds nothing and returns false.
    EXPECT_TRUE(view->RemoveBreakpoint("/src/a.lua", 5));
    EXPECT_FALSE(view->RemoveBreakpoint("/src/a.lua", 5));
    view->ClearAllBreakpoints();
    EXPECT_EQ(0, view->GetList()->GetItemCount());
}

TEST_F(DebugPaneTest, ListViewsShowRowsInColumnOrderAndClear)
{
    CCallStackView* stack = CGlobalWindows::GetCallStackView();
    // The arguments are number, address, function, file, line, while the columns put Line before
    // File. The last two therefore change places on the way into the row.
    stack->Add("0", "0x10", "main", "/src/main.lua", "12");
    EXPECT_EQ(std::vector<std::string>{"0|0x10|main|12|/src/main.lua"}, Rows(stack->GetList()))
        << "the file goes last, the line under Line";
    CVariableView* variables = CGlobalWindows::GetVariableView();
    variables->Add("x", "\xc3\xa9t\xc3\xa9", "string", "local");
    EXPECT_EQ(std::vector<std::string>{"x|\xc3\xa9t\xc3\xa9|string|local"}, Rows(variables->GetList()));
    CThreadView* threads = CGlobalWindows::GetThreadView();
    threads->Add("*", "1", "main");
    // An empty marker keeps its cell, so the row reads "|2|worker" and the other texts stay in
    // their columns.
    threads->Add("", "2", "worker");
    EXPECT_EQ((std::vector<std::string>{"*|1|main", "|2|worker"}), Rows(threads->GetList()));
    stack->Clear();
    variables->Clear();
    threads->Clear();
    // Counts cannot be negative, so the sum is 0 just when each of the three lists is empty.
    EXPECT_EQ(0, stack->GetList()->GetItemCount() + variables->GetList()->GetItemCount() +
                     threads->GetList()->GetItemCount());
}

TEST_F(DebugPaneTest, TheLogAppendsEachEventAndFollowsTheEnd)
{
    CDebugRunLogView* log = CGlobalWindows::GetDebugRunLogView();
    // The four kinds of event a run sends. Each text brings its own line end, and the log must add
    // nothing to it.
    const std::pair<wxEventType, const wxChar*> events[] = {
        {wxEVT_QM_CMD_STARTED, wxT("Current working directory: /w\nRunning program: p\n")},
        {wxEVT_QM_CMD_ADDLINE, wxT("out\n")},
        {wxEVT_QM_CMD_ADDERRLINE, wxT("err\n")},
        {wxEVT_QM_CMD_ENDED, wxT("Program exited with return code: 0\n")},
    };
    wxString expected;
    for (const auto& event : events)
    {
        wxCommandEvent sent(event.first, 0);
        sent.SetString(event.second);
        // ProcessEvent runs the handler before it returns, so the text can be checked without
        // pumping events.
        log->GetEventHandler()->ProcessEvent(sent);
        expected += event.second;
        EXPECT_EQ(expected, log->GetText());
        // The caret stands at the end after each append, which is how the log follows its output.
        EXPECT_EQ(log->GetLength(), log->GetCurrentPos());
    }

    log->ClearLog();
    // The two calls pass different second arguments, 0 and 7, and the text comes out the same way
    // for both.
    log->AppendLog("one", 0);
    log->AppendLog(" two", 7);
    EXPECT_EQ(wxT("one two"), log->GetText()) << "no line end added";
    EXPECT_EQ(1, log->GetLineCount());

    // A clear in the middle of a run: what follows lands in the empty log.
    log->ClearLog();
    wxCommandEvent later(wxEVT_QM_CMD_ADDLINE, 0);
    later.SetString(wxT("later\n"));
    log->GetEventHandler()->ProcessEvent(later);
    EXPECT_EQ(wxT("later\n"), log->GetText());
    // The log must be left writable after an append.
    EXPECT_FALSE(log->GetReadOnly());
}

// Every view shows every text a plugin gives it through the bindings, byte
// for byte, and the breakpoint keys of files that differ only in bytes the
// code page cannot read stay apart.
TEST_F(DebugPaneTest, TextsOfEveryKindShowWholeInEveryView)
{
    for (const auto& text : kTexts)
    {
        SCOPED_TRACE(text.kind);
        const std::string t = LuaLiteral(text.bytes);
        // The same text goes into each text argument, so a single cell that loses bytes is
        // noticed. SetProcess comes after AddBreakpoint because it fills only rows that exist. An
        // empty string from RunLua means that the script ran without an error.
        ASSERT_EQ("", qmtest::RunLua("local t = " + t +
                                     "\nQuillmere.CGW.GetCallStackView():Add(t, t, t, t, t)"
                                     "\nQuillmere.CGW.GetVariableView():Add(t, t, t, t)"
                                     "\nQuillmere.CGW.GetThreadView():Add(t, t, t)"
                                     "\nlocal b = Quillmere.CGW.GetBreakpointView()"
                                     "\nb:AddBreakpoint(t, 7, 0, t)"
                                     "\nb:SetProcess(t)"
                                     "\nQuillmere.CGW.GetDebugRunLogView():Clear()"
                                     "\nQuillmere.CGW.GetDebugRunLogView():Log(t, 0)"));
        for (wxListCtrl* list : {CGlobalWindows::GetCallStackView()->GetList(),
                                 CGlobalWindows::GetVariableView()->GetList(),
                                 CGlobalWindows::GetThreadView()->GetList()})
        {
            // Exactly one row, since the script at the end of each pass clears the rows of the
            // text before.
            ASSERT_EQ(1, list->GetItemCount());
            for (int column = 0; column < list->GetColumnCount(); ++column)
                ExpectShown(text.bytes, list->GetItemText(0, column), "column " + std::to_string(column));
        }
        wxListCtrl* breakpoints = CGlobalWindows::GetBreakpointView()->GetList();
        ASSERT_EQ(1, breakpoints->GetItemCount());
        const std::string key = " , line 7 , in ";
        ExpectShown(text.bytes + key, breakpoints->GetItemText(0, 0), "breakpoint key");
        // Columns 1 and 3 hold the text; column 2 is the hit count and is passed over.
        ExpectShown(text.bytes, breakpoints->GetItemText(0, 1), "condition");
        ExpectShown(text.bytes, breakpoints->GetItemText(0, 3), "process");
        // The log is compared without turning pictures back, so it has to keep tabs and line ends
        // as they are.
        EXPECT_EQ(text.bytes, CLuaText::ToLua(CGlobalWindows::GetDebugRunLogView()->GetText())) << "the log";
        // The removal has to find its row by the same bytes that added it. The assert turns a
        // false result into an error, which RunLua returns as text.
        ASSERT_EQ("", qmtest::RunLua("Quillmere.CGW.GetCallStackView():Clear() Quillmere.CGW.GetVariableView():Clear()"
                                     " Quillmere.CGW.GetThreadView():Clear()"
                                     " assert(Quillmere.CGW.GetBreakpointView():RemoveBreakpoint(" + t + ", 7))"));
        EXPECT_EQ(0, breakpoints->GetItemCount());
    }

    // Files that differ in one byte the code page cannot read, and in a
    // control character and its picture.
    CBreakpointView* view = CGlobalWindows::GetBreakpointView();
    // The first two differ in one byte that is not valid UTF-8. The last two hold a tab and
    // U+2409, the picture a tab is shown as, so their rows look alike and a lookup by the shown
    // text could not tell them apart.
    const std::string files[] = {"/src/a\xE9.lua", "/src/a\xE8.lua", "/src/a\t.lua", "/src/a\xE2\x90\x89.lua"};
    for (const std::string& file : files)
        view->AddBreakpoint(file, 3, 0, "");
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(view->DisableBreakpoint(files[i], 3)) << i;
        // Looks at the images of all four rows after each change, so a key that also matched a
        // neighbour, or matched it instead, is caught. The row is enabled again before the next
        // file is tried.
        std::vector<std::string> images = Rows(view->GetList(), true);
        for (size_t row = 0; row < 4; ++row)
            EXPECT_EQ(row == i ? "[1]" : "[0]", images[row].substr(0, 3)) << i << " " << row;
        EXPECT_TRUE(view->EnableBreakpoint(files[i], 3)) << i;
    }
    // One of each pair goes. The search runs from the top, so if the keys of the first pair were
    // equal, this call would take row 0 and leave the wrong file.
    EXPECT_TRUE(view->RemoveBreakpoint(files[1], 3));
    EXPECT_TRUE(view->RemoveBreakpoint(files[2], 3));
    ASSERT_EQ(2, view->GetList()->GetItemCount());
    // The picture check fits here because this name holds no picture of its own; the next row's
    // name does, so it is compared as it is shown.
    ExpectShown("a\xE9.lua , line 3 , in /src", view->GetList()->GetItemText(0, 0), "the first stays");
    EXPECT_EQ(wxString::FromUTF8("a\xE2\x90\x89.lua , line 3 , in /src"), view->GetList()->GetItemText(1, 0))
        << "the last stays";
    view->ClearAllBreakpoints();
    // After a clear, a file that was still listed must no longer be found.
    EXPECT_FALSE(view->RemoveBreakpoint(files[0], 3));
}

// The user may drag the tabs into another order: each selector still shows
// its own view.
TEST_F(DebugPaneTest, EachSelectorShowsItsViewAfterATabIsDragged)
{
    CGlobalWindows::ShowDebugPane(true);
    CDebugPane* pane = CGlobalWindows::GetDebugPane();
    CNotebook* book = pane->GetNotebook();
    // The first tab dragged onto the third moves three pages.
    notebooktest::DragTab(book, pane->GetBreakpointView(), 2);
    std::string order;
    for (size_t page = 0; page < book->GetPageCount(); ++page)
        order += (page ? "," : "") + qmtest::Narrow(book->GetPageText(page));
    // Makes sure that the drag took effect. With the old order still in place, selectors that go
    // by a fixed page number would pass the loop below.
    ASSERT_EQ("Call Stack,Variable,Breakpoints,Thread,Debug & Run", order);

    // Pairs each selector with its window and not with a page number. Breakpoints now stands at
    // page 2, so a selector that still chose page 0 would show the Call Stack and fail.
    const std::vector<std::pair<void (*)(), wxWindow*>> selectors = {
        {&CGlobalWindows::SelectDebugRunLogView, pane->GetDebugRunLogView()},
        {&CGlobalWindows::SelectCallStackView, pane->GetCallStackView()},
        {&CGlobalWindows::SelectVariableView, pane->GetVariableView()},
        {&CGlobalWindows::SelectThreadView, pane->GetThreadView()},
        {&CGlobalWindows::SelectBreakpointView, pane->GetBreakpointView()}};
    for (const auto& selector : selectors)
    {
        selector.first();
        EXPECT_EQ(selector.second, book->GetCurrentPage()) << qmtest::Narrow(book->GetPageText(book->GetSelection()));
    }
}
