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
class CLazyPage;

// The docked Workspace pane: a tabbed book (tabs on the left) with the
// solution (project tree and file list), symbol, snippet and property pages,
// and a relation page only when a plugin extends
// "quillmere.ui.relation.view.exist". The pages are put in place once, here,
// and only handed out and brought to the front afterwards; the solution page
// is made with them, the others when first shown or asked for.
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
    CSymbolView* GetSymbolView();
    CSnippetView* GetSnippetView();
    CPropertyView* GetPropertyView();
    CRelationView* GetRelationView();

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
    // Adds a tab for a page whose view, with the translated caption, is made
    // when the page is first shown or its view asked for.
    template <class View>
    CLazyPage* AddLater(const wxString& caption, const wxString& image);
    // Selects the page; false when the book does not hold it.
    bool SelectPage(wxWindow* page);
    void SelectAndFocus(CLazyPage* page);

    CSolutionView* m_solution = nullptr;
    CExplorerView* m_explorer = nullptr;
    CLazyPage* m_symbol = nullptr;
    CLazyPage* m_snippet = nullptr;
    CLazyPage* m_property = nullptr;
    CLazyPage* m_relation = nullptr;
    CNotebook* m_notebook = nullptr;
    wxAuiManager& m_manager;
    wxString m_name;
};
