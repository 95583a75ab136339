#pragma once

#include <wx/splash.h>
#include <wx/timer.h>

// The start-up splash: the picture, centred on the screen above the other
// windows, gone at the user's first key or click, or once it has been shown
// for its time. Its time counts from its first paint, not from when it is
// made: the splash paints with the main loop's first turn, after the frame
// is built, and a start-up that a busy machine slows past the splash's time
// would otherwise take it down before it was ever seen. Made with no time
// (0), it stays until it is closed.
class CSplashScreen : public wxSplashScreen
{
public:
    CSplashScreen(const wxBitmap& picture, int milliseconds);

private:
    void FirstPainted(wxPaintEvent& event);
    void ShownItsTime(wxTimerEvent& event);

    int m_milliseconds;
    wxTimer m_shown;
};
