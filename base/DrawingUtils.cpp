/*
 * Derives lighter and darker shades of colours and paints with them: gradient boxes, button
 * backgrounds and text cut to a width. A shade is made by turning red, green and blue into hue,
 * saturation and lightness, moving the lightness and turning the result back. Both kinds of button
 * share one routine, which picks its colours from the system's and leaves the painting to the
 * gradient box. Nothing is kept between calls: system colours are asked for each time, so a
 * changed theme shows at the next paint.
 */
#include "base/DrawingUtils.h"

#include <algorithm>
#include <wx/brush.h>
#include <wx/pen.h>
#include <wx/settings.h>

namespace
{
// All arithmetic in single precision, so that results match the tables the
// painters were tuned with.
void RGB_2_HSL(float R, float G, float B, float& H, float& S, float& L)
{
    // Inputs run from 0 to 255 and results from 0 to 1, hue included: pure red gives H 0, S 1, L
    // 0.5.
    const float r = R / 255.0f, g = G / 255.0f, b = B / 255.0f;
    const float mn = std::min(r, std::min(g, b));
    const float mx = std::max(r, std::max(g, b));
    const float delta = mx - mn;
    L = (mn + mx) * 0.5f;
    // Greys must leave here, since the hue terms below divide by delta.
    if (delta == 0.0f)
    {
        H = 0.0f;
        S = 0.0f;
        return;
    }
    S = L < 0.5f ? delta / (mx + mn) : delta / (2.0f - mx - mn);
    const float dr = ((mx - r) / 6.0f + delta / 2.0f) / delta;
    const float dg = ((mx - g) / 6.0f + delta / 2.0f) / delta;
    const float db = ((mx - b) / 6.0f + delta / 2.0f) / delta;
    if (r == mx)
        H = db - dg;
    else if (g == mx)
        H = 1.0f / 3.0f + dr - db;
    else
        H = 2.0f / 3.0f + dg - dr;
    // Hue is a circle: (255, 0, 128) comes to about -0.08, which is the same hue as 0.92.
    if (H < 0.0f)
        H += 1.0f;
    if (H > 1.0f)
        H -= 1.0f;
}

float Hue(float low, float high, float t)
{
    // Callers pass a hue at most a third outside 0 to 1, so one turn brings it back.
    if (t < 0.0f)
        t += 1.0f;
    if (t > 1.0f)
        t -= 1.0f;
    // Round the circle a channel climbs from low to high in the first sixth, stays high up to one
    // half, falls until two thirds and then stays low.
    if (6.0f * t < 1.0f)
        return low + (high - low) * 6.0f * t;
    if (2.0f * t < 1.0f)
        return high;
    if (3.0f * t < 2.0f)
        return low + (high - low) * (2.0f / 3.0f - t) * 6.0f;
    return low;
}

void HSL_2_RGB(float H, float S, float L, float& R, float& G, float& B)
{
    if (S == 0.0f)
    {
        R = G = B = L * 255.0f;
        return;
    }
    // The largest and smallest channel, with L midway between them: L 0.5 and S 1 give 1 and 0.
    const float high = L < 0.5f ? L * (1.0f + S) : (L + S) - S * L;
    const float low = 2.0f * L - high;
    R = 255.0f * Hue(low, high, H + 1.0f / 3.0f);
    G = 255.0f * Hue(low, high, H);
    B = 255.0f * Hue(low, high, H - 1.0f / 3.0f);
}

unsigned char Channel(float value)
{
    // Drops the fraction, so 127.9 becomes 127.
    return static_cast<unsigned char>(static_cast<int>(value) & 0xff);
}
}

wxColour DrawingUtils::ShiftLightness(const wxColour& colour, float delta)
{
    float h, s, l;
    RGB_2_HSL(colour.Red(), colour.Green(), colour.Blue(), h, s, l);
    // Unclamped, a grey at lightness 1.1 would reach 280 and wrap to 24 in Channel, nearly black.
    l = std::min(1.0f, std::max(0.0f, l + delta));
    float r, g, b;
    HSL_2_RGB(h, s, l, r, g, b);
    return wxColour(Channel(r), Channel(g), Channel(b), 255);
}

wxColour DrawingUtils::LightColour(const wxColour& colour, float percent)
{
    if (percent == 0.0f)
        return colour;
    // One unit of percent is 0.05 of lightness, so 4 adds 0.2.
    return ShiftLightness(colour, percent * 5.0f / 100.0f);
}

wxColour DrawingUtils::DarkColour(const wxColour& colour, float percent)
{
    if (percent == 0.0f)
        return colour;
    return ShiftLightness(colour, -(percent * 5.0f / 100.0f));
}

