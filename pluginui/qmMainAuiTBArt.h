#pragma once

#include <wx/aui/auibar.h>

// Toolbar art that paints the background as a vertical gradient from the
// panel colour down to a slightly darker shade.
class qmMainAuiTBArt : public wxAuiDefaultToolBarArt
{
public:
    qmMainAuiTBArt();
    wxAuiToolBarArt* Clone() override;
    void DrawBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) override;
};
