/*
 * Alternates painting one window with a UI-only yield of the active event loop, while a scoped
 * event filter swallows timer events.
 */
#include "app/PaintPump.h"

#include "editor/InputDuringLoad.h"

#include <thread>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/timer.h>
#include <wx/window.h>

namespace
{
class CHeldTimers : public wxEventFilter
{
public:
    CHeldTimers() { wxEvtHandler::AddFilter(this); }
    ~CHeldTimers() override { wxEvtHandler::RemoveFilter(this); }
    CHeldTimers(const CHeldTimers&) = delete;
    CHeldTimers& operator=(const CHeldTimers&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_TIMER)
            return Event_Skip;
        wxTimer& timer = static_cast<wxTimerEvent&>(event).GetTimer();
        // A one-shot timer has already stopped by now, so swallowing its event alone would lose
        // it.
        if (timer.IsOneShot())
            timer.StartOnce(1);
        return Event_Processed;
    }
};
}

void CPaintPump::Paint(wxWindow& window, const std::function<bool()>& painted, std::chrono::milliseconds wait)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    // Without a loop, or inside a yield, one plain update is made and `painted` is not asked.
    if (!loop || loop->IsYielding())
        return window.Update();
    const CHeldTimers held;
    const auto end = std::chrono::steady_clock::now() + wait;
    // The time is tested last, so a `wait` of 0 still gives one whole pass.
    do
    {
        window.Update();
        loop->YieldFor(wxEVT_CATEGORY_UI);
        CInputDuringLoad::TakeWaiting();
        if (painted())
            return;
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < end);
}