void DrawingUtils::PaintStraightGradientBox(wxDC& dc, const wxRect& rect, const wxColour& start,
                                            const wxColour& end, bool vertical)
{
    const int dr = end.Red() - start.Red();
    const int dg = end.Green() - start.Green();
    const int db = end.Blue() - start.Blue();
    const wxPen savedPen = dc.GetPen();
    const wxBrush savedBrush = dc.GetBrush();
    // Index of the last line, so that line gets exactly the end colour. A box one pixel deep gives
    // 0 and is not painted, which also avoids dividing by zero.
    const int n = (vertical ? rect.GetHeight() : rect.GetWidth()) - 1;
    for (int i = 0; n > 0 && i <= n; ++i)
    {
        const wxColour colour(static_cast<unsigned char>((start.Red() + i * dr / n) & 0xff),
                              static_cast<unsigned char>((start.Green() + i * dg / n) & 0xff),
                              static_cast<unsigned char>((start.Blue() + i * db / n) & 0xff));
        dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
        if (vertical)
            dc.DrawLine(rect.x, rect.y + i, rect.x + rect.width, rect.y + i);
        else
            dc.DrawLine(rect.x + i, rect.y, rect.x + i, rect.y + rect.height);
    }
    dc.SetPen(savedPen);
    dc.SetBrush(savedBrush);
}

void DrawingUtils::TruncateText(wxDC& dc, const wxString& text, const int& maxWidth, wxString& out)
{
    out = wxEmptyString;
    wxCoord w, h;
    dc.GetTextExtent(text, &w, &h);
    // Text may run up to 4 pixels over maxWidth before it is cut.
    int room = maxWidth + 4;
    if (w <= room)
    {
        out = text;
        return;
    }
    wxCoord dotsWidth;
    dc.GetTextExtent(wxT(".."), &dotsWidth, &h);
    room -= dotsWidth;
    wxString prefix = text;
    for (size_t tries = 0; tries <= text.length(); ++tries)
    {
        dc.GetTextExtent(prefix, &w, &h);
        // When not even the dots fit, no prefix passes and out stays empty.
        if (room > w)
        {
            out = prefix + wxT("..");
            return;
        }
        if (!prefix.empty())
            prefix.RemoveLast();
    }
}

void DrawingUtils::DrawButton(wxDC& dc, const wxRect& rect, bool focus, bool leading, bool vertical,
                              bool focusFollowsLeading)
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
    const wxColour white(wxT("WHITE"));
    if (focus)
    {
        if (!focusFollowsLeading || leading)
            PaintStraightGradientBox(dc, rect, white, face, vertical);
        else
            PaintStraightGradientBox(dc, rect, face, white, vertical);
    }
    else
    {
        const wxColour shade = GetGradient();
        const int quarter = rect.height / 4;
        const int threeQuarters = rect.height * 3 / 4;
        if (leading)
        {
            // The shaded quarter lies at the top for a leading button and at the bottom otherwise;
            // equal end colours make the rest flat.
            PaintStraightGradientBox(dc, wxRect(rect.x, rect.y, rect.width, quarter), shade, face, vertical);
            PaintStraightGradientBox(dc, wxRect(rect.x, rect.y + quarter, rect.width, threeQuarters), face, face,
                                     vertical);
        }
        else
        {
            PaintStraightGradientBox(dc, wxRect(rect.x, rect.y, rect.width, threeQuarters), face, face, vertical);
            PaintStraightGradientBox(dc, wxRect(rect.x, rect.y + threeQuarters, rect.width, quarter), face, shade,
                                     vertical);
        }
    }
    // Left set for the caller: shapes drawn next on this dc are outlines without a fill.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
}

void DrawingUtils::DrawVerticalButton(wxDC& dc, const wxRect& rect, const bool& focus, const bool& leading,
                                      bool vertical, bool)
{
    // With false, a focused button runs from white to face whatever leading says.
    DrawButton(dc, rect, focus, leading, vertical, false);
}

void DrawingUtils::DrawHorizontalButton(wxDC& dc, const wxRect& rect, const bool& focus, const bool& leading,
                                        bool vertical, bool)
{
    // With true, a focused button that is not leading runs from face to white instead.
    DrawButton(dc, rect, focus, leading, vertical, true);
}

bool DrawingUtils::IsDark(const wxColour& colour)
{
    // The sum goes up to 765, so the limit is near half: grey 126 (378) is dark, grey 127 (381) is
    // not.
    return colour.Red() + colour.Green() + colour.Blue() <= 380;
}

wxColour DrawingUtils::GetGradient()
{
    return LightColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 4);
}

wxColour DrawingUtils::GetPanelBgColour()
{
    return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
}

wxColour DrawingUtils::GetTextCtrlTextColour()
{
    return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
}
