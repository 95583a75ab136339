// The editor tabs as a user meets them: clicks on tabs and their buttons,
// the keys that move between tabs, closing that asks and loses nothing, and
// the Window menu and title that follow the tabs left. Every scenario runs
// with real input (XTest), once on the bare display and once under a window
// manager.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/aui/auibook.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "support/AppTestSupport.h"
#include "support/RealInput.h"
#include "support/WindowManager.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "platform/wxFlatNotebook.h"
#include "pluginui/CoreUIFromPlugins.h"
#include "base/TestHooks.h"
#include "app/MainFrm.h"
#include "support/LuaTestSupport.h"
#include "support/TestSupport.h"

using notebooktest::RealInput;

namespace
{
const wxString kSuite = wxT(QM_STAGE_DIR "/plugins/common");

// The answer to the closing question that lets an unnamed document's text go.
const int kDiscard = wxYES;

// The window manager the scenarios run under, if any.
const notebooktest::WindowManager* g_manager = nullptr;

wxString Fixture(const char* name)
{
    return wxString(QM_TEST_FIXTURES "/") + name;
}

// A frame with its plugins and three new documents, the last one selected.
struct Tabs
{
    explicit Tabs(const wxString& plugins = kSuite)
        : frame(apptest::MakeFrame(plugins, wxT("Tabs test frame"))),
          book(frame->GetNotebook()),
          editors(frame->GetEditorManager())
    {
        for (int i = 0; i < 3; ++i)
        {
            editors->New();
            views.push_back(editors->GetCurrentScintillaView());
            names.push_back(views.back()->GetTabText());
        }
        frame->Raise();
        if (g_manager)
            g_manager->Activate(wxT("Tabs test frame"));
        qmtest::PumpPending();
    }
    ~Tabs()
    {
        // A tab row holds the pointer from a press to its release: the frame
        // may go only once the release has arrived.
        qmtest::PumpUntil([] { return wxWindow::GetCapture() == nullptr; });
        for (CScintillaView* view : Views())
            view->SetSavePoint();
        apptest::DestroyFrame(frame);
    }

    std::vector<CScintillaView*> Views() const
    {
        std::vector<CScintillaView*> open;
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            if (auto* view = dynamic_cast<CScintillaView*>(book->GetPage(i)))
                open.push_back(view);
        return open;
    }
    std::vector<wxString> TabTexts() const
    {
        std::vector<wxString> texts;
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            texts.push_back(book->GetPageText(i));
        return texts;
    }
    // The labels of the Window menu's tab items, in order.
    std::vector<wxString> WindowItems() const
    {
        std::vector<wxString> labels;
        wxMenuBar* bar = frame->GetMenuBar();
        wxMenu* menu = bar->GetMenu(static_cast<size_t>(bar->FindMenu(wxT("&Window"))));
        for (wxMenuItem* item : menu->GetMenuItems())
            if (!item->IsSeparator() && item->GetItemLabelText().find(wxT("New document")) != wxString::npos)
                labels.push_back(item->GetItemLabelText());
        return labels;
    }
    void ChooseWindowItem(size_t number)
    {
        wxMenuBar* bar = frame->GetMenuBar();
        wxMenu* menu = bar->GetMenu(static_cast<size_t>(bar->FindMenu(wxT("&Window"))));
        for (wxMenuItem* item : menu->GetMenuItems())
            if (item->GetItemLabelText().StartsWith(wxString::Format(wxT("%d "), static_cast<int>(number))))
            {
                wxCommandEvent event(wxEVT_MENU, item->GetId());
                event.SetEventObject(frame);
                frame->GetEventHandler()->ProcessEvent(event);
                return;
            }
        ADD_FAILURE() << "no Window item " << number;
    }

    CMainFrm* frame;
    wxFlatNotebook* book;
    CEditorManager* editors;
    std::vector<CScintillaView*> views;
    // The documents' tab texts as made (numbers run on through the program's life).
    std::vector<wxString> names;

