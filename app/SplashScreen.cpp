#include "app/SplashScreen.h"

CSplashScreen::CSplashScreen(const wxBitmap& picture, int milliseconds)
    : wxSplashScreen(picture, wxSPLASH_CENTRE_ON_SCREEN | wxSPLASH_NO_TIMEOUT, 0, nullptr, wxID_ANY,
                     wxDefaultPosition, wxDefaultSize, wxSIMPLE_BORDER | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP),
      m_milliseconds(milliseconds),
      m_shown(this)
{
    if (m_milliseconds <= 0)
        return;
    Bind(wxEVT_TIMER, &CSplashScreen::ShownItsTime, this, m_shown.GetId());
    GetSplashWindow()->Bind(wxEVT_PAINT, &CSplashScreen::FirstPainted, this);
}

// The picture itself is painted by the splash window's own handler.
void CSplashScreen::FirstPainted(wxPaintEvent& event)
{
    event.Skip();
    GetSplashWindow()->Unbind(wxEVT_PAINT, &CSplashScreen::FirstPainted, this);
    m_shown.StartOnce(m_milliseconds);
}

// As the toolkit's splash does when its own time is up.
void CSplashScreen::ShownItsTime(wxTimerEvent&)
{
    Close(true);
}
