#pragma once

#include <chrono>
#include <functional>

class wxWindow;

// Lets the toolkit lay out and paint while the UI thread is held by one long
// piece of work (a load or a save): the window events the display sends
// (exposure, map, size) are taken; input given during a load is taken out of
// the queue and answered there (CInputDuringLoad), during a save it waits for
// the loop; neither the program's queued events nor its idle work run, so
// nothing reaches the document the work is filling. Timers are held too: a
// timer's handler may call a plugin while the work holds the interpreter. A
// repeating timer's tick is dropped (the next one comes); a one-shot timer is
// started again to fire once the loop runs.
class CPaintPump
{
public:
    // Takes the window events that wait and paints what the window has left
    // to paint, again until `painted` says so or `wait` has passed: a window
    // shown just before the work has its exposure still on the way from the
    // display.
    static void Paint(wxWindow& window, const std::function<bool()>& painted, std::chrono::milliseconds wait);
};
