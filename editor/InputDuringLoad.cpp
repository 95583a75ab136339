/*
 * Empties the input queue while a view's text loads and decides what becomes of the keys and
 * clicks in it. TakeWaiting, during the load, and Finish, at its end, both go through Take, which
 * hands the inputs to Answer and on to the key or the click handler. The outcome is a request to
 * CLoadStop, with a close remembered or an exit command queued, or a beep and a word to the
 * observer. The guards form a stack through s_current and m_outer, so they must be destroyed in
 * the reverse order of their making.
 */
#include "editor/InputDuringLoad.h"

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include "base/IMainFrame.h"
#include "editor/EditorManager.h"
#include "editor/IEditorObserver.h"
#include "editor/KeyboardShortcutManager.h"
#include "editor/ScintillaView.h"
#include "platform/LoadStop.h"
#include "platform/OpenDialogs.h"
#include "platform/wxFlatNotebook.h"

CInputDuringLoad* CInputDuringLoad::s_current = nullptr;

// m_inner is settled from s_current before the body changes it. A guard for a different view
// becomes the current one until its destructor puts m_outer back.
CInputDuringLoad::CInputDuringLoad(CScintillaView& view, const wxString& path)
    : m_view(view), m_path(path), m_outer(s_current), m_inner(s_current && &s_current->m_view == &view)
{
    if (!m_inner)
        s_current = this;
}

CInputDuringLoad::~CInputDuringLoad()
{
    Finish();
    if (!m_inner)
        s_current = m_outer;
}

// A box the load brought up (a refusal said) answers its own input, in its
// own loop.
void CInputDuringLoad::TakeWaiting()
{
    if (s_current && !s_current->m_finished && COpenDialogs::Count() == 0)
        s_current->Take(false);
}

void CInputDuringLoad::Finish()
{
    // An inner guard leaves the queue to the outer one, and a second call, such as the
    // destructor's after the owner's own, takes nothing.
    if (m_finished || m_inner)
        return;
    Take(true);
    m_finished = true;
}

void CInputDuringLoad::Take(bool last)
{
    CInputQueue::Take([this](const CInputQueue::SInput& input) { Answer(input); }, last);
}

void CInputDuringLoad::Answer(const CInputQueue::SInput& input)
{
    using EKind = CInputQueue::SInput::EKind;
    // Key releases are dropped without an answer, so that a refused key beeps at its press and not
    // again when it is let go.
    if (input.kind == EKind::KeyPress)
        AnswerKey(input);
    else if (input.kind != EKind::KeyRelease)
        AnswerClick(input);
}

// File - Close and File - Exit are known by their place in the menus, as
// the menu bar shows them, whatever key the user gave them.
void CInputDuringLoad::AnswerKey(const CInputQueue::SInput& input)
{
    CKeyboardShortcutManager& shortcuts = CKeyboardShortcutManagerHolder::Instance();
    if (shortcuts.CommandOfKey(_("File"), _("Close"), input.keyCode, input.modifiers))
        return CloseLoadingTab();
    if (const long exit = shortcuts.CommandOfKey(_("File"), _("Exit"), input.keyCode, input.modifiers))
    {
        // The command is queued, not run here: the load is still on the stack, and the frame's
        // handler gets the event once the event loop runs again. The queue owns the event.
        CLoadStop::AskToStop();
        if (wxFrame* frame = GetMainFrameWindow())
            frame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, static_cast<int>(exit)));
        return;
    }
    NotTaken();
}

// A click is the press and the release on the same close button; the
// release alone says nothing.
void CInputDuringLoad::AnswerClick(const CInputQueue::SInput& input)
{
    using EKind = CInputQueue::SInput::EKind;
    bool onCloseButton = false;
    const bool onTab = OnLoadingTab(input, onCloseButton);
    if (input.kind == EKind::ButtonRelease)
    {
        if (input.button == 1 && m_closePressed && onTab && onCloseButton)
            CloseLoadingTab();
        // Any release ends the press: a button pressed on the close button and let go elsewhere
        // closes nothing, and a later release there does not count.
        m_closePressed = false;
        return;
    }
    const wxFlatNotebook* book = dynamic_cast<const wxFlatNotebook*>(m_view.GetParent());
    const long style = book ? book->GetFlatNotebookStyle() : 0;
    // No beep yet: the release decides what this press means.
    if (input.kind == EKind::ButtonPress && input.button == 1 && onTab && onCloseButton)
        m_closePressed = true;
    else if (input.kind == EKind::ButtonPress && input.button == 2 && onTab &&
             (style & wxFNB_MOUSE_MIDDLE_CLOSES_TABS))
        CloseLoadingTab();
    else if (input.kind == EKind::DoubleClick && input.button == 1 && onTab && (style & wxFNB_DCLICK_CLOSES_TABS))
        CloseLoadingTab();
    else if (input.kind == EKind::ButtonPress)
        NotTaken();
}

bool CInputDuringLoad::OnLoadingTab(const CInputQueue::SInput& input, bool& onCloseButton) const
{
    onCloseButton = false;
    auto* book = dynamic_cast<wxFlatNotebook*>(m_view.GetParent());
    return book && book->PageOfTabAt(input.screen, onCloseButton) == &m_view;
}

void CInputDuringLoad::CloseLoadingTab()
{
    m_closeAsked = true;
    CLoadStop::AskToStop();
}

void CInputDuringLoad::NotTaken()
{
    // The beep comes even when there is no editor manager or no observer to tell.
    wxBell();
    CEditorManager* editors = m_view.GetEditors();
    if (IEditorObserver* observer = editors ? editors->GetObserver() : nullptr)
        observer->OnInputNotTaken(m_path);
}
