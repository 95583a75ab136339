/*
 * Builds the dialog's controls and sizers and routes the OK click to a virtual OnOK, so a subclass
 * only has to fill the controls and override that method.
 */
#include "panes/NotebookCustomDlgBase.h"

#include <wx/sizer.h>

CNotebookCustomDlgBase::CNotebookCustomDlgBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, wxT("dialog"))
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    m_checkBox = new wxCheckBox(this, wxID_ANY, _("Use fixed width tabs"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, wxT("check"));
    sizer->Add(m_checkBox, 0, wxALL, 5);
    // The positions are the choice numbers: kSides and ChoiceOfStyle in the subclass rely on this
    // order.
    const wxString sides[] = {_("Top"), _("Bottom"), _("Left"), _("Right")};
    m_radioBox = new wxRadioBox(this, wxID_ANY, _("Tabs orientation:"), wxDefaultPosition, wxDefaultSize, 4, sides,
                                1, wxRA_SPECIFY_ROWS, wxDefaultValidator, wxT("radioBox"));
    m_radioBox->SetSelection(0);
    sizer->Add(m_radioBox, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_okButton = new wxButton(this, wxID_OK, _("&Ok"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              wxT("button"));
    m_okButton->SetDefault();
    buttons->Add(m_okButton, 0, wxALL, 5);
    m_cancelButton = new wxButton(this, wxID_CANCEL, _("&Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, wxT("button"));
    buttons->Add(m_cancelButton, 0, wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL, 0);
    SetSizer(sizer);
    Layout();
    // Comes after the controls are added, since the dialog takes its size from them; centring then
    // uses the final size.
    sizer->Fit(this);
    Centre(wxBOTH);
    // Bound by its base name, but a click calls the subclass's override.
    m_okButton->Bind(wxEVT_BUTTON, &CNotebookCustomDlgBase::OnOK, this);
}

CNotebookCustomDlgBase::~CNotebookCustomDlgBase()
{
    // The button still exists here: child windows are destroyed later, by the base class
    // destructors.
    m_okButton->Unbind(wxEVT_BUTTON, &CNotebookCustomDlgBase::OnOK, this);
}

void CNotebookCustomDlgBase::OnOK(wxCommandEvent& event)
{
    event.Skip();
}
