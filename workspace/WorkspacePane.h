#pragma once

#include <wx/panel.h>

class wxAuiManager;
class CNotebook;
class CSolutionView;
class CProjectView;
class CFilelistView;
class CSymbolView;
class CSnippetView;
class CPropertyView;
class CRelationView;
class CExplorerView;

// The docked Workspace pane: a tabbed book (tabs on the left) with the
// solution (project tree and file list), symbol, snippet and property pages,
// and a relation page only when a plugin extends
// "quillmere.ui.relation.view.exist". The pages are built once, here, and
// only handed out and brought to the front afterwards.
//
// Selecting a page sends the book's page events (vetoable CHANGING, then
// CHANGED) and does nothing when the page is already current. Selectors find
// their page by its view, so they keep working after the user drags a tab. The explorer
// page does not exist: its getter answers null, its selector does nothing.
class CWorkspacePane : public wxPanel
{
public:
    CWorkspacePane(wxWindow* parent, const wxString& name, wxAuiManager& manager);

    CSolutionView* GetSolutionView() const { return m_solution; }
    CProjectView* GetProjectView() const;
    CFilelistView* GetFilelistView() const;
    CExplorerView* GetExplorerView() const { return m_explorer; }
    CSymbolView* GetSymbolView() const { return m_symbol; }
    CSnippetView* GetSnippetView() const { return m_snippet; }
    CPropertyView* GetPropertyView() const { return m_property; }
    CRelationView* GetRelationView() const { return m_relation; }

    void SelectSolutionView();
    void SelectProjectView();
    void SelectFilelistView();
    void SelectExplorerView() {}
    void SelectSymbolView();
    void SelectSnippetView();
    void SelectPropertyView();
    void SelectRelationView();

    CNotebook* GetNotebook() const { return m_notebook; }

private:
    void CreateUI();
    // Creates one page's view with the translated caption and adds its tab.
    template <class View>
    View* AddView(const wxString& caption, const wxString& image);
    // Selects the page holding the view; false when the book has none.
    bool SelectPage(wxWindow* view);
    void SelectAndFocus(wxWindow* view);

    CSolutionView* m_solution = nullptr;
    CExplorerView* m_explorer = nullptr;
    CSymbolView* m_symbol = nullptr;
    CSnippetView* m_snippet = nullptr;
    CPropertyView* m_property = nullptr;
    CRelationView* m_relation = nullptr;
    CNotebook* m_notebook = nullptr;
    wxAuiManager& m_manager;
    wxString m_name;
};
