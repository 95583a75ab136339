#include "workspace/ProjectView.h"

CProjectView::CProjectView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxTreeCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT),
      m_caption(caption),
      m_solutionHistory(9, 5061)
{
}

void CProjectView::ClearSolutionHistory()
{
    while (m_solutionHistory.GetCount() > 0)
        m_solutionHistory.RemoveFileFromHistory(0);
}

void CProjectView::RemoveSolutionHistory(const std::string& path)
{
    const wxString wide(path.c_str(), wxConvLocal);
    for (size_t i = 0; i < m_solutionHistory.GetCount(); ++i)
        if (m_solutionHistory.GetHistoryFile(i) == wide)
        {
            m_solutionHistory.RemoveFileFromHistory(i);
            return;
        }
}
