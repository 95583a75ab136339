#include "app/StatusLine.h"

#include <wx/control.h>
#include <wx/dcclient.h>

#include "app/PaintPump.h"
#include "base/TestHooks.h"
#include "platform/LuaText.h"

CStatusLine::CStatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name)
{
    SetFieldsCount(2);
    FitCaretField();
    Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        ++m_paints;
        event.Skip();
    });
    m_noticeEnds.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { EndNotice(); });
}

// A message asked for while a notice stands comes once it has gone.
void CStatusLine::SetMessage(const wxString& text)
{
    if (m_notice)
        m_notice->after = text;
    else
        Show(text);
}

wxString CStatusLine::Message() const
{
    return m_notice ? m_notice->after : GetStatusText(0);
}

void CStatusLine::Show(const wxString& text)
{
    wxStatusBar::SetStatusText(text, 0);
}

void CStatusLine::HoldNotice(const wxString& text, const wxString& after)
{
    m_notice = SNotice{after};
    Show(text);
    m_noticeEnds.StartOnce(static_cast<int>(TestHooks().noticeShownFor.value_or(kNoticeShownFor).count()));
}

void CStatusLine::EndNotice()
{
    m_noticeEnds.Stop();
    if (!m_notice)
        return;
    const wxString after = m_notice->after;
    m_notice.reset();
    Show(after);
}

wxString CStatusLine::NotTakenText(const wxString& loading) const
{
    const wxString format = m_lastWork == SWorkStep::EWork::Undoing
                                ? _("Keys and clicks given while the reload of %s was undone were not taken.")
                            : m_lastWork == SWorkStep::EWork::Redoing
                                ? _("Keys and clicks given while the reload of %s was redone were not taken.")
                                : _("Keys and clicks given while %s loaded were not taken.");
    return Fitted(CLuaText::ForLabel(loading), [&](const wxString& path) { return wxString::Format(format, path); });
}

int CStatusLine::MessageRoom() const
{
    wxRect field;
    return GetFieldRect(0, field) ? field.width - 2 * kTextMargin : 0;
}

// The file's name stays whole: it is what tells the file. Folders go from
// the path's start, one at a time, "…/" standing for them.
wxString CStatusLine::Fitted(const wxString& path, const std::function<wxString(const wxString&)>& say) const
{
    const int room = MessageRoom();
    const auto fits = [&](const wxString& text) { return room <= 0 || GetTextExtent(text).x <= room; };
    wxString text = say(path);
    for (size_t from = path.find(wxT('/'), 1); !fits(text) && from != wxString::npos;
         from = path.find(wxT('/'), from + 1))
        text = say(wxString(L"\u2026") + path.Mid(from));
    if (fits(text))
        return text;
    wxClientDC dc(const_cast<CStatusLine*>(this));
    dc.SetFont(GetFont());
    return wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, room);
}

// Wide enough from the start for the place in a file of millions of lines;
// the size grip, as wide as the line is high, stands in the last field.
void CStatusLine::FitCaretField()
{
    const wxString text = GetStatusText(1).empty() ? wxString(wxT("Ln 9999999  Col 9999")) : GetStatusText(1);
    const int grip = HasFlag(wxSTB_SIZEGRIP) ? GetSize().y : 0;
    const int needed = GetTextExtent(text).x + 2 * kTextMargin + grip;
    if (needed <= m_caretWidth)
        return;
    m_caretWidth = needed;
    const int widths[] = {-1, m_caretWidth};
    SetStatusWidths(2, widths);
}

CStatusLine::MessageListener CStatusLine::s_messageListener = nullptr;

void CStatusLine::DoUpdateStatusText(int number)
{
    if (number == 0)
    {
        if (s_messageListener)
            s_messageListener(GetStatusText(0));
        return wxStatusBar::DoUpdateStatusText(number);
    }
    FitCaretField();
    wxRect field;
    if (GetFieldRect(number, field))
        RefreshRect(field);
}

