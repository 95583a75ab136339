#include "app/UserReturn.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/dialog.h>
#include <wx/splash.h>
#include <wx/toplevel.h>

CUserReturn::CUserReturn(wxTopLevelWindow& frame) : m_frame(frame)
{
    wxEvtHandler::AddFilter(this);
    wxModalDialogHook::Register();
}

CUserReturn::~CUserReturn()
{
    wxModalDialogHook::Unregister();
    wxEvtHandler::RemoveFilter(this);
}

// A box of the toolkit's own shows no activation of its own: that the frame
// is left while one is open tells it.
void CUserReturn::FrameActivated(bool active)
{
    if (!active)
    {
        m_away = m_modal == 0;
        return;
    }
    if (m_away || !m_activatedBefore)
        m_waiting = true;
    m_away = false;
    m_activatedBefore = true;
}

bool CUserReturn::Take()
{
    if (!m_waiting || !AtRest())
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

int CUserReturn::Enter(wxDialog*)
{
    ++m_modal;
    return wxID_NONE;
}

// The idle time after the last box closes takes up what waits.
void CUserReturn::Exit(wxDialog*)
{
    if (m_modal > 0)
        --m_modal;
    if (m_modal == 0 && m_waiting)
        wxWakeUpIdle();
}

bool CUserReturn::AtRest() const
{
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    return m_modal == 0 && !(loop && loop->IsYielding());
}
