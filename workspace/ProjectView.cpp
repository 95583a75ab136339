#include "workspace/ProjectView.h"

CProjectView::CProjectView(wxWindow* parent)
    : wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT),
      m_solutionHistory(9, 5061)
{
}
