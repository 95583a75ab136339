// Real pointer input on the tabs: selecting, closing, middle clicks, drags.
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>
#include <wx/weakref.h>

#include "NotebookTestSupport.h"
#include "support/RealInput.h"
#include "panes/LazyPage.h"
#include "panes/NotebookTab.h"
#include "panes/TabContainer.h"
#include "support/TestSupport.h"

using notebooktest::BookFrame;
using notebooktest::RealInput;

namespace
{
// Runs the input and waits until the window has handled an event of one of
// the types.
bool Handled(wxWindow* window, std::initializer_list<wxEventType> types, const std::function<void()>& input)
{
    int seen = 0;
    auto count = [&seen](wxMouseEvent& event) {
        ++seen;
        event.Skip();
    };
    for (wxEventType type : types)
        window->Bind(wxEventTypeTag<wxMouseEvent>(type), count);
    // The event can close the window (a tab's close button).
    wxWeakRef<wxWindow> alive(window);
    input();
    const bool ok = qmtest::PumpUntil([&] { return seen > 0; });
    if (alive)
        for (wxEventType type : types)
            window->Unbind(wxEventTypeTag<wxMouseEvent>(type), count);
    // Queued close requests run too.
    qmtest::PumpPending();
    qmtest::PumpPending();
    return ok;
}

bool Handled(wxWindow* window, wxEventType type, const std::function<void()>& input)
{
    return Handled(window, {type}, input);
}

class NotebookPointer : public testing::Test
{
protected:
    void Fill(BookFrame& f)
    {
        for (const char* name : {"Tab A", "Tab B", "Tab C", "Tab D"})
            f.AddPage(name);
        f.recorder.Take();
        WaitUntilPainted(f);
    }

    // The tabs are on the screen (the server maps them some time after they
    // are made) once they have painted; close rectangles are known then too.
    static void WaitUntilPainted(BookFrame& f)
    {
        // Shared with the handlers, which stay bound for the tab's life.
        auto painted = std::make_shared<std::vector<int>>(f.book->GetPageCount(), 0);
        for (size_t i = 0; i < painted->size(); ++i)
        {
            f.Tab(i)->Bind(wxEVT_PAINT, [painted, i](wxPaintEvent& e) {
                (*painted)[i] = 1;
                e.Skip();
            });
            f.Tab(i)->Refresh();
        }
        ASSERT_TRUE(qmtest::PumpUntil(
            [&] { return std::find(painted->begin(), painted->end(), 0) == painted->end(); }));
    }

    // Puts the pointer on the point and waits until the window has seen it
    // come (entering, or moving when it was there already).
    void PointAt(wxWindow* window, const wxPoint& point)
    {
        ASSERT_TRUE(Handled(window, {wxEVT_ENTER_WINDOW, wxEVT_MOTION}, [&] {
            input.MoveTo(window, point + wxPoint(1, 1));
            input.MoveTo(window, point);
        }));
    }

    void Click(wxWindow* window, const wxPoint& point, RealInput::MouseButton button = RealInput::Left)
    {
        PointAt(window, point);
        const wxEventType down = button == RealInput::Left ? wxEVT_LEFT_DOWN : button == RealInput::Middle ? wxEVT_MIDDLE_DOWN
                                                                                        : wxEVT_RIGHT_DOWN;
        const wxEventType up = button == RealInput::Left ? wxEVT_LEFT_UP : button == RealInput::Middle ? wxEVT_MIDDLE_UP
                                                                                    : wxEVT_RIGHT_UP;
        wxWeakRef<wxWindow> alive(window);
        ASSERT_TRUE(Handled(window, down, [&] { input.Button(button, true); }));
        if (alive)
        {
            ASSERT_TRUE(Handled(window, up, [&] { input.Button(button, false); }));
            return;
        }
        // The press closed the window: its release goes nowhere.
        input.Button(button, false);
        qmtest::PumpPending();
    }

    static wxPoint Centre(wxWindow* window)
    {
        const wxSize size = window->GetClientSize();
        return wxPoint(size.x / 2, size.y / 2);
    }

    static wxPoint CloseCentre(CNotebookTab* tab)
    {
        const wxRect rect = tab->GetCloseRect();
        return wxPoint(rect.x + rect.width / 2, tab->GetClientSize().y / 2);
    }

    RealInput input;
};
}

TEST_F(NotebookPointer, ClickSelects)
{
    ASSERT_TRUE(input.IsOk());
    BookFrame f(4);
    Fill(f);
    Click(f.Tab(2), Centre(f.Tab(2)));
    EXPECT_EQ(2, f.book->GetSelection());
    EXPECT_EQ("CHANGING 2 0; CHANGED 2 0", f.recorder.Take());
    // A click on the selected tab does nothing.
    Click(f.Tab(2), Centre(f.Tab(2)) + wxPoint(10, 0));
    EXPECT_EQ("", f.recorder.Take());
}

