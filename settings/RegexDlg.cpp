/*
 * Builds the dialog in its constructor, takes starting texts through one of the two Initialize
 * overloads, and hands the result over through members. The order is construct, Initialize,
 * ShowModal, then the getters once ShowModal has returned wxID_OK.
 */
#include "settings/RegexDlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// These handlers do not skip the event, so they alone decide how the two buttons end the dialog.
wxBEGIN_EVENT_TABLE(CRegexDlg, wxDialog)
    EVT_BUTTON(wxID_OK, CRegexDlg::OnOK)
    EVT_BUTTON(wxID_CANCEL, CRegexDlg::OnCancel)
wxEND_EVENT_TABLE()

CRegexDlg::CRegexDlg(wxWindow* parent, int id, const wxString& title, const wxPoint& pos, const wxSize& size,
                     long style)
    : wxDialog(parent, id, title, pos, size, style, wxT("dialog"))
{
    CreateGUI();
}

CRegexDlg::~CRegexDlg() = default;

void CRegexDlg::CreateGUI()
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    m_pLabelType = new wxStaticText(this, wxID_ANY, _("Type:"), wxDefaultPosition, wxDefaultSize, 0,
                                    wxT("staticText"));
    m_pLabelType->Wrap(-1);
    m_pType = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                             wxCB_DROPDOWN, wxDefaultValidator, wxT("comboBox"));
    m_pLabelRegex = new wxStaticText(this, wxID_ANY, _("Regular Express:"), wxDefaultPosition, wxDefaultSize, 0,
                                     wxT("staticText"));
    m_pLabelRegex->Wrap(-1);
    // In a multi-line box Enter adds a line break, which becomes part of the text; word wrap
    // affects only the display.
    m_pRegex = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_MULTILINE | wxTE_WORDWRAP, wxDefaultValidator, wxT("text"));
    sizer->Add(m_pLabelType, 0, wxALL, 5);
    sizer->Add(m_pType, 0, wxALL | wxEXPAND, 5);
    sizer->Add(m_pLabelRegex, 0, wxALL, 5);
    // The only item with a proportion, so extra height goes to the expression.
    sizer->Add(m_pRegex, 1, wxALL | wxEXPAND, 5);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_pOK = new wxButton(this, wxID_OK, _("&OK"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                         wxT("button"));
    m_pCancel = new wxButton(this, wxID_CANCEL, _("&Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, wxT("button"));
    buttons->Add(m_pOK, 0, wxALL, 5);
    buttons->Add(m_pCancel, 0, wxALL, 5);
    sizer->Add(buttons, 0, wxALIGN_RIGHT);

    SetSizer(sizer);
    Layout();
}

// Fills the controls only; GetType and GetRegex do not see these texts until they are confirmed.
void CRegexDlg::Initialize(const wxString& type, const wxString& regex)
{
    m_pType->SetValue(type);
    m_pRegex->SetValue(regex);
}

// Appends without clearing, so a second call would list the types twice. No type is preselected.
void CRegexDlg::Initialize(const std::vector<wxString>& types, const wxString& regex)
{
    for (const wxString& type : types)
        m_pType->Append(type);
    m_pRegex->SetValue(regex);
}

// The texts are copied before the modal loop ends, so the getters are ready when ShowModal
// returns.
void CRegexDlg::OnOK(wxCommandEvent& /*event*/)
{
    m_type = m_pType->GetValue();
    m_regex = m_pRegex->GetValue();
    EndModal(wxID_OK);
}

// Leaves the kept texts as they were, whatever the controls hold.
void CRegexDlg::OnCancel(wxCommandEvent& /*event*/)
{
    EndModal(wxID_CANCEL);
}
