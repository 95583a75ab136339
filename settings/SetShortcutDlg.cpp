#include "settings/SetShortcutDlg.h"

#include <wx/button.h>
#include <wx/intl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

const long CSetShortcutDlg::nTextCtrl = wxNewId();
const long CSetShortcutDlg::nBtnClear = wxNewId();

wxBEGIN_EVENT_TABLE(CSetShortcutDlg, wxDialog)
    EVT_BUTTON(CSetShortcutDlg::nBtnClear, CSetShortcutDlg::OnButtonClear)
    EVT_BUTTON(wxID_OK, CSetShortcutDlg::OnOK)
wxEND_EVENT_TABLE()

namespace
{
// Key codes and the names the accelerator parser knows them by; where a code
// has two names the first is the one given. The codes are the toolkit's
// numbers as written (396 was once the command key; the Control key, which
// the toolkit now also calls the command key, has no name and so gives no
// shortcut alone).
struct SKeyName
{
    int code;
    const char* name;
};

const SKeyName wxKeyNames[] = {
    {127, wxTRANSLATE("DEL")},           {127, wxTRANSLATE("DELETE")},       {8, wxTRANSLATE("BACK")},
    {322, wxTRANSLATE("INS")},           {322, wxTRANSLATE("INSERT")},       {13, wxTRANSLATE("ENTER")},
    {13, wxTRANSLATE("RETURN")},         {366, wxTRANSLATE("PGUP")},         {367, wxTRANSLATE("PGDN")},
    {314, wxTRANSLATE("LEFT")},          {316, wxTRANSLATE("RIGHT")},        {315, wxTRANSLATE("UP")},
    {317, wxTRANSLATE("DOWN")},          {313, wxTRANSLATE("HOME")},         {312, wxTRANSLATE("END")},
    {32, wxTRANSLATE("SPACE")},          {9, wxTRANSLATE("TAB")},            {27, wxTRANSLATE("ESC")},
    {27, wxTRANSLATE("ESCAPE")},         {303, wxTRANSLATE("CANCEL")},       {305, wxTRANSLATE("CLEAR")},
    {309, wxTRANSLATE("MENU")},          {310, wxTRANSLATE("PAUSE")},        {311, wxTRANSLATE("CAPITAL")},
    {318, wxTRANSLATE("SELECT")},        {319, wxTRANSLATE("PRINT")},        {320, wxTRANSLATE("EXECUTE")},
    {321, wxTRANSLATE("SNAPSHOT")},      {323, wxTRANSLATE("HELP")},         {335, wxTRANSLATE("ADD")},
    {336, wxTRANSLATE("SEPARATOR")},     {337, wxTRANSLATE("SUBTRACT")},     {338, wxTRANSLATE("DECIMAL")},
    {339, wxTRANSLATE("DIVIDE")},        {364, wxTRANSLATE("NUM_LOCK")},     {365, wxTRANSLATE("SCROLL_LOCK")},
    {366, wxTRANSLATE("PAGEUP")},        {367, wxTRANSLATE("PAGEDOWN")},     {368, wxTRANSLATE("KP_SPACE")},
    {369, wxTRANSLATE("KP_TAB")},        {370, wxTRANSLATE("KP_ENTER")},     {375, wxTRANSLATE("KP_HOME")},
    {376, wxTRANSLATE("KP_LEFT")},       {377, wxTRANSLATE("KP_UP")},        {378, wxTRANSLATE("KP_RIGHT")},
    {379, wxTRANSLATE("KP_DOWN")},       {380, wxTRANSLATE("KP_PRIOR")},     {380, wxTRANSLATE("KP_PAGEUP")},
    {381, wxTRANSLATE("KP_NEXT")},       {381, wxTRANSLATE("KP_PAGEDOWN")},  {382, wxTRANSLATE("KP_END")},
    {383, wxTRANSLATE("KP_BEGIN")},      {384, wxTRANSLATE("KP_INSERT")},    {385, wxTRANSLATE("KP_DELETE")},
    {386, wxTRANSLATE("KP_EQUAL")},      {387, wxTRANSLATE("KP_MULTIPLY")},  {388, wxTRANSLATE("KP_ADD")},
    {389, wxTRANSLATE("KP_SEPARATOR")},  {390, wxTRANSLATE("KP_SUBTRACT")},  {391, wxTRANSLATE("KP_DECIMAL")},
    {392, wxTRANSLATE("KP_DIVIDE")},     {393, wxTRANSLATE("WINDOWS_LEFT")}, {394, wxTRANSLATE("WINDOWS_RIGHT")},
    {395, wxTRANSLATE("WINDOWS_MENU")},  {396, wxTRANSLATE("COMMAND")},
};

wxString KeyName(int code)
{
    if (code >= WXK_F1 && code <= WXK_F12)
        return wxString::Format(wxT("F%d"), code - WXK_F1 + 1);
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9)
        return wxString::Format(wxT("KP_%d"), code - WXK_NUMPAD0);
    if (code >= WXK_SPECIAL1 && code <= WXK_SPECIAL20)
        return wxString::Format(wxT("SPECIAL%d"), code - WXK_SPECIAL1 + 1);
    for (const SKeyName& key : wxKeyNames)
    {
        if (key.code == code)
            return wxGetTranslation(key.name);
    }
    if (code > 0 && code <= 127)
        return wxString(static_cast<wxChar>(code));
    return wxString();
}
}

CSetShortcutDlg::CSetShortcutDlg(wxWindow* parent, int id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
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
    const wxString key = KeyName(event.GetKeyCode());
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
