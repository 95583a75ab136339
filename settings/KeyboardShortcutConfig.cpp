/*
 * Shows the shortcut manager's commands in a list and passes the user's changes back to it. The
 * page keeps no entries of its own: a row carries its command's id, and an edit uses that id to
 * find the entry again, so editing works the same on a filtered list. A new key goes from the
 * capture dialog through the parser to the manager, and the row changes only after the manager
 * accepts it. Control ids tie the widgets to their handlers, and the filter rebuilds the rows
 * whenever its text changes.
 */
#include "settings/KeyboardShortcutConfig.h"

#include <wx/accel.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/KeyboardShortcutManager.h"
#include "settings/SetShortcutDlg.h"
#include "base/MessageBox.h"

// Must stay above the event table: file-level objects are initialized from top to bottom, and the
// table reads this id while it is being built.
const long CKeyboardShortcutConfig::nFilterTextId = wxNewId();

// The text and list events come from child controls and travel up to this panel. The list can be
// matched with wxID_ANY because the page has only one.
wxBEGIN_EVENT_TABLE(CKeyboardShortcutConfig, wxPanel)
    EVT_BUTTON(wxID_EDIT, CKeyboardShortcutConfig::OnEditShortcut)
    EVT_BUTTON(wxID_DEFAULT, CKeyboardShortcutConfig::OnApplyDefault)
    EVT_TEXT(CKeyboardShortcutConfig::nFilterTextId, CKeyboardShortcutConfig::OnTextUpdated)
    EVT_TEXT_ENTER(CKeyboardShortcutConfig::nFilterTextId, CKeyboardShortcutConfig::OnTextEnter)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, CKeyboardShortcutConfig::OnItemActivated)
wxEND_EVENT_TABLE()

namespace
{
CKeyboardShortcutManager& Manager()
{
    return CKeyboardShortcutManagerHolder::Instance();
}
}

CKeyboardShortcutConfig::CKeyboardShortcutConfig(wxWindow* parent, const wxString& caption, int id)
{
    // The window is created here rather than in the base initializer, and before CreateGUI, whose
    // controls need it as their parent.
    wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, caption);
    m_bInitialized = false;
    CreateGUI(caption);
}

// Unapplied edits and restored defaults are dropped: the saved shortcuts
// (the defaults when none were saved) go back into the manager and onto the
// menus.
CKeyboardShortcutConfig::~CKeyboardShortcutConfig()
{
    CKeyboardShortcutManager& manager = Manager();
    if (!manager.LoadCurrent())
        manager.LoadDefault();
    manager.Apply();
}

