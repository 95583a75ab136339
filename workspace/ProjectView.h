#pragma once

#include <wx/filehistory.h>
#include <wx/treectrl.h>

// The solution and project tree. For now an empty tree that plugins cannot
// fill yet, with the list of recently opened solutions.
class CProjectView : public wxTreeCtrl
{
public:
    explicit CProjectView(wxWindow* parent);

    bool IsEmpty() const { return GetCount() == 0; }

    // The recent solutions: nine entries, menu ids from 5061.
    wxFileHistory* GetSolutionHistory() { return &m_solutionHistory; }

private:
    wxFileHistory m_solutionHistory;
};
