#include "pluginui/qmMainAuiTBArt.h"

#include "base/DrawingUtils.h"

qmMainAuiTBArt::qmMainAuiTBArt() = default;

// The toolbar clones its art when it is handed over; the copy must keep our look.
wxAuiToolBarArt* qmMainAuiTBArt::Clone()
{
    return new qmMainAuiTBArt;
}

void qmMainAuiTBArt::DrawBackground(wxDC& dc, wxWindow*, const wxRect& rect)
{
    const wxColour start = DrawingUtils::GetPanelBgColour();
    const wxColour end = DrawingUtils::DarkColour(start, 2.0f);
    DrawingUtils::PaintStraightGradientBox(dc, rect, start, end, true);
}
