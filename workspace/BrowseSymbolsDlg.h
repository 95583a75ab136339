#pragma once

#include <vector>
#include <wx/dialog.h>

#include "workspace/SymbolEntry.h"

class wxButton;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;
class CSymbolNameListCtrl;
namespace ExtensionPoints
{
struct SFiredPoint;
}

// Lets the user pick one symbol of the current document from the list that
// the first extension under "quillmere.ui.local.symbols.browse" answers to
// `init` (a Lua string of local-symbols XML), and hands the symbol's id back
// to the first extension under the jump, reference ("referece", as plugins
// name it) or info point. Each of those points asks only its first
// extension. Jump and Reference end the modal loop before the plugin runs;
// ending the loop only marks the dialog for closing, so the plugin still
// finds the list and its selection. With no row selected no plugin is asked.
class CBrowseSymbolsDlg : public wxDialog
{
public:
    CBrowseSymbolsDlg(wxWindow* parent, int id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    // Hands the selected symbol's id to the first extension under the point.
    void SimpleSymbolBrowseCall(const ExtensionPoints::SFiredPoint& point);

    const std::vector<CSymbolEntry>& GetEntries() const { return m_entries; }
    CSymbolNameListCtrl* GetList() const { return m_list; }
    wxTextCtrl* GetFilter() const { return m_filter; }
    wxStaticText* GetCountLabel() const { return m_count; }
    wxButton* GetInfoButton() const { return m_info; }
    wxButton* GetReferenceButton() const { return m_reference; }
    wxButton* GetSymbolTypesButton() const { return m_types; }

private:
    void CreateGUI();
    void InitializeGUI();

    void OnJump(wxCommandEvent& event);
    void OnInfo(wxCommandEvent& event);
    void OnReference(wxCommandEvent& event);
    void OnSymbolTypes(wxCommandEvent& event);
    void OnCloseDialog(wxCommandEvent& event);
    void OnTextUpdated(wxCommandEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnItemActivated(wxListEvent& event);

    std::vector<CSymbolEntry> m_entries;
    wxStaticText* m_symbolLabel = nullptr;
    wxStaticText* m_count = nullptr;
    wxTextCtrl* m_filter = nullptr;
    CSymbolNameListCtrl* m_list = nullptr;
    wxStaticText* m_under = nullptr;
    wxButton* m_jump = nullptr;
    wxButton* m_info = nullptr;
    wxButton* m_reference = nullptr;
    wxButton* m_types = nullptr;
    wxButton* m_close = nullptr;

    wxDECLARE_EVENT_TABLE();
};
