#include "app/StatusLine.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "app/MainFrm.h"
#include "app/PaintPump.h"
#include "base/TestHooks.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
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

namespace
{
// The file a program test holds a work with, open for appending; null
// while no test holds one (modules/qmsave/TestHold.h).
std::FILE* TestHoldFile()
{
    const char* hold = std::getenv("QM_TEST_HOLD");
    if (!hold || !*hold || ::access(hold, F_OK) != 0)
        return nullptr;
    return std::fopen(hold, "a");
}

// What a program test knows a tab by: its file's path, or the tab's text.
std::string TabName(CEditorManager& editors, wxFlatNotebook& book, size_t index)
{
    const CScintillaView* view = editors.GetScintillaView(static_cast<int>(index));
    return view ? std::string(view->GetFileFullPath().fn_str()) : std::string(book.GetPageText(index).utf8_str());
}
}

// Program tests see what the user reads there while they hold a work:
// "status <text>" in the hold file at each change.
void CStatusLine::DoUpdateStatusText(int number)
{
    if (number == 0)
    {
        if (std::FILE* file = TestHoldFile())
        {
            std::fprintf(file, "status %s\n", GetStatusText(0).utf8_str().data());
            std::fclose(file);
        }
        return wxStatusBar::DoUpdateStatusText(number);
    }
    wxRect field;
    if (GetFieldRect(number, field))
        RefreshRect(field);
}

// Program tests click the tabs where the program says they are: while a
// test holds the work (QM_TEST_HOLD, modules/qmsave/TestHold.h), once the
// tab row has drawn the close button of the tab the work fills or saves,
// its file gets a line "tab <name> <x> <y> <tab x> <tab y>" for each tab:
// the middle of its close button on the screen (0 0 where it shows none)
// and a point on the tab left of the button.
bool CStatusLine::TellTestWhereTheTabIs(const SWorkStep& step)
{
    auto* frame = dynamic_cast<CMainFrm*>(GetParent());
    wxFlatNotebook* book = frame ? frame->GetNotebook() : nullptr;
    if (!book || !std::getenv("QM_TEST_HOLD"))
        return false;
    CEditorManager& editors = *frame->GetEditorManager();
    const int index = editors.GetIndexByFilePath(step.path);
    if (index < 0 || book->CloseButtonOf(book->GetPage(static_cast<size_t>(index))).IsEmpty())
        return false;
    std::FILE* file = TestHoldFile();
    if (!file)
        return false;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
    {
        const wxRect button = book->CloseButtonOf(book->GetPage(i));
        const wxRect tab = book->TabOf(book->GetPage(i));
        const wxPoint middle = button.IsEmpty() ? wxPoint() : button.GetPosition() + button.GetSize() / 2;
        const int tabRight = button.IsEmpty() ? tab.GetRight() : button.x;
        std::fprintf(file, "tab %s %d %d %d %d\n", TabName(editors, *book, i).c_str(), middle.x, middle.y,
                     (tab.x + tabRight) / 2, tab.y + tab.height / 2);
    }
    std::fclose(file);
    return true;
}