    // Window menu labels: "n name".
    std::vector<wxString> Items(const std::vector<wxString>& texts) const
    {
        std::vector<wxString> labels;
        for (size_t i = 0; i < texts.size(); ++i)
            labels.push_back(wxString::Format(wxT("%d "), static_cast<int>(i + 1)) + texts[i]);
        return labels;
    }
};

// The tab row and the rectangle of a page's tab in its client coordinates.
bool FindTab(wxFlatNotebook* book, wxWindow* page, wxAuiTabCtrl*& row, wxRect& rect)
{
    int index = -1;
    if (!book->FindTab(page, &row, &index))
        return false;
    // The row lays its tabs and buttons out as it paints: a changed tab text
    // moves them, and a row not on screen yet (a window manager maps the
    // frame in its own time) has laid out none.
    qmtest::PumpUntil([&] {
        row->Refresh();
        row->Update();
        rect = row->GetPage(static_cast<size_t>(index)).rect;
        return !rect.IsEmpty();
    });
    return !rect.IsEmpty();
}

// The middle of the row's button with this id (inside the area: the tab's
// rectangle for a tab's close button); (-1, -1) when none shows.
wxPoint FindButton(wxAuiTabCtrl* row, const wxRect& area, int buttonId)
{
    int first = -1, last = -1;
    const int y = area.y + area.height / 2;
    for (int x = area.GetLeft(); x <= area.GetRight(); ++x)
    {
        wxAuiTabContainerButton* hit = nullptr;
        if (row->ButtonHitTest(x, y, &hit) && hit && hit->id == buttonId)
        {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return first < 0 ? wxPoint(-1, -1) : wxPoint((first + last) / 2, y);
}

void Click(RealInput& input, wxWindow* window, const wxPoint& point, RealInput::MouseButton button = RealInput::Left)
{
    input.MoveTo(window, point);
    input.Button(button, true);
    input.Button(button, false);
    qmtest::PumpUntil([] { return wxWindow::GetCapture() == nullptr; });
}

// A tab row's button takes a press only once the pointer is seen hovering
// over it, as it is on the way of a user's pointer: the pointer comes onto
// the button from beside it, each move waited for until the row has heard
// of it (a move to where the pointer already is makes no report).
void ClickButton(RealInput& input, wxAuiTabCtrl* row, const wxPoint& point)
{
    wxAuiTabContainerButton* button = nullptr;
    ASSERT_TRUE(row->ButtonHitTest(point.x, point.y, &button));
    int seen = 0;
    auto count = [&seen](wxMouseEvent& event) {
        ++seen;
        event.Skip();
    };
    row->Bind(wxEVT_MOTION, count);
    bool heard = true;
    for (const wxPoint& at : {point - wxPoint(3, 0), point})
    {
        if (wxGetMousePosition() == row->ClientToScreen(at))
            continue;
        const int before = seen;
        input.MoveTo(row, at);
        heard = heard && qmtest::PumpUntil([&] { return seen > before; });
    }
    row->Unbind(wxEVT_MOTION, count);
    ASSERT_TRUE(heard) << "the row never heard of the pointer";
    ASSERT_TRUE(qmtest::PumpUntil([button] { return (button->curState & wxAUI_BUTTON_STATE_HOVER) != 0; }));
    input.Button(RealInput::Left, true);
    input.Button(RealInput::Left, false);
    qmtest::PumpUntil([] { return wxWindow::GetCapture() == nullptr; });
}

void ClickTab(RealInput& input, Tabs& tabs, wxWindow* page, RealInput::MouseButton button = RealInput::Left)
{
    wxAuiTabCtrl* row = nullptr;
    wxRect rect;
    ASSERT_TRUE(FindTab(tabs.book, page, row, rect));
    // Left of the middle: clear of the tab's close button.
    Click(input, row, wxPoint(rect.x + rect.width / 3, rect.y + rect.height / 2), button);
}

// Puts the focus into the view by a click into its text, as a user does.
void ClickInto(RealInput& input, CScintillaView* view)
{
    Click(input, view, wxPoint(view->GetClientSize().x / 2, 10));
    ASSERT_TRUE(qmtest::PumpUntil([view] { return wxWindow::FindFocus() == view; }));
}

struct Scenario
{
    const char* name;
    std::function<void(RealInput&)> run;
};

const std::vector<Scenario>& Scenarios()
{
    static const std::vector<Scenario> scenarios = {
        {"a click on a tab selects it",
         [](RealInput& input) {
             Tabs tabs;
             ClickTab(input, tabs, tabs.views[0]);
             EXPECT_TRUE(qmtest::PumpUntil([&] { return tabs.book->GetSelection() == 0; }));
             ClickTab(input, tabs, tabs.views[1]);
             EXPECT_TRUE(qmtest::PumpUntil([&] { return tabs.book->GetSelection() == 1; }));
             EXPECT_NE(wxNOT_FOUND, tabs.frame->GetTitle().Find(tabs.names[1]));
         }},
        {"every tab shows a close button and the row a list of the tabs",
         [](RealInput&) {
             Tabs tabs;
             for (CScintillaView* view : tabs.views)
             {
                 wxAuiTabCtrl* row = nullptr;
                 wxRect rect;
                 ASSERT_TRUE(FindTab(tabs.book, view, row, rect));
                 EXPECT_NE(-1, FindButton(row, rect, wxAUI_BUTTON_CLOSE).x) << view->GetTabText();
             }
             wxAuiTabCtrl* row = nullptr;
             wxRect rect;
             ASSERT_TRUE(FindTab(tabs.book, tabs.views[0], row, rect));
             const wxRect whole(wxPoint(0, rect.y), wxSize(row->GetClientSize().x, rect.height));
             EXPECT_NE(-1, FindButton(row, whole, wxAUI_BUTTON_WINDOWLIST).x);
         }},
        {"the close button asks about an edit and Cancel keeps it",
         [](RealInput& input) {
             Tabs tabs;
             CScintillaView* edited = tabs.views[1];
             edited->AddText(wxT("keep me"));
             qmtest::MessageBoxRecorder boxes(wxCANCEL);
             wxAuiTabCtrl* row = nullptr;
             wxRect rect;
             ASSERT_TRUE(FindTab(tabs.book, edited, row, rect));
             const wxPoint close = FindButton(row, rect, wxAUI_BUTTON_CLOSE);
             ASSERT_NE(-1, close.x);
             ClickButton(input, row, close);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return !boxes.Boxes().empty(); }));
             qmtest::PumpPending();
             EXPECT_EQ(3u, tabs.book->GetPageCount());
             EXPECT_EQ(wxT("keep me"), edited->GetText());

             // Don't Save: the tab goes, and the menu and title follow.
             boxes.SetAnswer(kDiscard);
             ASSERT_TRUE(FindTab(tabs.book, edited, row, rect));
             ClickButton(input, row, FindButton(row, rect, wxAUI_BUTTON_CLOSE));
             ASSERT_TRUE(qmtest::PumpUntil([&] { return tabs.book->GetPageCount() == 2; }));
             EXPECT_EQ(tabs.Items({tabs.names[0], tabs.names[2]}), tabs.WindowItems());
         }},
        {"a middle click and a double click close a tab",
         [](RealInput& input) {
             Tabs tabs;
             ClickTab(input, tabs, tabs.views[2], RealInput::Middle);
             ASSERT_TRUE(qmtest::PumpUntil([&] { return tabs.book->GetPageCount() == 2; }));
             EXPECT_EQ(wxNOT_FOUND, tabs.book->GetPageIndex(tabs.views[2]));
             wxAuiTabCtrl* row = nullptr;
             wxRect rect;
             ASSERT_TRUE(FindTab(tabs.book, tabs.views[0], row, rect));
             // Two presses a few pixels apart make a double click. A window
             // manager busy raising the frame may take the first press for
             // itself: once the row has had the pair's releases and made no
             // double click of them, the pair is pressed again.
             const auto closed = [&] { return tabs.book->GetPageCount() == 1; };
             int releases = 0, doubles = 0;
             auto countRelease = [&releases](wxMouseEvent& event) {
                 ++releases;
                 event.Skip();
             };
             auto countDouble = [&doubles](wxMouseEvent& event) {
                 ++doubles;
                 event.Skip();
             };
             // The row may go with the tab it held.
             const wxWeakRef<wxAuiTabCtrl> rowLives(row);
             row->Bind(wxEVT_LEFT_UP, countRelease);
             row->Bind(wxEVT_LEFT_DCLICK, countDouble);
             for (int pair = 0; pair < 3 && !closed() && doubles == 0; ++pair)
             {
                 const int before = releases;
                 Click(input, row, wxPoint(rect.x + rect.width / 3, rect.y + rect.height / 2));
                 Click(input, row, wxPoint(rect.x + rect.width / 3 + 2, rect.y + rect.height / 2));
                 qmtest::PumpUntil([&] { return releases >= before + 2 || doubles > 0 || closed(); });
             }
             EXPECT_TRUE(qmtest::PumpUntil(closed));
             if (rowLives)
             {
                 row->Unbind(wxEVT_LEFT_UP, countRelease);
                 row->Unbind(wxEVT_LEFT_DCLICK, countDouble);
             }
             ASSERT_TRUE(closed());
             EXPECT_EQ(tabs.views[1], tabs.book->GetPage(0));
             EXPECT_EQ(tabs.Items({tabs.names[1]}), tabs.WindowItems());
         }},
        {"a right click selects the tab and shows the suite's tab menu",
         [](RealInput& input) {
             Tabs tabs;
             std::vector<wxString> labels;
             CScopedTestHook shower(&STestHooks::popupShower, [&](wxWindow*, wxMenu* menu, const wxPoint&) {
                 for (wxMenuItem* item : menu->GetMenuItems())
                     labels.push_back(item->GetItemLabelText());
             });
             ClickTab(input, tabs, tabs.views[0], RealInput::Right);
             const bool shown = qmtest::PumpUntil([&] { return !labels.empty(); });
             ASSERT_TRUE(shown);
             EXPECT_EQ(0, tabs.book->GetSelection());
             EXPECT_EQ((std::vector<wxString>{wxT("Close"), wxT("Close All")}), labels);
         }},
        {"Ctrl+Tab and Ctrl+PageDown move between tabs and keep the focus in the editor",
         [](RealInput& input) {
             Tabs tabs;
             ClickInto(input, tabs.views[2]);
             struct Step
             {
                 std::vector<int> modifiers;
                 int key;
                 int selected;
             };
             const std::vector<Step> steps = {
                 {{WXK_CONTROL}, WXK_TAB, 0},
                 {{WXK_CONTROL}, WXK_TAB, 1},
                 {{WXK_CONTROL, WXK_SHIFT}, WXK_TAB, 0},
                 {{WXK_CONTROL, WXK_SHIFT}, WXK_TAB, 2},
                 {{WXK_CONTROL}, WXK_PAGEDOWN, 0},
                 {{WXK_CONTROL}, WXK_PAGEUP, 2},
             };
             for (const Step& step : steps)
             {
                 input.Chord(step.modifiers, step.key);
                 EXPECT_TRUE(qmtest::PumpUntil([&] {
                     return tabs.book->GetSelection() == step.selected &&
                            wxWindow::FindFocus() == tabs.views[static_cast<size_t>(step.selected)];
                 })) << "key " << step.key << " to tab " << step.selected;
             }
             for (CScintillaView* view : tabs.views)
                 EXPECT_EQ(0, view->GetLength()) << "no key reached a text";
         }},
        {"after Ctrl+W the Window menu chooses the tab it names",
         [](RealInput& input) {
             Tabs tabs;
             tabs.book->SetSelection(1);
             ClickInto(input, tabs.views[1]);
             input.Chord({WXK_CONTROL}, 'W');
             ASSERT_TRUE(qmtest::PumpUntil([&] { return tabs.book->GetPageCount() == 2; }));
             EXPECT_EQ(tabs.Items({tabs.names[0], tabs.names[2]}), tabs.WindowItems());
             tabs.ChooseWindowItem(2);
             EXPECT_EQ(tabs.names[2], tabs.book->GetPageText(static_cast<size_t>(tabs.book->GetSelection())));
         }},
        {"a cancelled quit asks once, keeps every tab and leaves menu and title true to the tabs",
         [](RealInput&) {
             Tabs tabs;
             tabs.views[0]->AddText(wxT("first"));
             tabs.views[1]->AddText(wxT("second"));
             qmtest::MessageBoxRecorder boxes(wxCANCEL);
             EXPECT_FALSE(tabs.frame->Close(false));
             EXPECT_EQ(1u, boxes.Boxes().size()) << "Cancel ends the closing round";
             const std::vector<wxString> left = {tabs.names[0] + wxT("*"), tabs.names[1] + wxT("*"), tabs.names[2]};
             EXPECT_EQ(left, tabs.TabTexts()) << "the clean tab asked first stays too";
             // No tab closed, so the Window menu still lists them all, as the tabs read.
             EXPECT_EQ(tabs.Items(left), tabs.WindowItems());
             // The tab asked last stays selected: the one the user answered about.
             EXPECT_EQ(wxT("[ ") + left[1] + wxT(" ] - Tabs test frame"), tabs.frame->GetTitle());
             EXPECT_EQ(wxT("first"), tabs.views[0]->GetText());
             EXPECT_EQ(wxT("second"), tabs.views[1]->GetText());
         }},
    };
    return scenarios;
}

