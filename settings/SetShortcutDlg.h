#pragma once

#include <wx/dialog.h>

class wxButton;
class wxKeyEvent;
class wxPanel;
class wxStaticLine;
class wxStaticText;
class wxTextCtrl;

// The key capture dialog of the keyboard shortcut page: the user presses a
// key combination in the read-only key box and it is shown as a shortcut
// text ("Alt-Ctrl-Shift-F5", "Ctrl-A", "KP_3", "ENTER"), the form the
// toolkit's accelerator parser reads. A press that names no key (a modifier
// alone) changes nothing.
class CSetShortcutDlg : public wxDialog
{
public:
    CSetShortcutDlg(wxWindow* parent, int id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);
    ~CSetShortcutDlg() override;

    void Initialize(const wxString& menu, const wxString& label, const wxString& shortcut);
    const wxString& GetShortcut() const { return m_shortcut; }

    // The shortcut text of a key press; empty when it names no key.
    static wxString ToString(const wxKeyEvent& event);

    static const long nTextCtrl;
    static const long nBtnClear;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnButtonClear(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    wxPanel* m_pPanel = nullptr;
    wxStaticText* m_pAction = nullptr;
    wxStaticText* m_pHint = nullptr;
    wxTextCtrl* m_pKeyBox = nullptr;
    wxButton* m_pClear = nullptr;
    wxStaticLine* m_pLine = nullptr;
    wxButton* m_pOK = nullptr;
    wxButton* m_pCancel = nullptr;
    wxString m_shortcut;

    wxDECLARE_EVENT_TABLE();
};
