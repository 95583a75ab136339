#pragma once

#include <string>
#include <wx/filehistory.h>
#include <wx/treectrl.h>

// The kinds of nodes in the project tree; plugins see the same numbers.
enum ProjectTreeItemType
{
    PTIT_SOLUTION = 0,
    PTIT_PROJECT = 1,
    PTIT_FOLDER = 2,
    PTIT_FILE = 3,
    PTIT_INVALID = 4
};

// The solution and project tree. For now an empty tree that plugins cannot
// fill yet, with the list of recently opened solutions.
class CProjectView : public wxTreeCtrl
{
public:
    CProjectView(wxWindow* parent, const wxString& caption, wxWindowID id);
    const wxString& GetCaption() const { return m_caption; }

    bool IsEmpty() const { return GetCount() == 0; }

    // The recent solutions: nine entries, menu ids from 5061.
    wxFileHistory* GetSolutionHistory() { return &m_solutionHistory; }

    // The tree as plugins see it, by node keys. Until the tree is built
    // these add nothing: adders answer false, lookups the empty key and
    // PTIT_INVALID, tests false.
    bool AddSolution(const std::string&, const std::string&) { return false; }
    bool AddProject(const std::string&, const std::string&) { return false; }
    bool AddFolder(const std::string&, const std::string&, const std::string&) { return false; }
    bool AddFileToFolder(const std::string&, const std::string&, const std::string&) { return false; }
    std::string GetFirstChild(const std::string&) { return std::string(); }
    std::string GetNextChild(const std::string&) { return std::string(); }
    std::string GetSolution() { return std::string(); }
    std::string GetFirstSelected() { return std::string(); }
    std::string GetNextSelected() { return std::string(); }
    void Delete(const std::string&) {}
    void DeleteSelected() {}
    void CloseSolution() {}
    std::string GetNodeInfo(const std::string&) { return std::string(); }
    ProjectTreeItemType GetNodeType(const std::string&) { return PTIT_INVALID; }
    std::string GetNodeText(const std::string&) { return std::string(); }
    std::string GetParent(const std::string&) { return std::string(); }
    void SetAsStartUpProject(const std::string&) {}
    bool IsStartUpProject(const std::string&) { return false; }
    void Toggle(const std::string&) {}
    // The recent-solutions list itself is kept: these two change it.
    void ClearSolutionHistory();
    void RemoveSolutionHistory(const std::string& path);

    // The toolkit's members of the same names stay reachable.
    using wxTreeCtrl::Delete;
    using wxTreeCtrl::GetFirstChild;
    using wxTreeCtrl::GetNextChild;
    using wxTreeCtrl::GetParent;
    using wxTreeCtrl::Toggle;

private:
    wxString m_caption;
    wxFileHistory m_solutionHistory;
};
