#pragma once

#include <wx/event.h>

class wxRegion;
class wxWindow;

// Keeps the docking manager from drawing the window it manages where that
// window's children cover it. The toolkit paints a parent under every child
// that repaints, so each key typed into an editor had the docking manager
// draw its art (backgrounds, borders, captions, sashes) over the editor's
// area, where none of it can be seen. Paint events whose region lies wholly
// under shown children end here; the others go on to the docking manager.
//
// Install it once the docking manager manages the window; it takes itself
// off the window when the window goes.
class CDockPaintFilter : public wxEvtHandler
{
public:
    static void Install(wxWindow& managed);

    // Whether the region needs no drawing of the window itself.
    static bool CoveredByChildren(const wxWindow& window, const wxRegion& region);

private:
    explicit CDockPaintFilter(wxWindow& managed);
    void OnPaint(wxPaintEvent& event);
    void OnDestroy(wxWindowDestroyEvent& event);

    wxWindow& m_managed;
};
