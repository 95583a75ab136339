#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>

// Layout of the notebook customise dialog: the fixed-width check box, the
// four sides in one row, OK and Cancel.
class CNotebookCustomDlgBase : public wxDialog
{
public:
    CNotebookCustomDlgBase(wxWindow* parent, wxWindowID id, const wxString& title,
                           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                           long style = wxDEFAULT_DIALOG_STYLE);
    ~CNotebookCustomDlgBase() override;

    wxCheckBox* GetCheckBox() const { return m_checkBox; }
    wxRadioBox* GetRadioBox() const { return m_radioBox; }
    wxButton* GetOkButton() const { return m_okButton; }
    wxButton* GetCancelButton() const { return m_cancelButton; }

protected:
    // Lets the click go on, so the default OK handling closes the dialog.
    virtual void OnOK(wxCommandEvent& event);

    wxCheckBox* m_checkBox;
    wxRadioBox* m_radioBox;
    wxButton* m_okButton;
    wxButton* m_cancelButton;
};
