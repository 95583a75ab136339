#include "app/UserReturn.h"

#include <wx/toplevel.h>

#include "platform/OpenDialogs.h"

CUserReturn::CUserReturn(wxTopLevelWindow& frame)
    : m_frame(frame),
      m_focus([this](void* window, CWindowFocus::EChange change) { WindowFocused(window, change); })
{
    // Whether a return may be taken up is told by the one hook that sees
    // every dialog.
    COpenDialogs::Watch();
}

// The frame's own activation event follows the toolkit's signal, which has
// told already where the keys went: an activation told twice changes
// nothing. A deactivation the signal did not come before (a window system
// the toolkit cannot be asked about) is leaving unless a dialog or box of
// the program's is open or one of its popups holds the keyboard.
void CUserReturn::FrameActivated(bool active)
{
    if (active)
        Arrived(true);
    else if (!m_frameLeftTold && COpenDialogs::Count() == 0 && !CWindowFocus::KeyboardHeldByProgram())
        m_away = true;
    m_frameLeftTold = false;
}

void CUserReturn::WindowFocused(void* window, CWindowFocus::EChange change)
{
    if (change == CWindowFocus::EChange::Gained)
    {
        Arrived(window == m_frame.GetHandle());
        return;
    }
    m_frameLeftTold = window == m_frame.GetHandle();
    if (change == CWindowFocus::EChange::Lost)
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
    {
        m_waiting = true;
        m_whileAsked = false;
    }
    m_away = false;
    if (atFrame)
        m_activatedBefore = true;
}

CUserReturn::EReturn CUserReturn::Take()
{
    if (!m_waiting || !COpenDialogs::AtRest())
        return EReturn::None;
    m_waiting = false;
    return m_whileAsked ? EReturn::WhileAsked : EReturn::Made;
}

void CUserReturn::Answered()
{
    m_whileAsked = m_waiting;
}
