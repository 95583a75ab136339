// The Debug pane and its views as plugins fill them: row texts and images,
// breakpoint keys, the call stack's argument order, and the Debug & Run log.
#include <gtest/gtest.h>
#include <vector>
#include <wx/image.h>
#include <wx/listctrl.h>

#include "AppTestSupport.h"
#include "panes/Notebook.h"
#include "rundebug/BreakpointView.h"
#include "rundebug/CallStackView.h"
#include "rundebug/CommandOutputEvents.h"
#include "rundebug/DebugPane.h"
#include "rundebug/DebugRunLogView.h"
#include "rundebug/ThreadView.h"
#include "rundebug/VariableView.h"
#include "shell/GlobalWindows.h"
#include "shell/MainFrm.h"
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
        item.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, item);
        headings.push_back(qmtest::Narrow(item.GetText()));
    }
    return headings;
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

TEST_F(DebugPaneTest, FivePagesWithTheirCaptionsAndImagesTabsAtTheBottom)
{
    CDebugPane* pane = CGlobalWindows::GetDebugPane();
    ASSERT_NE(nullptr, pane);
    CNotebook* book = pane->GetNotebook();
    ASSERT_EQ(5u, book->GetPageCount());
    const char* captions[] = {"Breakpoints", "Call Stack", "Variable", "Thread", "Debug & Run"};
    for (size_t page = 0; page < 5; ++page)
        EXPECT_EQ(captions[page], qmtest::Narrow(book->GetPageText(page)));
    EXPECT_EQ(pane->GetBreakpointView(), book->GetPage(0));
    EXPECT_EQ(pane->GetDebugRunLogView(), book->GetPage(4));
    EXPECT_EQ(0, book->GetSelection());
    EXPECT_EQ(0x8, book->GetBookStyle());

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
    EXPECT_EQ(2, pane->GetBreakpointView()->GetList()->GetImageList(wxIMAGE_LIST_SMALL)->GetImageCount());
}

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
    view->AddBreakpoint("/src/a.lua", 5, 0, "second");
    view->AddBreakpoint("/src/b.lua", 9, 1, "");
    EXPECT_EQ((std::vector<std::string>{"[0]a.lua , line 5 , in /src|n == 1|2|", "[0]a.lua , line 5 , in /src|second|0|",
                                        "[0]b.lua , line 9 , in /src||1|"}),
              Rows(view->GetList(), true))
        << "a process set before the rows does not reach them";

    EXPECT_TRUE(view->DisableBreakpoint("/src/b.lua", 9));
    EXPECT_TRUE(view->DisableBreakpoint("/src/b.lua", 9)) << "twice is fine";
    EXPECT_FALSE(view->DisableBreakpoint("/SRC/b.lua", 9)) << "another spelling is another key";
    EXPECT_FALSE(view->EnableBreakpoint("/src/b.lua", 10));
    EXPECT_TRUE(view->RemoveBreakpoint("/src/a.lua", 5));
    view->SetProcess("lua5.1");
    EXPECT_EQ((std::vector<std::string>{"[0]a.lua , line 5 , in /src|second|0|lua5.1",
                                        "[1]b.lua , line 9 , in /src||1|lua5.1"}),
              Rows(view->GetList(), true));
    EXPECT_TRUE(view->EnableBreakpoint("/src/b.lua", 9));
    view->ClearProcess();
    EXPECT_EQ((std::vector<std::string>{"[0]a.lua , line 5 , in /src|second|0|", "[0]b.lua , line 9 , in /src||1|"}),
              Rows(view->GetList(), true));
    EXPECT_TRUE(view->RemoveBreakpoint("/src/a.lua", 5));
    EXPECT_FALSE(view->RemoveBreakpoint("/src/a.lua", 5));
    view->ClearAllBreakpoints();
    EXPECT_EQ(0, view->GetList()->GetItemCount());
}

TEST_F(DebugPaneTest, ListViewsShowRowsInColumnOrderAndClear)
{
    CCallStackView* stack = CGlobalWindows::GetCallStackView();
    stack->Add("0", "0x10", "main", "/src/main.lua", "12");
    EXPECT_EQ(std::vector<std::string>{"0|0x10|main|12|/src/main.lua"}, Rows(stack->GetList()))
        << "the file goes last, the line under Line";
    CVariableView* variables = CGlobalWindows::GetVariableView();
    variables->Add("x", "\xc3\xa9t\xc3\xa9", "string", "local");
    EXPECT_EQ(std::vector<std::string>{"x|\xc3\xa9t\xc3\xa9|string|local"}, Rows(variables->GetList()));
    CThreadView* threads = CGlobalWindows::GetThreadView();
    threads->Add("*", "1", "main");
    threads->Add("", "2", "worker");
    EXPECT_EQ((std::vector<std::string>{"*|1|main", "|2|worker"}), Rows(threads->GetList()));
    stack->Clear();
    variables->Clear();
    threads->Clear();
    EXPECT_EQ(0, stack->GetList()->GetItemCount() + variables->GetList()->GetItemCount() +
                     threads->GetList()->GetItemCount());
}

TEST_F(DebugPaneTest, TheLogAppendsEachEventAndFollowsTheEnd)
{
    CDebugRunLogView* log = CGlobalWindows::GetDebugRunLogView();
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
        log->GetEventHandler()->ProcessEvent(sent);
        expected += event.second;
        EXPECT_EQ(expected, log->GetText());
        EXPECT_EQ(log->GetLength(), log->GetCurrentPos());
    }

    log->ClearLog();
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
    EXPECT_FALSE(log->GetReadOnly());
}
