#include "workspace/SolutionView.h"

#include <wx/sizer.h>

#include "workspace/FilelistView.h"
#include "workspace/ProjectView.h"

CSolutionView::CSolutionView(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_project(new CProjectView(this)), m_filelist(new CFilelistView(this))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_project, 1, wxEXPAND);
    sizer->Add(m_filelist, 1, wxEXPAND);
    SetSizer(sizer);
    ShowProjectView();
}

void CSolutionView::ShowOnly(wxWindow* view)
{
    GetSizer()->Show(m_project, view == m_project);
    GetSizer()->Show(m_filelist, view == m_filelist);
    Layout();
}

void CSolutionView::ShowProjectView()
{
    ShowOnly(m_project);
}

void CSolutionView::ShowFilelistView()
{
    ShowOnly(m_filelist);
}
