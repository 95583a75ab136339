/*
 * Passes its arguments to wxPanel, adding tab traversal and no border.
 */
#include "pluginui/ExtToolbarPane.h"

CExtToolbarPane::CExtToolbarPane(wxWindow* parent, const wxString& name, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, name)
{
}
