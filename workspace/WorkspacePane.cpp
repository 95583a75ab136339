/*
 * Builds the tabbed workspace pane and gives access to its pages. CreateUI makes the solution page
 * at once and wraps the others in CLazyPage holders that create their view on demand; the getters
 * unwrap a holder with ViewAs, and the selectors of these pages look up the tab, bring it forward
 * and give the view the focus. The relation holder stays null unless an extension asks for it, so
 * code using it has to check first, while the other pages exist once the constructor has run.
 */
#include "workspace/WorkspacePane.h"

#include <vector>
#include <wx/intl.h>
#include <wx/sizer.h>

#include "panes/LazyPage.h"
#include "panes/Notebook.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/PluginsRegistry.h"
#include "panes/PaneImage.h"
#include "workspace/PropertyView.h"
#include "workspace/RelationView.h"
#include "workspace/SnippetView.h"
#include "workspace/SolutionView.h"
#include "workspace/SymbolView.h"

namespace
{
// Tabs on the left side, no other style bits.
const long kNotebookStyle = kBookLeft;

// The relation page is a plugin's wish: the point only has to be extended.
bool RelationPageWanted()
{
    // The ids found are thrown away; only the returned answer counts.
    std::vector<wxString> ids;
    return CPluginsRegistry::QueryInstance()->GetExtensionsUnderExtensionPoint(ExtensionPoints::kRelationPage.name,
                                                                               ids);
}
}

CWorkspacePane::CWorkspacePane(wxWindow* parent, const wxString& name, wxAuiManager& manager)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_manager(manager), m_name(name)
{
    CreateUI();
}

template <class View>
CLazyPage* CWorkspacePane::AddLater(const wxString& caption, const wxString& image)
{
    // The caption is captured by value because the function can run long after this call's
    // argument is gone. A View type needs a constructor taking parent, caption and id.
    auto* page = new CLazyPage(m_notebook, [caption](wxWindow* parent) { return new View(parent, caption, wxID_ANY); });
    m_notebook->AddPage(page, caption, caption, LoadPaneImage(image), false);
    return page;
}

void CWorkspacePane::CreateUI()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_notebook = new CNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kNotebookStyle);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 1);

    m_solution = new CSolutionView(m_notebook, _("Solution"), wxID_ANY);
    m_notebook->AddPage(m_solution, m_solution->GetCaption(), m_solution->GetCaption(),
                        LoadPaneImage(wxT("/rc/image/pane/workspace.png")), false);
    m_symbol = AddLater<CSymbolView>(_("Symbol"), wxT("/rc/image/pane/symbol.png"));
    m_snippet = AddLater<CSnippetView>(_("Snippet"), wxT("/rc/image/pane/snippet.png"));
    m_property = AddLater<CPropertyView>(_("Property"), wxT("/rc/image/pane/property.png"));
    // Asked once, while the pane is built: an extension added later brings no relation page.
    if (RelationPageWanted())
        m_relation = AddLater<CRelationView>(_("Relation"), wxT("/rc/image/pane/relation.png"));

    // The pages were added with false for their selection, so the solution page is chosen here.
    if (m_notebook->GetPageCount() > 0)
        m_notebook->SetSelection(0, true);
    sizer->Layout();
}

CProjectView* CWorkspacePane::GetProjectView() const
{
    return m_solution->GetProjectView();
}

CFilelistView* CWorkspacePane::GetFilelistView() const
{
    return m_solution->GetFilelistView();
}

CSymbolView* CWorkspacePane::GetSymbolView()
{
    return m_symbol->ViewAs<CSymbolView>();
}

CSnippetView* CWorkspacePane::GetSnippetView()
{
    return m_snippet->ViewAs<CSnippetView>();
}

CPropertyView* CWorkspacePane::GetPropertyView()
{
    return m_property->ViewAs<CPropertyView>();
}

// Without the relation page there is no view.
CRelationView* CWorkspacePane::GetRelationView()
{
    return m_relation ? m_relation->ViewAs<CRelationView>() : nullptr;
}

// The tabs can be dragged into another order: a page is found by its window,
// wherever its tab now is.
bool CWorkspacePane::SelectPage(wxWindow* page)
{
    const int index = m_notebook->GetPageIndex(page);
    if (index < 0)
        return false;
    m_notebook->SetSelection(static_cast<size_t>(index), true);
    return true;
}

void CWorkspacePane::SelectAndFocus(CLazyPage* page)
{
    if (!SelectPage(page))
        return;
    // The tab comes forward before its view gets the focus. SetFocus is virtual, so CSymbolView,
    // for one, passes the focus to its filter box.
    if (wxWindow* view = page->GetView())
        view->SetFocus();
}

void CWorkspacePane::SelectSolutionView()
{
    SelectPage(m_solution);
}

void CWorkspacePane::SelectProjectView()
{
    // The tab is brought forward before the page inside it is chosen; the result is ignored, so
    // the inner choice is made even if the book holds no such tab.
    SelectPage(m_solution);
    m_solution->SelectProjectView();
}

void CWorkspacePane::SelectFilelistView()
{
    SelectPage(m_solution);
    m_solution->SelectFilelistView();
}

void CWorkspacePane::SelectSymbolView()
{
    SelectAndFocus(m_symbol);
}

void CWorkspacePane::SelectSnippetView()
{
    SelectAndFocus(m_snippet);
}

void CWorkspacePane::SelectPropertyView()
{
    SelectAndFocus(m_property);
}

// Without the relation page there is nothing to select.
void CWorkspacePane::SelectRelationView()
{
    if (m_relation)
        SelectAndFocus(m_relation);
}