wxString CStatusLine::WorkText(const SWorkStep& step, bool notTaken) const
{
    wxString format = _(L"Loading %s\u2026 %d%%");
    if (step.work == SWorkStep::EWork::Saving)
        format = _(L"Saving %s\u2026 %d%%");
    else if (step.work == SWorkStep::EWork::Undoing)
        format = _(L"Undoing the reload of %s\u2026 %d%%");
    else if (step.work == SWorkStep::EWork::Redoing)
        format = _(L"Redoing the reload of %s\u2026 %d%%");
    const wxString notice = notTaken ? _(L" \u2014 keys and clicks are not taken until it ends") : wxString();
    return Fitted(CLuaText::ForLabel(CLuaText::PathToWx(step.path)), [&](const wxString& path) {
        return wxString::Format(format, path, step.Percent()) + notice;
    });
}

// Said with the progress while the load is shown, and after it ends,
// where the message the load's end brings back ("Ready!") waits for it.
void CStatusLine::InputNotTaken(const wxString& loading)
{
    if (m_work)
    {
        const bool first = !m_work->notTaken;
        m_work->notTaken = true;
        m_work->loading = loading;
        if (first && m_work->shown)
            Show(WorkText(m_work->last, true));
        return;
    }
    HoldNotice(NotTakenText(loading), Message());
}

void CStatusLine::ShowWork(const SWorkStep& step)
{
    if (!m_work)
    {
        if (step.Ends())
            return;
        m_work.emplace();
        m_work->began = std::chrono::steady_clock::now();
        m_lastWork = step.work;
        if (step.total >= kWorkShownFrom)
            ShowStep(*m_work, step);
        return;
    }
    if (step.Ends())
    {
        const SWork work = *m_work;
        m_work.reset();
        if (work.notTaken)
            ShowEnd(NotTakenText(work.loading), work.shown ? work.before : Message());
        else if (work.shown)
            ShowEnd(work.before, work.before);
        return;
    }
    const std::chrono::milliseconds after = TestHooks().workProgressDelay.value_or(kWorkShownAfter);
    if (m_work->shown || std::chrono::steady_clock::now() - m_work->began >= after)
        ShowStep(*m_work, step);
}

// The text from before the work comes back, painted at once: the last of a
// long save (its sync) may have taken seconds, and the paint, like any paint
// during a plugin's call, tells its budget that the UI thread was not the
// plugin's to hold meanwhile. What was not taken meanwhile is said first,
// for a while.
void CStatusLine::ShowEnd(const wxString& text, const wxString& before)
{
    const unsigned paints = m_paints;
    if (text == before)
        Show(before);
    else
        HoldNotice(text, before);
    CPaintPump::Paint(
        *GetParent(), [&] { return m_paints != paints; }, std::chrono::milliseconds::zero());
}

// Written when the percentage changes; the frame painted at most every
// kRepaintEvery, so that a window uncovered meanwhile does not wait a whole
// percent. The first showing waits until the line has painted: the frame
// may never have been.
void CStatusLine::ShowStep(SWork& work, const SWorkStep& step)
{
    const bool first = !work.shown;
    if (first)
    {
        // A notice still standing gives way to the work's progress.
        work.before = Message();
        m_notice.reset();
        m_noticeEnds.Stop();
    }
    work.shown = true;
    work.last = step;
    const unsigned paints = m_paints;
    if (step.Percent() != work.percent)
    {
        work.percent = step.Percent();
        Show(WorkText(step, work.notTaken));
    }
    const auto now = std::chrono::steady_clock::now();
    if (!first && now - work.painted < kRepaintEvery)
        return;
    CPaintPump::Paint(
        *GetParent(), [&] { return m_paints != paints; },
        first ? kFirstPaintWait : std::chrono::milliseconds::zero());
    work.painted = std::chrono::steady_clock::now();
}

