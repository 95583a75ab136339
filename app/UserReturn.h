#pragma once

#include "platform/WindowFocus.h"

class wxTopLevelWindow;

// Tells when the user comes back to the program, and when such a return may
// be taken up (the frame then looks at what changed on disk and plugins hear
// of it).
//
// A return is the keyboard coming from another program's window to one of
// the program's windows: the frame, or a dialog or box open over it, which
// is where the user comes back to while one is up. Every window of the
// program's is its own: a dialog, a message box, the splash, a popup menu,
// the list of a drop-down or a tooltip taking the keyboard from the frame (or
// giving it back) is no leaving and no return. So as one of the program's
// windows loses the keyboard, where the keys now go decides
// (CWindowFocus::KeysStayInProgram); a window that is hidden or destroyed
// leaves nothing. A keyboard grab (the window manager's Alt+Tab switcher,
// any program's) moves no focus: it is no leaving and no return, though the
// toolkit tells of it as the frame losing and gaining the keyboard
// (CWindowFocus::EChange::Grabbed). The frame's first activation is the
// user's arrival, whatever window was active before: at start-up, or later
// where the window manager did not make the new frame active.
//
// A return is taken up only at rest: no modal dialog or box of the program
// open and the loop not yielding (a long load or save lets the toolkit paint
// through CPaintPump, and the window events it takes include activation).
// One that comes otherwise waits, once however often the user came back
// meanwhile, until the work or the box has ended and the loop is idle. The
// reload question is such a box too, one that has answered already for the
// files it listed: a return made while it was up is taken up as one made
// while the question was up (EReturn::WhileAsked), unless the user came back
// again after it closed.
class CUserReturn
{
public:
    enum class EReturn
    {
        None,
        // Made while the reload question was up, none since.
        WhileAsked,
        Made
    };

    explicit CUserReturn(wxTopLevelWindow& frame);
    CUserReturn(const CUserReturn&) = delete;
    CUserReturn& operator=(const CUserReturn&) = delete;

    // The frame's activation event, whatever it says.
    void FrameActivated(bool active);
    // Once for each return, when it may be taken up now; None otherwise.
    EReturn Take();
    // The user has closed the reload question: the returns made while it was
    // up are taken up as made while it was asked.
    void Answered();

private:
    void WindowFocused(void* window, CWindowFocus::EChange change);
    void Left(void* window);
    void Arrived(bool atFrame);

    wxTopLevelWindow& m_frame;
    // The keys went from the program's windows to another program's.
    bool m_away = false;
    bool m_activatedBefore = false;
    // A return not yet taken up, and whether it was made while the reload
    // question was up.
    bool m_waiting = false;
    bool m_whileAsked = false;
    // The toolkit told of the frame losing the keyboard, ahead of the
    // frame's deactivation event.
    bool m_frameLeftTold = false;
    CWindowFocus m_focus;
};
