#pragma once

#include <wx/panel.h>

class wxAuiManager;
class wxNotebook;
class CSolutionView;
class CProjectView;
class CFilelistView;
class CSymbolView;
class CSnippetView;
class CPropertyView;
class CRelationView;
class CExplorerView;

// The docked Workspace pane: solution (project tree and file list), symbols,
// snippets and properties. The relation view is created only for plugins
// that ask for it; none here yet.
class CWorkspacePane : public wxPanel
{
public:
    CWorkspacePane(wxWindow* parent, const wxString& caption, wxAuiManager& manager);

    CSolutionView* GetSolutionView() const { return m_solution; }
    CProjectView* GetProjectView() const;
    CFilelistView* GetFilelistView() const;
    CSymbolView* GetSymbolView() const { return m_symbol; }
    CSnippetView* GetSnippetView() const { return m_snippet; }
    CPropertyView* GetPropertyView() const { return m_property; }
    CRelationView* GetRelationView() const { return nullptr; }
    CExplorerView* GetExplorerView() const { return nullptr; }

    void SelectSolutionView();
    void SelectProjectView();
    void SelectFilelistView();
    void SelectSymbolView();
    void SelectSnippetView();
    void SelectPropertyView();
    void SelectRelationView();
    void SelectExplorerView() {}

    wxNotebook* GetNotebook() const { return m_notebook; }

private:
    void SelectAndFocus(size_t page, wxWindow* view);

    wxNotebook* m_notebook;
    CSolutionView* m_solution;
    CSymbolView* m_symbol;
    CSnippetView* m_snippet;
    CPropertyView* m_property;
    wxAuiManager& m_manager;
    wxString m_caption;
};
