#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <wx/filehistory.h>
#include <wx/panel.h>
#include <wx/treectrl.h>

// The kinds of nodes in the project tree; plugins see the same numbers, and
// each is also the node's picture in the tree's image list.
enum ProjectTreeItemType
{
    PTIT_SOLUTION = 0,
    PTIT_PROJECT = 1,
    PTIT_FOLDER = 2,
    PTIT_FILE = 3,
    PTIT_INVALID = 4
};

// What every node of the project tree carries; the tree owns it and frees it
// with the node.
class CProjectTreeItemData : public wxTreeItemData
{
public:
    CProjectTreeItemData(int type, const wxString& info, const wxString& key) : m_type(type), m_info(info), m_key(key)
    {
    }

    int m_type;
    // The full path of a solution, project or file; a folder's name as it was
    // created (renaming the folder's label does not change it).
    wxString m_info;
    wxString m_key;
};

// The open solution as a tree: the solution node on top, its projects, their
// folders and files. The view knows nothing of solution files: plugins build
// the tree through the Lua class and address nodes by keys of their choosing.
// Keys need not be unique; a lookup answers the first node in depth-first
// pre-order from the solution node. An index of the keys answers at once for
// a key that only one node carries and falls back to the walk otherwise.
//
// The tree holds one solution: a second AddSolution closes the first.
// Structural misuse (a project without a solution, a folder or file without
// a project, a parent or folder key that is not there) is told to the user in
// a message box and answered with false.
//
// User actions reach plugins through extension points, fired once the
// toolkit is done with the event, so that a handler may delete any node or
// close the solution: a selection change ("onselected" with the first
// selected node's type, key and info), an activation ("onnotify"), the end of
// a folder rename that was not cancelled ("onnotify" with key, old and new
// label; only folders can be renamed), and a right-click (the plugins' popup
// menu).
//
// The view also keeps the recent-solutions list: nine entries in the user's
// configuration store, loaded at construction and saved at destruction,
// shown by the frame's "Recent Solutions" menu (ids 5061 to 5069) and as the
// welcome page's table.
class CProjectView : public wxPanel
{
public:
    CProjectView(wxWindow* parent, const wxString& caption, wxWindowID id);
    ~CProjectView() override;

    const wxString& GetCaption() const { return m_caption; }
    wxTreeCtrl* GetTreeCtrl() const { return m_tree; }
    wxFileHistory& GetSolutionHistory() { return m_solutionHistory; }
    // The welcome page's table of recent solutions; every text taken from a
    // path is escaped for HTML.
    wxString CreateSolutionTable();

    // The node with the key: the first in pre-order from the solution node,
    // or from `start` (whose own key is not compared).
    wxTreeItemId GetTreeItemId(const wxString& key);
    wxTreeItemId GetTreeItemId(const wxTreeItemId& start, const wxString& key);

    // For plugins (narrow strings in the locale's encoding).
    bool IsEmpty() const { return m_tree->IsEmpty(); }
    bool AddSolution(const std::string& path, const std::string& key);
    bool AddProject(const std::string& path, const std::string& key);
    bool AddFolder(const std::string& parentKey, const std::string& name, const std::string& key);
    bool AddFileToFolder(const std::string& folderKey, const std::string& path, const std::string& key);
    std::string GetFirstChild(const std::string& key);
    std::string GetNextChild(const std::string& key);
    std::string GetSolution();
    std::string GetFirstSelected();
    std::string GetNextSelected();
    void Delete(const std::string& key);
    void DeleteSelected();
    void CloseSolution();
    std::string GetNodeInfo(const std::string& key);
    ProjectTreeItemType GetNodeType(const std::string& key);
    std::string GetNodeText(const std::string& key);
    std::string GetParent(const std::string& key);
    void SetAsStartUpProject(const std::string& key);
    bool IsStartUpProject(const std::string& key);
    void Toggle(const std::string& key);
    void ClearSolutionHistory();
    void RemoveSolutionHistory(const std::string& path);

    // The recursive step of AddFileToFolder: searches below `node`.
    bool AddFileToFolder(const wxTreeItemId& node, const wxString& folderKey, const wxString& path,
                         const wxString& key);

    using wxPanel::GetParent;

private:
    struct SKeyEntry
    {
        size_t count = 0;
        // The node when only one carries the key and it is known.
        wxTreeItemId item;
    };
    using KeyIndex = std::unordered_map<wxString, SKeyEntry, wxStringHash, wxStringEqual>;

    void CreateTree();
    wxTreeItemId Solution() const;
    CProjectTreeItemData* DataOf(const wxTreeItemId& item) const;
    std::string KeyOf(const wxTreeItemId& item) const;
    wxTreeItemId AddNode(const wxTreeItemId& parent, const wxString& label, int type, const wxString& info,
                         const wxString& key);
    // The first node below `start` (not `start` itself) carrying the key.
    wxTreeItemId FindBelow(const wxTreeItemId& start, const wxString& key) const;
    wxTreeItemId UniqueFolderBelowProjects(const wxString& key);
    bool IsKeyKnown(const wxString& key) const;
    bool HasSelectedAncestor(const wxTreeItemId& item) const;
    wxArrayTreeItemIds SelectionInTreeOrder() const;

    void LoadHistory();
    void SaveHistory();

    void OnContextMenu(wxTreeEvent& event);
    void OnBeginLabelEdit(wxTreeEvent& event);
    void OnEndLabelEdit(wxTreeEvent& event);
    void OnSelChanged(wxTreeEvent& event);
    void OnItemActivated(wxTreeEvent& event);
    void OnDeleteItem(wxTreeEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void FireLabelEdited(const wxTreeItemId& item, const wxString& newLabel);

    wxTreeCtrl* m_tree = nullptr;
    size_t m_cursor = 0;
    wxArrayTreeItemIds m_snapshot;
    // The snapshot's nodes not deleted since it was taken (a node made later
    // at a freed node's address is never in it).
    std::unordered_set<void*> m_snapshotAlive;
    wxString m_caption;
    wxString m_oldLabel;
    // Escape was pressed in the label editor: the toolkit reports a rename
    // to the same text as cancelled too, and only this tells them apart.
    bool m_editEscaped = false;
    wxFileHistory m_solutionHistory;

    KeyIndex m_keys;

    wxDECLARE_EVENT_TABLE();
};
