#pragma once

#include <vector>
#include <wx/dialog.h>

class wxButton;
class wxComboBox;
class wxStaticText;
class wxTextCtrl;

// The small modal dialog in which one (type, regular expression) pair of a
// symbol parser is typed. Nothing is checked or compiled: the texts are kept
// as typed, empty ones too, and only "&OK" confirms them.
class CRegexDlg : public wxDialog
{
public:
    CRegexDlg(wxWindow* parent, int id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    ~CRegexDlg() override;

    void Initialize(const wxString& type, const wxString& regex);
    // The types become the type box's choices; its text stays free.
    void Initialize(const std::vector<wxString>& types, const wxString& regex);

    // Empty until "&OK" is pressed.
    const wxString& GetType() const { return m_type; }
    const wxString& GetRegex() const { return m_regex; }

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

private:
    void CreateGUI();

    wxString m_type;
    wxString m_regex;
    wxStaticText* m_pLabelType = nullptr;
    wxComboBox* m_pType = nullptr;
    wxStaticText* m_pLabelRegex = nullptr;
    wxTextCtrl* m_pRegex = nullptr;
    wxButton* m_pOK = nullptr;
    wxButton* m_pCancel = nullptr;

    wxDECLARE_EVENT_TABLE();
};
