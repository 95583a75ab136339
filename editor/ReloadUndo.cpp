#include "editor/ReloadUndo.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/weakref.h>

#include "editor/EditorManager.h"
#include "editor/InputDuringLoad.h"
#include "editor/ScintillaView.h"
#include "platform/ReloadMark.h"
#include "platform/TestHold.h"
#include "platform/ToolkitCalls.h"
#include "platform/WorkProgress.h"

static_assert(ReloadMark::LineEndsCode(wxSTC_EOL_CRLF) && ReloadMark::LineEndsCode(wxSTC_EOL_CR) &&
                  ReloadMark::LineEndsCode(wxSTC_EOL_LF),
              "every line-end mode is carried");

CReloadUndo::CReloadUndo(CScintillaView& view) : m_view(view)
{
}

CReloadUndo::~CReloadUndo() = default;

bool CReloadUndo::Hear(const wxScintillaEvent& event)
{
    const int type = event.GetModificationType();
    const int token = event.GetToken();
    if (!(type & wxSTC_MOD_CONTAINER) || !ReloadMark::IsMark(token))
    {
        // A step that had a first mark and no last one (a script's own
        // marks) ends with the undo or redo all the same.
        if (m_running && (type & wxSTC_LASTSTEPINUNDOREDO))
            End(0, (type & wxSTC_PERFORMED_REDO) != 0);
        return false;
    }
    const bool redo = (type & wxSTC_PERFORMED_REDO) != 0;
    const ReloadMark::EKind kind = *ReloadMark::Kind(token);
    if (!ReloadMark::IsBound(token))
    {
        if (m_running)
            Moved(token);
        return true;
    }
    // Undone, the step is met from its end; redone, from its start.
    const bool first = (kind == ReloadMark::EKind::End) != redo;
    if (first)
        Begin(token, redo);
    else
        End(token, redo);
    return true;
}

void CReloadUndo::Begin(int token, bool redo)
{
    if (m_running)
        return;
    m_running = true;
    m_redo = redo;
    // An undo begun before the last one's place went back keeps the place
    // the user had before the first.
    if (!m_place)
        m_place.emplace(m_view);
    HoldTheView();
    m_mask = m_view.GetModEventMask();
    m_view.SetModEventMask(wxSTC_MOD_CONTAINER | wxSTC_LASTSTEPINUNDOREDO);
    m_linesBefore = m_view.GetLineCount();
    m_done = 0;
    m_coming = ReloadMark::Bytes(token);
    m_total = static_cast<std::uint64_t>(m_view.GetLength()) + m_coming + 1;
    m_input = std::make_unique<CInputDuringLoad>(m_view, m_view.GetFileFullPath());
    Tell();
}

// The control empty (undone, the new text's pieces gone; redone, the old
// text), it is given room for the text to come and the edits after it, as
// a load gives it.
void CReloadUndo::Moved(int token)
{
    m_done = std::min(m_total - 1, m_done + ReloadMark::Bytes(token));
    if (ReloadMark::Kind(token) == ReloadMark::EKind::Cleared && m_view.GetLength() == 0)
    {
        const std::uint64_t room = m_coming + m_coming / 8 + 64 * 1024;
        m_view.Allocate(static_cast<int>(std::min<std::uint64_t>(room, INT_MAX)));
    }
    Tell();
    if (ReloadMark::Kind(token) == ReloadMark::EKind::Piece)
        HoldForTest();
}

// Program tests hold the undo or redo of a reload after its first piece
// as they hold a load (platform/TestHold.h, the stage "undo"): the same
// step is told again and again, so the status line paints and takes what
// comes. The work cannot be stopped there.
void CReloadUndo::HoldForTest()
{
    if (!CTestHold::Asked())
        return;
    struct SHeld
    {
        CReloadUndo& undo;
        bool StopAsked() const { return false; }
        void Advance(int) { undo.Tell(); }
    } held{*this};
    CTestHold hold(m_view.GetFilePath().c_str());
    hold.At(CTestHold::EStage::Undo, held);
}

