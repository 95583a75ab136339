#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <wx/panel.h>
#include <wx/treectrl.h>

#include "base/RowFileHistory.h"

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
// with the node. Info and key are the plugin's bytes as they came: plugins
// get them back unchanged, and two keys that differ in any byte are two keys.
class CProjectTreeItemData : public wxTreeItemData
{
public:
    CProjectTreeItemData(int type, const std::string& info, const std::string& key, const wxString& label)
        : m_type(type), m_info(info), m_key(key), m_label(label)
    {
    }

    int m_type;
    // The full path of a solution, project or file; a folder's name as it was
    // created (renaming the folder's label does not change it).
    std::string m_info;
    std::string m_key;
    // The label as text: the tree shows it with control characters as their
    // pictures, plugins read it as it is.
    wxString m_label;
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
    wxTreeItemId GetTreeItemId(const std::string& key);
    wxTreeItemId GetTreeItemId(const wxTreeItemId& start, const std::string& key);

    // For plugins: byte strings, text in the locale's code page, paths as the
    // file system's bytes.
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
    bool AddFileToFolder(const wxTreeItemId& node, const std::string& folderKey, const std::string& path,
                         const std::string& key);

    using wxPanel::GetParent;

private:
    struct SKeyEntry
    {
        size_t count = 0;
        // The node when only one carries the key and it is known.
        wxTreeItemId item;
    };
    using KeyIndex = std::unordered_map<std::string, SKeyEntry>;

    void CreateTree();
    wxTreeItemId Solution() const;
    CProjectTreeItemData* DataOf(const wxTreeItemId& item) const;
    std::string KeyOf(const wxTreeItemId& item) const;
    wxTreeItemId AddNode(const wxTreeItemId& parent, const wxString& label, int type, const std::string& info,
                         const std::string& key);
    // The first node below `start` (not `start` itself) carrying the key.
    wxTreeItemId FindBelow(const wxTreeItemId& start, const std::string& key) const;
    wxTreeItemId UniqueFolderBelowProjects(const std::string& key);
    bool IsKeyKnown(const std::string& key) const;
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
    // The edited text as a label: the old label when it was left as shown.
    wxString EditedLabel(const wxString& edited) const;
    void FireLabelEdited(const wxTreeItemId& item, const wxString& newLabel);

    wxTreeCtrl* m_tree = nullptr;
    size_t m_cursor = 0;
    wxArrayTreeItemIds m_snapshot;
    // The snapshot's nodes not deleted since it was taken (a node made later
    // at a freed node's address is never in it).
    std::unordered_set<void*> m_snapshotAlive;
    wxString m_caption;
    // The label of the folder being renamed, as text (not as shown).
    wxString m_oldLabel;
    // Escape was pressed in the label editor: the toolkit reports a rename
    // to the same text as cancelled too, and only this tells them apart.
    bool m_editEscaped = false;
    CRowFileHistory m_solutionHistory;

    KeyIndex m_keys;

    wxDECLARE_EVENT_TABLE();
};
