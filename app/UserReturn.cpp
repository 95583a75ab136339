#include "app/UserReturn.h"

#include <wx/dialog.h>
#include <wx/splash.h>
#include <wx/toplevel.h>

#include "platform/OpenDialogs.h"

CUserReturn::CUserReturn(wxTopLevelWindow& frame) : m_frame(frame)
{
    // The program's boxes and dialogs are told apart from another program's
    // windows by the one hook that sees them all.
    COpenDialogs::Watch();
    wxEvtHandler::AddFilter(this);
}

CUserReturn::~CUserReturn()
{
    wxEvtHandler::RemoveFilter(this);
}

// A box of the toolkit's own shows no activation of its own: that the frame
// is left while one is open tells it.
void CUserReturn::FrameActivated(bool active)
{
    if (!active)
    {
        m_away = COpenDialogs::Count() == 0;
        return;
    }
    if (m_away || !m_activatedBefore)
        m_waiting = true;
    m_away = false;
    m_activatedBefore = true;
}

bool CUserReturn::Take()
{
    if (!m_waiting || !COpenDialogs::AtRest())
        return false;
    m_waiting = false;
    return true;
}

// A dialog of the program's or its splash became active: the frame was left
// for it. (Any other window, a frame of a test standing for another
// program's, is elsewhere.)
int CUserReturn::FilterEvent(wxEvent& event)
{
    wxObject* window = event.GetEventObject();
    if (event.GetEventType() == wxEVT_ACTIVATE && static_cast<wxActivateEvent&>(event).GetActive() &&
        (dynamic_cast<wxDialog*>(window) || dynamic_cast<wxSplashScreen*>(window)))
        m_away = false;
    return Event_Skip;
}

