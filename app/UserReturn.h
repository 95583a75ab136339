#pragma once

#include <wx/eventfilter.h>

class wxTopLevelWindow;

// Tells when the frame's activation is the user coming back from another
// program's window, and when such a return may be taken up (the frame then
// looks at what changed on disk and plugins hear of it).
//
// Not every activation is a return:
// - the frame is left for a dialog or message box of the program's own, or
//   its splash, and becomes active again as that window goes: the user was
//   here all along, and closing a box is no reason to ask about files;
// - an activation with no deactivation before it changes nothing.
// A frame deactivated while none of these takes over is
// taken as left for another program; its next activation is a return, as
// is its first one.
//
// A return is taken up only at rest: no modal dialog or box of the program
// open and the loop not yielding (a long load or save lets the toolkit paint
// through CPaintPump, and the window events it takes include activation).
// One that comes otherwise waits, once however often the user came back
// meanwhile, until the work or the box has ended and the loop is idle.
class CUserReturn : private wxEventFilter
{
public:
    explicit CUserReturn(wxTopLevelWindow& frame);
    ~CUserReturn() override;
    CUserReturn(const CUserReturn&) = delete;
    CUserReturn& operator=(const CUserReturn&) = delete;

    // The frame's activation event, whatever it says.
    void FrameActivated(bool active);
    // True once for each return, when it may be taken up now.
    bool Take();

private:
    int FilterEvent(wxEvent& event) override;

    wxTopLevelWindow& m_frame;
    // The frame was left and no window of the program's took over.
    bool m_away = false;
    // The first activation (the frame shown at start-up) is the user's
    // arrival, whatever window was active before.
    bool m_activatedBefore = false;
    // A return not yet taken up.
    bool m_waiting = false;
};
