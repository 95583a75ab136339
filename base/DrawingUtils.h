#pragma once

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

// Colour and painting helpers shared by the tab painters, the toolbar art and
// the welcome page. Colours are lightened and darkened in HSL space.
class DrawingUtils
{
public:
    // Raises (lowers) the HSL lightness by percent * 5 / 100; 0 returns the
    // colour unchanged, alpha included; otherwise the alpha is 255.
    static wxColour LightColour(const wxColour& colour, float percent);
    static wxColour DarkColour(const wxColour& colour, float percent);

    // One-pixel lines from start to end colour: horizontal lines top to bottom
    // when vertical, vertical lines left to right otherwise.
    static void PaintStraightGradientBox(wxDC& dc, const wxRect& rect, const wxColour& start,
                                         const wxColour& end, bool vertical);

    // The text cut to fit maxWidth (with 4 pixels of slack), ending in "..".
    static void TruncateText(wxDC& dc, const wxString& text, const int& maxWidth, wxString& out);

    static void DrawVerticalButton(wxDC& dc, const wxRect& rect, const bool& focus, const bool& leading,
                                   bool vertical, bool hover);
    static void DrawHorizontalButton(wxDC& dc, const wxRect& rect, const bool& focus, const bool& leading,
                                     bool vertical, bool hover);

    // Red + green + blue at most 380.
    static bool IsDark(const wxColour& colour);

    static float GetDdkShadowLightFactor() { return 8.0f; }
    static float GetDdkShadowLightFactor2() { return 3.0f; }
    static wxColour GetGradient();
    static wxColour GetPanelBgColour();
    static wxColour GetTextCtrlTextColour();

private:
    static wxColour ShiftLightness(const wxColour& colour, float delta);
    static void DrawButton(wxDC& dc, const wxRect& rect, bool focus, bool leading, bool vertical,
                           bool focusFollowsLeading);
};
