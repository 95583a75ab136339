#pragma once

#include <wx/aui/auibar.h>

// The docking manager's toolbar with a window name, so that toolbars can be
// found and docked by name.
class qmToolBar : public wxAuiToolBar
{
public:
    qmToolBar(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style,
              const wxString& name);
    ~qmToolBar() override;

    // Inserts a normal tool at pos without realising the toolbar. Without a
    // valid disabled bitmap a faded copy of the bitmap is used.
    void InsertTool(unsigned int pos, int id, const wxBitmap& bitmap, const wxBitmap& disabledBitmap, bool toggle,
                    wxObject* clientData, const wxString& shortHelp, const wxString& longHelp);
    bool DeleteToolByPos(unsigned int pos);
    // Separators and spacers count as items.
    unsigned int GetToolsCount() const;

    // The faded form of a bitmap for a disabled tool; mask pixels stay.
    static wxBitmap FadeBitmap(const wxBitmap& bitmap);
};
