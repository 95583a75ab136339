/*
 * Drags a notebook tab with real pointer input, one move at a time. TabSees sends each input and
 * pumps events until the tab reports one, so the next move waits for the last. DragTab picks an
 * axis, presses on the tab, walks towards the target and releases.
 */
#include "TabDrag.h"

#include <chrono>
#include <functional>
#include <initializer_list>
#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/utils.h>

#include "support/RealInput.h"
#include "panes/Notebook.h"
#include "panes/NotebookTab.h"
#include "panes/TabContainer.h"
#include "support/TestSupport.h"

namespace
{
// Runs the input and waits until the tab has handled a pointer event of one
// of the types.
bool TabSees(CNotebookTab* tab, const std::function<void()>& input,
             std::initializer_list<wxEventType> types = {wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW})
{
    int seen = 0;
    auto count = [&seen](wxMouseEvent& event) {
        ++seen;
        // Skipped so that the tab's own handlers still get the event and the drag works.
        event.Skip();
    };
    for (wxEventType type : types)
        tab->Bind(wxEventTypeTag<wxMouseEvent>(type), count);
    input();
    const bool handled = qmtest::PumpUntil([&] { return seen > 0; });
    // The same count object is needed to find the handler again, and it must be unbound before
    // seen, which it refers to, goes out of scope.
    for (wxEventType type : types)
        tab->Unbind(wxEventTypeTag<wxMouseEvent>(type), count);
    return handled;
}

wxPoint CentreOnScreen(wxWindow* window)
{
    const wxRect rect = window->GetScreenRect();
    return rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2);
}
}

void notebooktest::DragTab(CNotebook* book, wxWindow* page, size_t place, const wxPoint& grip)
{
    RealInput input;
    ASSERT_TRUE(input.IsOk());
    CTabContainer* strip = book->GetTabContainer();
    CNotebookTab* tab = strip->IndexToTab(static_cast<size_t>(book->GetPageIndex(page)));
    // The input goes to screen positions, so both tabs must be in view before their centres are
    // measured.
    ASSERT_TRUE(qmtest::PumpUntil([&] {
        return tab->IsShownOnScreen() && strip->IsVisible(tab, true) && strip->IsVisible(strip->IndexToTab(place), true);
    }));
    const wxPoint from = CentreOnScreen(tab) + grip;
    const wxPoint to = CentreOnScreen(strip->IndexToTab(place));
    const bool across = std::abs(to.x - from.x) >= std::abs(to.y - from.y);
    // A move the tab hears of: never to where the pointer already is.
    const wxPoint nudge = across ? wxPoint(2, 0) : wxPoint(0, 2);
    const wxPoint start = from + (wxGetMousePosition() == from ? nudge : wxPoint());
    ASSERT_TRUE(TabSees(tab, [&] { input.MoveToScreen(start); }));
    ASSERT_TRUE(TabSees(tab, [&] { input.Button(RealInput::Left, true); }, {wxEVT_LEFT_DOWN}));
    const int begin = across ? start.x : start.y;
    const int end = across ? to.x : to.y;
    const int step = end < begin ? -4 : 4;
    // From 100 to 110 this visits 104 and 108 and stops, so the last move may fall up to 3 pixels
    // short of the target.
    for (int at = begin + step; step < 0 ? at >= end : at <= end; at += step)
    {
        const wxPoint point = across ? wxPoint(at, start.y) : wxPoint(start.x, at);
        ASSERT_TRUE(TabSees(tab, [&] { input.MoveToScreen(point); })) << at;
    }
    ASSERT_TRUE(TabSees(tab, [&] { input.Button(RealInput::Left, false); }, {wxEVT_LEFT_UP}));
}
