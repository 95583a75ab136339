#pragma once

#include <vector>
#include <wx/dialog.h>

class wxListBox;

// Lists the symbol types of the Browse Local Symbols dialog, one per line,
// in the order given (duplicates kept), for reading only. OK ends it with
// wxID_OK, the close box and Escape with wxID_CANCEL; callers ignore which.
class CSymbolTypesDlg : public wxDialog
{
public:
    // `types` is the caller's and must outlive the dialog.
    CSymbolTypesDlg(wxWindow* parent, const std::vector<wxString>& types, int id, const wxString& title,
                    const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                    long style = wxDEFAULT_DIALOG_STYLE);

    wxListBox* GetListBox() const { return m_list; }

private:
    void CreateGUI();
    void OnOK(wxCommandEvent& event);

    const std::vector<wxString>& m_types;
    wxListBox* m_list = nullptr;

    wxDECLARE_EVENT_TABLE();
};
