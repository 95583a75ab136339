#include "workspace/WorkspacePane.h"

#include <vector>
#include <wx/intl.h>
#include <wx/sizer.h>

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
View* CWorkspacePane::AddView(const wxString& caption, const wxString& image)
{
    View* view = new View(m_notebook, caption, wxID_ANY);
    m_notebook->AddPage(view, view->GetCaption(), view->GetCaption(), LoadPaneImage(image), false);
    return view;
}

void CWorkspacePane::CreateUI()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_notebook = new CNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kNotebookStyle);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 1);

    m_solution = AddView<CSolutionView>(_("Solution"), wxT("/rc/image/pane/workspace.png"));
    m_symbol = AddView<CSymbolView>(_("Symbol"), wxT("/rc/image/pane/symbol.png"));
    m_snippet = AddView<CSnippetView>(_("Snippet"), wxT("/rc/image/pane/snippet.png"));
    m_property = AddView<CPropertyView>(_("Property"), wxT("/rc/image/pane/property.png"));
    if (RelationPageWanted())
        m_relation = AddView<CRelationView>(_("Relation"), wxT("/rc/image/pane/relation.png"));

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

// The tabs can be dragged into another order: a page is found by its view,
// wherever its tab now is.
bool CWorkspacePane::SelectPage(wxWindow* view)
{
    const int page = m_notebook->GetPageIndex(view);
    if (page < 0)
        return false;
    m_notebook->SetSelection(static_cast<size_t>(page), true);
    return true;
}

void CWorkspacePane::SelectAndFocus(wxWindow* view)
{
    if (SelectPage(view))
        view->SetFocus();
}

void CWorkspacePane::SelectSolutionView()
{
    SelectPage(m_solution);
}

void CWorkspacePane::SelectProjectView()
{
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