void RunScenarios()
{
    RealInput input;
    ASSERT_TRUE(input.IsOk());
    for (const Scenario& scenario : Scenarios())
    {
        SCOPED_TRACE(scenario.name);
        scenario.run(input);
    }
}
}

TEST(EditorTabs, UnderRealInputOnABareDisplay)
{
    RunScenarios();
}

TEST(EditorTabs, UnderRealInputWithAWindowManager)
{
    notebooktest::WindowManager manager;
    if (!manager.Running())
        GTEST_SKIP() << "openbox is not installed";
    g_manager = &manager;
    RunScenarios();
    g_manager = nullptr;
}

// A plugin closes the tab it is handling a typed key or a new line for: the
// closing asks as always, and the view outlives its own handlers.
TEST(EditorTabs, APluginMayCloseItsOwnTabFromItsKeyHandlers)
{
    RealInput input;
    ASSERT_TRUE(input.IsOk());
    struct Case
    {
        const char* name;
        int answer;
        bool armLine;
        int key;
        size_t tabsLeft;
    };
    const std::vector<Case> cases = {
        {"typed character, Cancel keeps the edit", wxCANCEL, false, 'X', 3},
        {"typed character, discarding closes", kDiscard, false, 'X', 2},
        {"new line, discarding closes", kDiscard, true, WXK_RETURN, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tabs tabs(Fixture("selfclose"));
        CScintillaView* view = tabs.views[2];
        ClickInto(input, view);
        if (c.armLine)
        {
            ASSERT_EQ("", qmtest::RunLua("selfclose_armed = true"));
        }
        qmtest::MessageBoxRecorder boxes(c.answer);
        input.Tap(c.key);
        ASSERT_TRUE(qmtest::PumpUntil([&] { return !boxes.Boxes().empty(); }));
        qmtest::PumpPending();
        EXPECT_EQ(c.tabsLeft, tabs.book->GetPageCount());
        if (c.tabsLeft == 3)
        {
            EXPECT_EQ(wxT("x"), view->GetText());
        }
    }
}

// An answer to the closing question that closes another tab moves the tabs:
// the tab closed is still the one that was asked.
TEST(EditorTabs, ATabClosedDuringTheQuestionDoesNotRedirectTheClosing)
{
    struct Case
    {
        const char* name;
        std::function<void(Tabs&)> close;
    };
    const std::vector<Case> cases = {
        {"ClosePage", [](Tabs& tabs) { tabs.editors->ClosePage(1); }},
        {"Close", [](Tabs& tabs) {
             tabs.book->SetSelection(1);
             tabs.editors->Close();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tabs tabs(Fixture("closeother"));
        tabs.views[2]->AddText(wxT("unsaved edit"));
        ASSERT_EQ("", qmtest::RunLua("closeother_index = 0"));
        c.close(tabs);
        qmtest::PumpPending();
        ASSERT_EQ(1u, tabs.book->GetPageCount());
        EXPECT_EQ(tabs.views[2], tabs.book->GetPage(0));
        EXPECT_EQ(wxT("unsaved edit"), tabs.views[2]->GetText());
        EXPECT_EQ(tabs.Items({tabs.names[2] + wxT("*")}), tabs.WindowItems());
    }
}
