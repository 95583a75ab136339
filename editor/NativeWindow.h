#pragma once

#include <wx/gdicmn.h>

class wxWindow;

// Direct access to the native window behind a toolkit window, for the few
// places where the toolkit's own calls do not reach it.
class CNativeWindow
{
public:
    // Moves a top-level or popup window to a place in screen coordinates.
    // Used for the editing component's call tip, whose toolkit window keeps
    // the place it was first given and ignores later moves.
    static void MoveTo(wxWindow* window, const wxPoint& screenPos);

    // The place of the native window in screen coordinates, as the window
    // system reports it now.
    static wxPoint ScreenPosition(wxWindow* window);
};
