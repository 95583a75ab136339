/*
 * Shows the changed files as ticked or unticked lines and turns the ticks into a shortened path
 * list. The constructor builds the controls through CreateGUI, then FileList fills m_fileList and
 * m_checkList in step, so that line i of the one stands for element i of the other. The selection
 * buttons change ticks alone, through CheckEach; the paths stay whole until OnReload drops the
 * unticked ones and ends the modal loop. What is left is read through FileList().
 */
#include "editor/ReloadConfirmDlg.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "base/DialogEscape.h"
#include "platform/LuaText.h"

wxBEGIN_EVENT_TABLE(CReloadConfirmDlg, wxDialog)
    EVT_BUTTON(wxID_OK, CReloadConfirmDlg::OnReload)
wxEND_EVENT_TABLE()

CReloadConfirmDlg::CReloadConfirmDlg(wxWindow* parent, int id, const wxString& title, const wxPoint& position,
                                     const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style)
{
    // Comes first: the other methods use the control pointers without a null check.
    CreateGUI();
    Bind(wxEVT_CHAR_HOOK, &CReloadConfirmDlg::OnCharHook, this);
    // Escape is "not now": no file is reloaded, a ticked one included.
    CDialogEscape::BackOutOf(*this);
#ifdef __WXGTK__
    // Under a window manager the toolkit holds a window's first show back
    // until it learns the decorations' size, and the window then opens
    // where the manager puts it, not where it was centred.
    m_deferShow = false;
#endif
    // A position the caller gave is kept.
    if (position == wxDefaultPosition)
        CentreOnParent(wxBOTH);
}

CReloadConfirmDlg::~CReloadConfirmDlg() = default;

void CReloadConfirmDlg::CreateGUI()
{
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    m_checkList = new wxCheckListBox(this, wxID_ANY);
    mainSizer->Add(m_checkList, 1, wxEXPAND | wxALL, 5);
    m_staticLine = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    mainSizer->Add(m_staticLine, 0, wxEXPAND | wxALL, 5);

    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    auto* selectionButtons = new wxBoxSizer(wxHORIZONTAL);
    // These buttons have no fixed id for the event table to name, so each is bound to its handler
    // here. The dialog, as their parent, deletes them.
    const auto addButton = [this, selectionButtons](const wxString& label, void (CReloadConfirmDlg::*handler)(wxCommandEvent&)) {
        auto* button = new wxButton(this, wxID_ANY, label);
        button->Bind(wxEVT_BUTTON, handler, this);
        selectionButtons->Add(button, 0, wxALL, 5);
        return button;
    };
    m_btnSelectAll = addButton(_("Select All"), &CReloadConfirmDlg::OnSelectAll);
    m_btnDeselectAll = addButton(_("Deselect All"), &CReloadConfirmDlg::OnDeselectAll);
    m_btnReverseSelect = addButton(_("Reverse Select"), &CReloadConfirmDlg::OnReverseSelect);
    buttonRow->Add(selectionButtons, 1, wxEXPAND, 5);
    // The id wxID_OK is what leads the click to OnReload through the event table.
    m_btnOK = new wxButton(this, wxID_OK, _("OK"));
    // Enter answers OK, whichever line has the focus.
    m_btnOK->SetDefault();
    buttonRow->Add(m_btnOK, 0, wxALL, 5);
    mainSizer->Add(buttonRow, 0, wxEXPAND, 5);

    SetSizer(mainSizer);
    Layout();
}

void CReloadConfirmDlg::FileList(const std::vector<wxString>& paths)
{
    FileList(paths, std::vector<bool>(paths.size(), false));
}

void CReloadConfirmDlg::FileList(const std::vector<wxString>& paths, const std::vector<bool>& unsaved)
{
    // The paths are replaced but the lines below are appended, so only a first call leaves the two
    // in step.
    m_fileList = paths;
    for (size_t i = 0; i < paths.size(); ++i)
    {
        // A path beyond the end of unsaved counts as saved: with three paths and one flag, the
        // last two start ticked.
        const bool edited = i < unsaved.size() && unsaved[i];
        const wxString name = CLuaText::ForLabel(wxFileName(paths[i]).GetFullName());
        const unsigned int line =
            m_checkList->Append(edited ? wxString::Format(_("%s (has unsaved changes)"), name) : name);
        m_checkList->Check(line, !edited);
    }
}

void CReloadConfirmDlg::CheckEach(bool (*state)(bool checked))
{
    // The new tick depends on the old one alone, so one loop serves all three buttons.
    for (unsigned int line = 0; line < m_checkList->GetCount(); ++line)
        m_checkList->Check(line, state(m_checkList->IsChecked(line)));
}

void CReloadConfirmDlg::OnSelectAll(wxCommandEvent&)
{
    CheckEach([](bool) { return true; });
}

void CReloadConfirmDlg::OnDeselectAll(wxCommandEvent&)
{
    CheckEach([](bool) { return false; });
}

void CReloadConfirmDlg::OnReverseSelect(wxCommandEvent&)
{
    CheckEach([](bool checked) { return !checked; });
}

void CReloadConfirmDlg::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Enter with a modifier, such as Shift, is left to the focused control.
    const bool enter = (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && event.GetModifiers() == wxMOD_NONE;
    wxWindow* focus = FindFocus();
    if (!enter || (focus && focus != m_btnOK && dynamic_cast<wxButton*>(focus)))
    {
        event.Skip();
        return;
    }
    // Sent as a click of OK, so Enter and the mouse both end in OnReload. Without Skip the key
    // goes no further.
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(m_btnOK);
    m_btnOK->GetEventHandler()->ProcessEvent(click);
}

// Backwards, so that removing a path leaves the indices of the lines still
// to be visited valid.
void CReloadConfirmDlg::OnReload(wxCommandEvent&)
{
    for (int line = static_cast<int>(m_checkList->GetCount()) - 1; line >= 0; --line)
    {
        if (!m_checkList->IsChecked(static_cast<unsigned int>(line)))
            m_fileList.erase(m_fileList.begin() + line);
    }
    EndModal(1);
}
