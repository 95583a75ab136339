#include "app/StatusLine.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "app/MainFrm.h"
#include "app/PaintPump.h"
#include "base/TestHooks.h"
#include "editor/EditorManager.h"
#include "platform/LuaText.h"
#include "platform/wxFlatNotebook.h"

CStatusLine::CStatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name)
{
    Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        ++m_paints;
        event.Skip();
    });
}

void CStatusLine::DoUpdateStatusText(int number)
{
    if (number == 0)
        return wxStatusBar::DoUpdateStatusText(number);
    wxRect field;
    if (GetFieldRect(number, field))
        RefreshRect(field);
}

wxString CStatusLine::WorkText(const SWorkStep& step, bool notTaken)
{
    const wxString path = CLuaText::ForLabel(CLuaText::PathToWx(step.path));
    const wxString format =
        step.work == SWorkStep::EWork::Saving ? _(L"Saving %s\u2026 %d%%") : _(L"Loading %s\u2026 %d%%");
    const wxString text = wxString::Format(format, path, step.Percent());
    return notTaken ? text + _(L" \u2014 keys and clicks are not taken until it ends") : text;
}

void CStatusLine::InputNotTaken(const wxString& loading)
{
    if (m_work && m_work->shown)
    {
        if (!m_work->notTaken)
        {
            m_work->notTaken = true;
            SetStatusText(WorkText(m_work->last, true), 0);
        }
        return;
    }
    SetStatusText(wxString::Format(_("Keys and clicks given while %s loaded were not taken."),
                                   CLuaText::ForLabel(loading)),
                  0);
}

void CStatusLine::ShowWork(const SWorkStep& step)
{
    if (!m_work)
    {
        if (step.Ends())
            return;
        m_work.emplace();
        m_work->began = std::chrono::steady_clock::now();
        if (step.total >= kWorkShownFrom)
            ShowStep(*m_work, step);
        return;
    }
    if (step.Ends())
    {
        const std::optional<wxString> before =
            m_work->shown ? std::optional<wxString>(m_work->before) : std::nullopt;
        m_work.reset();
        if (before)
            ShowEnd(*before);
        return;
    }
    const std::chrono::milliseconds after = TestHooks().workProgressDelay.value_or(kWorkShownAfter);
    if (m_work->shown || std::chrono::steady_clock::now() - m_work->began >= after)
        ShowStep(*m_work, step);
}

// The text from before the work comes back, painted at once: the last of a
// long save (its sync) may have taken seconds, and the paint, like any paint
// during a plugin's call, tells its budget that the UI thread was not the
// plugin's to hold meanwhile.
void CStatusLine::ShowEnd(const wxString& before)
{
    const unsigned paints = m_paints;
    SetStatusText(before, 0);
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
        work.before = GetStatusText(0);
    work.shown = true;
    work.last = step;
    const unsigned paints = m_paints;
    if (step.Percent() != work.percent)
    {
        work.percent = step.Percent();
        SetStatusText(WorkText(step, work.notTaken), 0);
    }
    const auto now = std::chrono::steady_clock::now();
    if (!first && now - work.painted < kRepaintEvery)
        return;
    CPaintPump::Paint(
        *GetParent(), [&] { return m_paints != paints; },
        first ? kFirstPaintWait : std::chrono::milliseconds::zero());
    work.painted = std::chrono::steady_clock::now();
    if (!work.toldTest)
        work.toldTest = TellTestWhereTheTabIs(step);
}

// Program tests click the close button of the tab a held work fills or
// saves where the program says it is: while a test holds the work
// (QM_TEST_HOLD, modules/qmsave/TestHold.h), its file gets "tab <path> <x>
// <y>", the button's middle on the screen, once the tab row has drawn it.
bool CStatusLine::TellTestWhereTheTabIs(const SWorkStep& step)
{
    const char* hold = std::getenv("QM_TEST_HOLD");
    auto* frame = dynamic_cast<CMainFrm*>(GetParent());
    if (!hold || !*hold || !frame || ::access(hold, F_OK) != 0)
        return false;
    const int index = frame->GetEditorManager()->GetIndexByFilePath(step.path);
    wxFlatNotebook* book = frame->GetNotebook();
    const wxRect button = index >= 0 && book ? book->CloseButtonOf(book->GetPage(static_cast<size_t>(index))) : wxRect();
    if (button.IsEmpty())
        return false;
    if (std::FILE* file = std::fopen(hold, "a"))
    {
        std::fprintf(file, "tab %s %d %d\n", step.path.c_str(), button.x + button.width / 2,
                     button.y + button.height / 2);
        std::fclose(file);
    }
    return true;
}
