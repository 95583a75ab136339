#pragma once

#include <wx/string.h>

#include "platform/InputQueue.h"

class CScintillaView;

// What the user gives while a view's text loads. The load holds the UI
// thread; keys and clicks waiting in the toolkit's queue would reach
// whatever window has the keyboard once it has ended: the tab just loaded,
// whose file would take the keys typed for the tab that was shown. So none
// reaches a window: each press is answered with a beep and the status line
// says that it was not taken, but for those that end the load:
//
// - the loading tab's close button clicked (pressed and let go on it), a
//   middle click or a double click on that tab, or the shortcut of
//   File - Close: the load is asked to stop before its next piece (a
//   reload that is already putting its text in finishes first), and the
//   tab closes as soon as the load returns (CScintillaView::LoadGuarded);
// - the shortcut of File - Exit: the load is asked to stop, and the
//   command runs once it has returned (a close of the window asked in
//   another way, its close box or a request to end, stops the load too).
//
// The view makes one for each load of its text, whichever door started it
// (an open, a reload, the navigation history, a plugin filling it from a
// file): every load of a view passes through CScintillaView::LoadGuarded.
// A load of the same view inside it (the file loaded as the view is built)
// is guarded by the outer one. The paint pump of a long load takes what
// came at each of its paints (TakeWaiting; not while a box the load brought
// up answers its own input), and Finish takes the rest once the load has
// ended, before any window could.
class CInputDuringLoad
{
public:
    // The view, and the file it loads.
    CInputDuringLoad(CScintillaView& view, const wxString& path);
    ~CInputDuringLoad();
    CInputDuringLoad(const CInputDuringLoad&) = delete;
    CInputDuringLoad& operator=(const CInputDuringLoad&) = delete;

    // Takes what waits for the load under way, if one runs.
    static void TakeWaiting();
    // Takes the rest, once the load has ended: every key pressed before.
    void Finish();
    // Whether the user closed the loading tab meanwhile.
    bool CloseAsked() const { return m_inner ? m_outer->CloseAsked() : m_closeAsked; }

private:
    void Take(bool last);
    void Answer(const CInputQueue::SInput& input);
    void AnswerKey(const CInputQueue::SInput& input);
    void AnswerClick(const CInputQueue::SInput& input);
    // Whether the press is on the loading tab (and on its close button).
    bool OnLoadingTab(const CInputQueue::SInput& input, bool& onCloseButton) const;
    void CloseLoadingTab();
    void NotTaken();

    CScintillaView& m_view;
    wxString m_path;
    CInputDuringLoad* m_outer;
    // Another load of the same view guards this one: it takes the input.
    bool m_inner;
    bool m_closeAsked = false;
    bool m_closePressed = false;
    bool m_finished = false;
    static CInputDuringLoad* s_current;
};
