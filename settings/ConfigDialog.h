#pragma once

#include <wx/dialog.h>

// The settings dialog. For now an empty frame for the pages to come.
class CConfigDialog : public wxDialog
{
public:
    CConfigDialog(wxWindow* parent, int id, const wxString& title, const wxPoint& position, const wxSize& size,
                  long style = wxDEFAULT_DIALOG_STYLE);
};
