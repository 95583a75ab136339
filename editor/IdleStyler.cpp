#include "editor/IdleStyler.h"

#include <algorithm>
#include <chrono>
#include <wx/display.h>

#include "editor/wxScintilla.h"

namespace
{
const int kMinSliceLines = 100;
const int kMaxSliceLines = 1 << 20;
}

CIdleStyler::CIdleStyler(wxScintilla& control) : m_control(control) {}

CIdleStyler::~CIdleStyler()
{
    Stop();
}

void CIdleStyler::Start()
{
    if (!m_control.HasOwnLexer() && !StyleLines(LinesAScreenHolds()))
        return Stop();
    if (StyledToEnd())
        return Stop();
    if (!m_running)
        m_control.Bind(wxEVT_IDLE, &CIdleStyler::OnIdle, this);
    m_running = true;
}

void CIdleStyler::Stop()
{
    if (m_running)
        m_control.Unbind(wxEVT_IDLE, &CIdleStyler::OnIdle, this);
    m_running = false;
}

bool CIdleStyler::StyledToEnd() const
{
    return m_control.GetEndStyled() >= m_control.GetLength();
}

// The window is sized after it is set up, so what it will show is not known
// yet: as many lines as the display is high. A view scrolled further down
// is styled as it paints.
int CIdleStyler::LinesAScreenHolds() const
{
    const int lineHeight = std::max(1, m_control.TextHeight(0));
    const int displayHeight = std::max(m_control.GetClientSize().y, wxDisplay(&m_control).GetClientArea().height);
    return displayHeight / lineHeight + 1;
}

bool CIdleStyler::StyleLines(int lines)
{
    const int before = m_control.GetEndStyled();
    const int firstLine = m_control.LineFromPosition(before);
    const int start = m_control.PositionFromLine(firstLine);
    const int endLine = firstLine + lines;
    const int end = endLine >= m_control.GetLineCount() ? m_control.GetLength() : m_control.PositionFromLine(endLine);
    if (end <= before)
        return true;
    m_control.Colourise(start, end);
    return m_control.GetEndStyled() > before;
}

void CIdleStyler::StyleWholeText()
{
    Stop();
    if (!StyledToEnd())
        m_control.Colourise(0, -1);
}

void CIdleStyler::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (m_control.HasOwnLexer())
        return StyleWholeText();
    const auto started = std::chrono::steady_clock::now();
    if (!StyleLines(m_sliceLines) || StyledToEnd())
        return Stop();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    const double scaled = m_sliceLines * kSliceMs / std::max(ms, 0.1);
    m_sliceLines = static_cast<int>(std::clamp(scaled, double(kMinSliceLines), double(kMaxSliceLines)));
    event.RequestMore();
}
