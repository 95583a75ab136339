#include "workspace/SymbolInfoDlg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CSymbolInfoDlg::CSymbolInfoDlg(wxWindow* parent, const std::string& first, const std::string& second, int third,
                               int id, const wxString& title, const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style), m_third(third)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, wxString(first.c_str(), wxConvLocal)), 0, wxALL, 5);
    sizer->Add(new wxTextCtrl(this, wxID_ANY, wxString(second.c_str(), wxConvLocal), wxDefaultPosition,
                              wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY),
               1, wxEXPAND | wxALL, 5);
    sizer->Add(CreateStdDialogButtonSizer(wxOK), 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
}
