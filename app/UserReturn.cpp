#include "app/UserReturn.h"

#include <wx/toplevel.h>

#include "platform/OpenDialogs.h"

CUserReturn::CUserReturn(wxTopLevelWindow& frame)
    : m_frame(frame), m_focus([this](void* window, bool gained) { WindowFocused(window, gained); })
{
    // Whether a return may be taken up is told by the one hook that sees
    // every dialog.
    COpenDialogs::Watch();
}

// The frame's own activation event is heard besides the toolkit's signal
// (which comes first): telling either twice changes nothing.
void CUserReturn::FrameActivated(bool active)
{
    if (active)
        Arrived(true);
    else
        Left(m_frame.GetHandle());
}

void CUserReturn::WindowFocused(void* window, bool gained)
{
    if (gained)
        Arrived(window == m_frame.GetHandle());
    else
        Left(window);
}

void CUserReturn::Left(void* window)
{
    if (!CWindowFocus::KeysStayInProgram(window))
        m_away = true;
}

void CUserReturn::Arrived(bool atFrame)
{
    if (m_away || (atFrame && !m_activatedBefore))
        m_waiting = true;
    m_away = false;
    if (atFrame)
        m_activatedBefore = true;
}

bool CUserReturn::Take()
{
    if (!m_waiting || !COpenDialogs::AtRest())
        return false;
    m_waiting = false;
    return true;
}