// A page made on first sight: nothing of it exists until the user clicks its
// tab; then its view comes up filling the page, and later clicks reuse it.
TEST_F(NotebookPointer, ALazyPageIsMadeWhenItsTabIsFirstClicked)
{
    BookFrame f(4);
    f.AddPage(wxT("Tab A"), true);
    int made = 0;
    auto* lazy = new CLazyPage(f.book, [&made](wxWindow* page) {
        ++made;
        return new wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, wxT("made view"));
    });
    f.book->AddPage(lazy, wxT("Tab B"), wxT("Tab B tip"), wxNullBitmap, false);
    f.recorder.Take();
    WaitUntilPainted(f);
    EXPECT_EQ(0, made);
    EXPECT_FALSE(lazy->HasView());

    Click(f.Tab(1), Centre(f.Tab(1)));
    ASSERT_EQ(1, made);
    wxWindow* view = lazy->GetView();
    ASSERT_TRUE(qmtest::PumpUntil([&] { return view->IsShownOnScreen() && view->GetSize() == lazy->GetClientSize(); }));
    EXPECT_EQ(lazy, f.book->GetCurrentPage());
    EXPECT_EQ(lazy->GetClientSize(), f.book->GetCurrentPage()->GetSize());

    Click(f.Tab(0), Centre(f.Tab(0)));
    Click(f.Tab(1), Centre(f.Tab(1)) + wxPoint(10, 0));
    EXPECT_EQ(1, made);
    EXPECT_EQ(view, lazy->GetView());
    EXPECT_EQ("CHANGING 1 0; CHANGED 1 0; CHANGING 0 1; CHANGED 0 1; CHANGING 1 0; CHANGED 1 0", f.recorder.Take());
}

TEST_F(NotebookPointer, CloseButtonClosesOnlyWhenReleasedInside)
{
    BookFrame f(4 | 0x10);
    Fill(f);
    CNotebookTab* tab = f.Tab(0);
    ASSERT_TRUE(qmtest::PumpUntil([&] { return !tab->GetCloseRect().IsEmpty(); }));

    // Pressed on the button, released outside the tab: nothing.
    PointAt(tab, CloseCentre(tab));
    ASSERT_TRUE(Handled(tab, wxEVT_LEFT_DOWN, [&] { input.Button(RealInput::Left, true); }));
    input.MoveTo(f.book, wxPoint(250, 200));
    ASSERT_TRUE(Handled(tab, wxEVT_LEFT_UP, [&] { input.Button(RealInput::Left, false); }));
    EXPECT_EQ(4u, f.book->GetPageCount());
    EXPECT_EQ("", f.recorder.Take());

    // Pressed and released on the button: closed, with the page. (Away from
    // the first press, which would make this one a double click.)
    Click(tab, CloseCentre(tab) - wxPoint(6, 0));
    ASSERT_TRUE(qmtest::PumpUntil([&] { return f.book->GetPageCount() == 3; }));
    EXPECT_EQ("CLOSING 0 -1; CHANGING 0 -1; CHANGED 0 -1; CLOSED 0 -1", f.recorder.Take());
    EXPECT_EQ("Tab B,Tab C,Tab D", f.TabOrder());
}

TEST_F(NotebookPointer, CloseAreaOfAnUnselectedTabSelects)
{
    BookFrame f(4 | 0x10);
    Fill(f);
    CNotebookTab* tab = f.Tab(1);
    ASSERT_TRUE(qmtest::PumpUntil([&] { return !tab->GetCloseRect().IsEmpty(); }));
    Click(tab, CloseCentre(tab));
    EXPECT_EQ(4u, f.book->GetPageCount());
    EXPECT_EQ(1, f.book->GetSelection());
    EXPECT_EQ("CHANGING 1 0; CHANGED 1 0", f.recorder.Take());
}

TEST_F(NotebookPointer, MiddleClickClosesOnlyWithItsStyle)
{
    {
        BookFrame f(4);
        Fill(f);
        Click(f.Tab(1), Centre(f.Tab(1)), RealInput::Middle);
        EXPECT_EQ(4u, f.book->GetPageCount());
        EXPECT_EQ("", f.recorder.Take());
    }
    BookFrame f(4 | 0x20);
    Fill(f);
    Click(f.Tab(1), Centre(f.Tab(1)), RealInput::Middle);
    ASSERT_TRUE(qmtest::PumpUntil([&] { return f.book->GetPageCount() == 3; }));
    EXPECT_EQ("Tab A,Tab C,Tab D", f.TabOrder());
    EXPECT_EQ("CLOSING 1 -1; CHANGING 0 0; CHANGED 0 0; CLOSED 1 -1", f.recorder.Take());
}

TEST_F(NotebookPointer, DragAcrossTwoTabsMovesItTwoPlaces)
{
    for (long style : {4L, 4L | 0x200})
    {
        SCOPED_TRACE(style);
        BookFrame f(style);
        Fill(f);
        CNotebookTab* dragged = f.Tab(0);
        const wxPoint from = dragged->GetScreenRect().GetPosition() + Centre(dragged);
        const wxPoint to = f.Tab(2)->GetScreenRect().GetPosition() + Centre(f.Tab(2));
        PointAt(dragged, dragged->ScreenToClient(from));
        ASSERT_TRUE(Handled(dragged, wxEVT_LEFT_DOWN, [&] { input.Button(RealInput::Left, true); }));
        // The pressed tab gets every pointer event while the button is held
        // (leaving it is reported instead of the motion that leaves it).
        for (int x = from.x + 4; x <= to.x; x += 4)
            ASSERT_TRUE(Handled(dragged, {wxEVT_MOTION, wxEVT_LEAVE_WINDOW, wxEVT_ENTER_WINDOW}, [&] { input.MoveToScreen(wxPoint(x, from.y)); })) << x - from.x << " " << f.TabOrder();
        ASSERT_TRUE(Handled(dragged, wxEVT_LEFT_UP, [&] { input.Button(RealInput::Left, false); }));
        EXPECT_EQ(style & 0x200 ? "Tab A,Tab B,Tab C,Tab D" : "Tab B,Tab C,Tab A,Tab D", f.TabOrder());
        EXPECT_EQ(nullptr, f.book->GetTabContainer()->GetDraggedTab());
        EXPECT_EQ(dragged, f.book->GetTabContainer()->GetSelection());
    }
}


