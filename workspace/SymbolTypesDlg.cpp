/*
 * Builds a small dialog whose list box shows one row per type string, beside a single OK button.
 * The constructor makes the controls first and fills the list afterwards, because m_list is null
 * until CreateGUI has run. The event table routes the button to OnOK, which ends the modal loop.
 */
#include "workspace/SymbolTypesDlg.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "base/DialogEscape.h"
#include "platform/LuaText.h"

wxBEGIN_EVENT_TABLE(CSymbolTypesDlg, wxDialog)
    EVT_BUTTON(wxID_OK, CSymbolTypesDlg::OnOK)
wxEND_EVENT_TABLE()

CSymbolTypesDlg::CSymbolTypesDlg(wxWindow* parent, const std::vector<wxString>& types, int id,
                                 const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, wxT("dialog")), m_types(types)
{
    CreateGUI();
    CDialogEscape::BackOutOf(*this);
    for (const wxString& type : m_types)
        m_list->Append(CLuaText::ForRow(type));
}

void CSymbolTypesDlg::CreateGUI()
{
    auto* main = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(this, wxID_ANY, _("Symbol Types:"));
    label->Wrap(-1);
    left->Add(label, 0, wxALL, 5);
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                           wxT("listBox"));
    left->Add(m_list, 1, wxEXPAND | wxALL, 5);
    main->Add(left, 1, wxEXPAND, 5);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* ok = new wxButton(this, wxID_OK, wxT("&OK"));
    ok->SetDefault();
    right->Add(ok, 0, wxALL, 5);
    main->Add(right, 0, wxALL, 5);

    SetSizer(main);
    Layout();
}

void CSymbolTypesDlg::OnOK(wxCommandEvent&)
{
    // EndModal needs a running modal loop, so the dialog has to be opened with ShowModal, whose
    // return value this becomes.
    EndModal(wxID_OK);
}
