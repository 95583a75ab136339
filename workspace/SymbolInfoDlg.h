#pragma once

#include <string>
#include <wx/dialog.h>

// The symbol information dialog that plugins open through the scripting
// interface. For now it shows the two texts it is given.
class CSymbolInfoDlg : public wxDialog
{
public:
    CSymbolInfoDlg(wxWindow* parent, const std::string& first, const std::string& second, int third, int id,
                   const wxString& title, const wxPoint& position, const wxSize& size,
                   long style = wxDEFAULT_DIALOG_STYLE);

private:
    int m_third;
};
