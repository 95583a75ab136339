#include "workspace/WorkspacePane.h"

#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "workspace/PropertyView.h"
#include "workspace/SnippetView.h"
#include "workspace/SolutionView.h"
#include "workspace/SymbolView.h"

CWorkspacePane::CWorkspacePane(wxWindow* parent, const wxString& caption, wxAuiManager& manager)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_manager(manager), m_caption(caption)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_notebook = new wxNotebook(this, wxID_ANY);
    m_solution = new CSolutionView(m_notebook);
    m_symbol = new CSymbolView(m_notebook, _("Symbol"), wxID_ANY);
    m_snippet = new CSnippetView(m_notebook, _("Snippet"), wxID_ANY);
    m_property = new CPropertyView(m_notebook);
    m_notebook->AddPage(m_solution, _("Solution"), true);
    m_notebook->AddPage(m_symbol, _("Symbol"));
    m_notebook->AddPage(m_snippet, _("Snippet"));
    m_notebook->AddPage(m_property, _("Property"));
    sizer->Add(m_notebook, 1, wxEXPAND);
    SetSizer(sizer);
}

CProjectView* CWorkspacePane::GetProjectView() const
{
    return m_solution->GetProjectView();
}

CFilelistView* CWorkspacePane::GetFilelistView() const
{
    return m_solution->GetFilelistView();
}

void CWorkspacePane::SelectAndFocus(size_t page, wxWindow* view)
{
    m_notebook->SetSelection(page);
    view->SetFocus();
}

void CWorkspacePane::SelectSolutionView()
{
    m_notebook->SetSelection(0);
}

void CWorkspacePane::SelectProjectView()
{
    SelectSolutionView();
    m_solution->ShowProjectView();
}

void CWorkspacePane::SelectFilelistView()
{
    SelectSolutionView();
    m_solution->ShowFilelistView();
}

void CWorkspacePane::SelectSymbolView()
{
    SelectAndFocus(1, m_symbol);
}

void CWorkspacePane::SelectSnippetView()
{
    SelectAndFocus(2, m_snippet);
}

void CWorkspacePane::SelectPropertyView()
{
    SelectAndFocus(3, m_property);
}

void CWorkspacePane::SelectRelationView()
{
    // The relation view is page 4 when it exists.
    if (m_notebook->GetPageCount() > 4)
        SelectAndFocus(4, m_notebook->GetPage(4));
}