void CReloadUndo::End(int token, bool redo)
{
    if (const char* name = ReloadMark::Side(token, redo))
        m_view.SetEncoding(name);
    const int lineEnds = ReloadMark::LineEnds(token, redo);
    if (lineEnds >= 0)
        m_view.SetEOLMode(lineEnds);
    if (!m_running)
        return;
    m_running = false;
    m_view.SetModEventMask(m_mask);
    // What came meanwhile is taken while the work is still shown, so that
    // the status line says it of this work.
    m_input->Finish();
    const bool closeAsked = m_input->CloseAsked();
    m_input.reset();
    m_done = m_total;
    Tell();
    const int linesAdded = m_view.GetLineCount() - m_linesBefore;
    const bool heard = (m_mask & wxSTC_MOD_INSERTTEXT) != 0;
    if (heard)
    {
        wxScintillaEvent changed(wxEVT_SCI_MODIFIED, m_view.GetId());
        changed.SetEventObject(&m_view);
        changed.SetModificationType(wxSTC_MOD_INSERTTEXT | (redo ? wxSTC_PERFORMED_REDO : wxSTC_PERFORMED_UNDO) |
                                    wxSTC_LASTSTEPINUNDOREDO);
        changed.SetPosition(0);
        changed.SetLength(m_view.GetLength());
        changed.SetLinesAdded(linesAdded);
        m_view.GetEventHandler()->ProcessEvent(changed);
    }
    // The whole text changed: its lines are told once, as a reload's are,
    // where the notice did not tell them (as many lines as before).
    if (!heard || linesAdded == 0)
        m_view.LinesChanged();
    // The component is still inside its undo: the view shows its text, and
    // a tab the user closed meanwhile closes, from the loop.
    wxWeakRef<CEditorManager> manager(m_view.GetEditors());
    wxWeakRef<CScintillaView> view(&m_view);
    wxTheApp->CallAfter([this, manager, view, closeAsked] {
        if (!view)
            return;
        LetTheViewGo();
        if (closeAsked && manager)
            manager->ClosePage(manager->GetIndexByFilePath(view->GetFileFullPath()));
    });
}

// What the view shows as the step begins (its text still whole) is what it
// shows until the step is done: the component asks for no repaint meanwhile,
// and what the display asks to paint again (the window uncovered, or
// resized as scroll bars come and go) is painted from those pixels, or
// where they cannot be read with the view's background. An undo begun
// before the last one's view was let go keeps the first pixels.
void CReloadUndo::HoldTheView()
{
    if (m_viewHeld++ > 0)
        return;
    m_view.HoldRepaints(true);
    const wxSize size = m_view.GetClientSize();
    void* pixels = m_view.IsShownOnScreen()
                       ? CToolkitCalls::WindowPixels(m_view.GTKGetDrawingWindow(), size.x, size.y)
                       : nullptr;
    if (pixels)
        m_shown = wxBitmap(static_cast<GdkPixbuf*>(pixels));
    m_view.Bind(wxEVT_PAINT, &CReloadUndo::PaintHeld, this);
}

void CReloadUndo::PaintHeld(wxPaintEvent&)
{
    wxPaintDC dc(&m_view);
    if (m_shown.IsOk())
        return dc.DrawBitmap(m_shown, 0, 0);
    dc.SetBackground(wxBrush(m_view.StyleGetBackground(wxSTC_STYLE_DEFAULT)));
    dc.Clear();
}

void CReloadUndo::LetTheViewGo()
{
    if (m_viewHeld == 0 || --m_viewHeld > 0)
        return;
    PutThePlaceBack();
    m_view.Unbind(wxEVT_PAINT, &CReloadUndo::PaintHeld, this);
    m_shown = wxBitmap();
    m_view.HoldRepaints(false);
}

void CReloadUndo::PutThePlaceBack()
{
    if (m_running || !m_place)
        return;
    m_place->PutBack(m_view);
    m_place.reset();
}

// A step of the work, which cannot be stopped: the undo has begun to
// replace the text.
void CReloadUndo::Tell()
{
    SWorkStep step;
    step.work = m_redo ? SWorkStep::EWork::Redoing : SWorkStep::EWork::Undoing;
    step.path = m_view.GetFilePath();
    step.done = m_done;
    step.total = m_total;
    step.stoppable = false;
    CWorkProgress::Tell(step);
}
