#include "editor/IdleStyler.h"

#include <algorithm>
#include <chrono>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/eventfilter.h>

#include "editor/wxScintilla.h"

namespace
{
const int kMinSliceLines = 100;
const int kMaxSliceLines = 1 << 20;

using Clock = std::chrono::steady_clock;

// Notes when the user last pressed a key or a mouse button, or turned the
// wheel, anywhere in the program; installed while any styler runs.
class CInputWatch : public wxEventFilter
{
public:
    static void Attach()
    {
        if (s_users++ == 0)
            wxEvtHandler::AddFilter(&Instance());
    }
    static void Detach()
    {
        if (--s_users == 0)
            wxEvtHandler::RemoveFilter(&Instance());
    }
    // A styler still running when the process ends leaves the filter in
    // the toolkit's list, which must not point at it after this.
    ~CInputWatch() override
    {
        if (s_users > 0)
            wxEvtHandler::RemoveFilter(this);
    }

    static double MsSinceInput()
    {
        return std::chrono::duration<double, std::milli>(Clock::now() - Instance().m_lastInput).count();
    }

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_KEY_DOWN || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN ||
            type == wxEVT_MIDDLE_DOWN || type == wxEVT_MOUSEWHEEL)
            m_lastInput = Clock::now();
        return Event_Skip;
    }

private:
    static CInputWatch& Instance()
    {
        static CInputWatch watch;
        return watch;
    }

    Clock::time_point m_lastInput;
    static int s_users;
};

int CInputWatch::s_users = 0;
}

CIdleStyler::CIdleStyler(wxScintilla& control) : m_control(control) {}

void CIdleStyler::CWake::Notify()
{
    wxWakeUpIdle();
}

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
    {
        m_control.Bind(wxEVT_IDLE, &CIdleStyler::OnIdle, this);
        CInputWatch::Attach();
    }
    m_running = true;
}

void CIdleStyler::Stop()
{
    if (m_running)
    {
        m_control.Unbind(wxEVT_IDLE, &CIdleStyler::OnIdle, this);
        CInputWatch::Detach();
    }
    m_wake.Stop();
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
    m_control.ColouriseInBackground(start, end);
    return m_control.GetEndStyled() > before;
}

void CIdleStyler::StyleWholeText()
{
    Stop();
    if (!StyledToEnd())
        m_control.ColouriseInBackground(0, -1);
}

double CIdleStyler::SliceBudgetMs() const
{
    const double since = CInputWatch::MsSinceInput();
    if (since < kPauseMs)
        return 0;
    return since < kStillMs ? kSliceMs : kStillSliceMs;
}

void CIdleStyler::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (m_control.HasOwnLexer())
        return StyleWholeText();
    const double budget = SliceBudgetMs();
    if (budget == 0)
    {
        // Asking for more idle events would spin until the pause is over.
        if (!m_wake.IsRunning())
            m_wake.StartOnce(static_cast<int>(kPauseMs - CInputWatch::MsSinceInput()) + 1);
        return;
    }
    const int lines = static_cast<int>(
        std::clamp(m_linesPerMs * budget, double(kMinSliceLines), double(kMaxSliceLines)));
    const auto started = Clock::now();
    if (!StyleLines(lines) || StyledToEnd())
        return Stop();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    m_linesPerMs = lines / std::max(ms, 0.1);
    event.RequestMore();
}
