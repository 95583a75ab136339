#pragma once

#include <vector>
#include <wx/panel.h>

#include "editor/AccelEntry.h"

class wxButton;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

// The keyboard shortcut settings page: lists the plugins' menu commands with
// their shortcuts, filters them by action, changes or clears one shortcut
// through the key capture dialog and restores the defaults. It works on the
// shortcut manager itself: edits and restored defaults live there until the
// dialog applies (the manager saves "current.qmacc" and installs them) or
// closes (the page reloads the saved shortcuts and puts them back on the
// menus). Follows the settings page protocol (see CGeneralConfig).
class CKeyboardShortcutConfig : public wxPanel
{
public:
    bool m_bInitialized;

    CKeyboardShortcutConfig(wxWindow* parent, const wxString& caption, int id = wxID_ANY);
    ~CKeyboardShortcutConfig() override;

    void Initialize();
    void OnApply();

    void PopulateListCtrl(const std::vector<CAccelEntry>& entries);
    void ModifySelectedItemShortcut(long row);

    static const long nFilterTextId;

private:
    void CreateGUI(const wxString& caption);
    void OnEditShortcut(wxCommandEvent& event);
    void OnApplyDefault(wxCommandEvent& event);
    void OnTextUpdated(wxCommandEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnItemActivated(wxListEvent& event);

    wxStaticText* m_pFilterLabel = nullptr;
    wxTextCtrl* m_pFilter = nullptr;
    wxListCtrl* m_pList = nullptr;
    wxButton* m_pEdit = nullptr;
    wxButton* m_pDefaults = nullptr;

    wxDECLARE_EVENT_TABLE();
};