void CKeyboardShortcutConfig::CreateGUI(const wxString& /*caption*/)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    auto* filterRow = new wxBoxSizer(wxHORIZONTAL);
    m_pFilterLabel = new wxStaticText(this, wxID_ANY, _("Filter"));
    // wxTE_PROCESS_ENTER is what makes the box send the Enter event that OnTextEnter handles.
    m_pFilter = new wxTextCtrl(this, nFilterTextId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_RICH | wxTE_PROCESS_ENTER);
    m_pFilter->SetToolTip(_("Type here to find an entry by its action"));
    filterRow->Add(m_pFilterLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    filterRow->Add(m_pFilter, 1, wxALL, 5);

    auto* listRow = new wxBoxSizer(wxHORIZONTAL);
    // Report mode gives the columns, and single selection lets OnEditShortcut stop at the first
    // selected row.
    m_pList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
    // PopulateListCtrl and ModifySelectedItemShortcut address the columns by these indexes, so a
    // change of order must be made there too.
    m_pList->InsertColumn(0, _("Menu"), wxLIST_FORMAT_LEFT);
    m_pList->InsertColumn(1, _("Label"), wxLIST_FORMAT_LEFT, 120);
    m_pList->InsertColumn(2, _("Action"), wxLIST_FORMAT_LEFT, 200);
    m_pList->InsertColumn(3, _("Accelerator"), wxLIST_FORMAT_LEFT);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_pEdit = new wxButton(this, wxID_EDIT, _("&Edit..."));
    m_pDefaults = new wxButton(this, wxID_DEFAULT, _("&Defaults"));
    buttons->Add(m_pEdit, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    buttons->Add(m_pDefaults, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    listRow->Add(m_pList, 1, wxALL | wxEXPAND, 5);
    listRow->Add(buttons, 0);

    page->Add(filterRow, 0, wxEXPAND);
    page->Add(listRow, 1, wxEXPAND);
    SetSizer(page);
    Layout();
    m_pFilter->SetFocus();
}

void CKeyboardShortcutConfig::Initialize()
{
    PopulateListCtrl(Manager().Get());
    m_bInitialized = true;
}

// Saving also fixes what the destructor will reload, so shortcuts applied here outlive the page.
void CKeyboardShortcutConfig::OnApply()
{
    CKeyboardShortcutManager& manager = Manager();
    manager.SaveCurrent();
    manager.Apply();
}

// Replaces the rows, keeping the order of the given entries; the selection is lost with the old
// rows.
void CKeyboardShortcutConfig::PopulateListCtrl(const std::vector<CAccelEntry>& entries)
{
    m_pList->DeleteAllItems();
    for (const CAccelEntry& entry : entries)
    {
        const long row = m_pList->InsertItem(m_pList->GetItemCount(), entry.menu);
        m_pList->SetItem(row, 1, entry.label);
        m_pList->SetItem(row, 2, entry.help);
        m_pList->SetItem(row, 3, entry.shortcut);
        // The id, not the row number, identifies the command, since filtering shifts the rows.
        m_pList->SetItemData(row, entry.id);
    }
}

void CKeyboardShortcutConfig::ModifySelectedItemShortcut(long row)
{
    const long id = static_cast<long>(m_pList->GetItemData(row));
    CKeyboardShortcutManager& manager = Manager();
    const CAccelEntry* found = nullptr;
    for (const CAccelEntry& entry : manager.Get())
    {
        if (entry.id == id)
        {
            found = &entry;
            break;
        }
    }
    // The row's id is no longer known to the manager, so there is nothing to edit.
    if (!found)
        return;
    // Copies: the manager may rewrite its entries while they are in use.
    const CAccelEntry entry = *found;

    CSetShortcutDlg dialog(this, wxID_ANY, _("Set New Key Accelerator:"), wxDefaultPosition, wxSize(516, 187));
    dialog.Initialize(entry.menu, entry.label, entry.shortcut);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxString shortcut = dialog.GetShortcut();
    wxAcceleratorEntry accel;
    // An empty text is a request to clear the shortcut and reaches Modify as a null accelerator.
    // Text that does not parse ends the edit with the old shortcut still in place.
    const bool hasKey = !shortcut.empty();
    if (hasKey && !CKeyboardShortcutManager::ParseShortcut(shortcut, accel))
        return;
    // On refusal the row goes on showing the shortcut that is still in force.
    if (manager.Modify(entry.menu, entry.label, entry.help, hasKey ? &accel : nullptr, this))
        m_pList->SetItem(row, 3, shortcut);
}

void CKeyboardShortcutConfig::OnEditShortcut(wxCommandEvent& /*event*/)
{
    const long row = m_pList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row != -1)
        ModifySelectedItemShortcut(row);
}

// The restored defaults reach the menus at once, but they are saved only by OnApply. "No" is the
// preselected answer.
void CKeyboardShortcutConfig::OnApplyDefault(wxCommandEvent& /*event*/)
{
    const int answer = CMessageBox::Show(_("This will remove all customized accelerator settings, continue?"),
                                         wxT("Message"), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION, this);
    if (answer != wxYES)
        return;
    CKeyboardShortcutManager& manager = Manager();
    manager.LoadDefault();
    manager.Apply();
    PopulateListCtrl(manager.Get());
}

// Keeps the entries whose action text contains the filter, with case respected: "open" finds
// "Reopen file" but not "Open file".
void CKeyboardShortcutConfig::OnTextUpdated(wxCommandEvent& /*event*/)
{
    const wxString filter = m_pFilter->GetValue();
    if (filter.empty())
    {
        PopulateListCtrl(Manager().Get());
        return;
    }
    std::vector<CAccelEntry> shown;
    for (const CAccelEntry& entry : Manager().Get())
    {
        if (entry.help.find(filter) != wxString::npos)
            shown.push_back(entry);
    }
    PopulateListCtrl(shown);
}

void CKeyboardShortcutConfig::OnTextEnter(wxCommandEvent& /*event*/)
{
    // SetValue sends a text event as typing does, so OnTextUpdated runs and brings the full list
    // back.
    m_pFilter->SetValue(wxEmptyString);
}

// Uses the row named by the event instead of looking for the selected one.
void CKeyboardShortcutConfig::OnItemActivated(wxListEvent& event)
{
    ModifySelectedItemShortcut(event.GetIndex());
}
