#include "settings/SetShortcutDlg.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "base/KeyNames.h"

const long CSetShortcutDlg::nTextCtrl = wxNewId();
const long CSetShortcutDlg::nBtnClear = wxNewId();

wxBEGIN_EVENT_TABLE(CSetShortcutDlg, wxDialog)
    EVT_BUTTON(CSetShortcutDlg::nBtnClear, CSetShortcutDlg::OnButtonClear)
    EVT_BUTTON(wxID_OK, CSetShortcutDlg::OnOK)
wxEND_EVENT_TABLE()

CSetShortcutDlg::CSetShortcutDlg(wxWindow* parent, int id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
#ifdef __WXGTK__
    // Under a window manager the toolkit holds the first show back until it
    // learns the decoration size and then keeps the outer size, taking the
    // decorations from the room fitted to the lines. Shown at once, the
    // dialog keeps its inner size and the decorations go around it.
    m_deferShow = false;
#endif
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pPanel = new wxPanel(this, wxID_ANY);
    auto* inner = new wxBoxSizer(wxVERTICAL);
    m_pAction = new wxStaticText(m_pPanel, wxID_ANY, _("Action:"));
    m_pHint = new wxStaticText(m_pPanel, wxID_ANY, _("Hit any key combination:"));
    m_pKeyBox = new wxTextCtrl(m_pPanel, nTextCtrl, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_READONLY | wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB);
    m_pClear = new wxButton(m_pPanel, nBtnClear, _("Clear"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_pKeyBox, 1, wxALL | wxEXPAND, 5);
    row->Add(m_pClear, 0, wxALL, 5);
    inner->Add(m_pAction, 1, wxALL | wxEXPAND, 5);
    inner->Add(m_pHint, 0, wxALL | wxEXPAND, 5);
    inner->Add(row, 0, wxEXPAND);
    m_pPanel->SetSizer(inner);

    m_pLine = new wxStaticLine(this, wxID_ANY);
    m_pOK = new wxButton(this, wxID_OK, _("&OK"));
    m_pCancel = new wxButton(this, wxID_CANCEL, _("&Cancel"));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_pOK, 0, wxALL, 5);
    buttons->Add(m_pCancel, 0, wxALL, 5);

    sizer->Add(m_pPanel, 1, wxALL | wxEXPAND, 5);
    sizer->Add(m_pLine, 0, wxALL | wxEXPAND, 5);
    sizer->Add(buttons, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizer(sizer);
    // The size asked for is a floor: where the theme's controls are taller,
    // the dialog grows rather than cut the action line off.
    const wxSize fitting = sizer->ComputeFittingWindowSize(this);
    SetMinSize(fitting);
    wxSize grown = GetSize();
    grown.IncTo(fitting);
    SetSize(grown);
    Layout();
    Centre(wxBOTH);

    m_pKeyBox->Connect(wxEVT_KEY_DOWN, wxKeyEventHandler(CSetShortcutDlg::OnKeyDown), nullptr, this);
}

CSetShortcutDlg::~CSetShortcutDlg()
{
    m_pKeyBox->Disconnect(wxEVT_KEY_DOWN, wxKeyEventHandler(CSetShortcutDlg::OnKeyDown), nullptr, this);
}

void CSetShortcutDlg::Initialize(const wxString& menu, const wxString& label, const wxString& shortcut)
{
    m_pAction->SetLabel(_("Action: ") + menu + wxT(" - ") + label);
    m_pKeyBox->SetValue(shortcut);
    m_pKeyBox->SetFocus();
}

wxString CSetShortcutDlg::ToString(const wxKeyEvent& event)
{
    const wxString key = CKeyNames::KeyBoxName(event.GetKeyCode());
    if (key.empty())
        return wxString();
    wxString text;
    if (event.AltDown())
        text += wxT("Alt-");
    if (event.ControlDown())
        text += wxT("Ctrl-");
    if (event.ShiftDown())
        text += wxT("Shift-");
    return text + key;
}

// The key is consumed: Enter, Tab and Escape are shortcuts here, not
// dialog navigation.
void CSetShortcutDlg::OnKeyDown(wxKeyEvent& event)
{
    const wxString text = ToString(event);
    if (!text.empty())
        m_pKeyBox->SetValue(text);
}

void CSetShortcutDlg::OnButtonClear(wxCommandEvent& /*event*/)
{
    m_pKeyBox->Clear();
}

void CSetShortcutDlg::OnOK(wxCommandEvent& /*event*/)
{
    m_shortcut = m_pKeyBox->GetValue();
    EndModal(wxID_OK);
}
