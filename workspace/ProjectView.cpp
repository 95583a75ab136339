/*
 * Shows a solution with its projects, folders and files as a tree whose nodes plugins address by
 * string keys. AddNode enters every node in the key index and OnDeleteItem takes it out again, so
 * a key with one node is mostly found without a walk, while a shared key is searched for in tree
 * order. Each node's data keeps the true label, and the row shows a display form of it. Renames,
 * selection changes and activations reach the plugins through CallAfter, once the toolkit is done
 * with its event. The recent solutions are loaded on construction and saved on destruction.
 */
#include "workspace/ProjectView.h"

#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "base/DrawingUtils.h"
#include "panes/PaneImage.h"
#include "platform/LuaText.h"
#include "platform/PathCompare.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "pluginui/CoreUIFromPlugins.h"
#include "workspace/ProjectTreeCtrl.h"
#include "base/AppPaths.h"
#include "base/FileHistoryStore.h"
#include "base/HtmlText.h"
#include "base/IMainFrame.h"
#include "base/RecentListIds.h"
#include "base/MessageBox.h"

namespace
{
const int kHistoryEntries = 9;
const wxChar* const kHistoryApplication = wxT("QuillmereSolution");

// Solution, project, folder and file, in type order.
const wxChar* const kNodeImages[] = {wxT("/rc/image/pane/workspace.png"), wxT("/rc/image/16x16/newproject.png"),
                                     wxT("/rc/image/16x16/folder.png"), wxT("/rc/image/16x16/filenew.png")};

// A solution's or project's label: the file name without its extension.
wxString NameOf(const std::string& path)
{
    // /work/app.qmsln gives app.
    return wxFileName(CLuaText::PathToWx(path)).GetName();
}

wxString FullNameOf(const std::string& path)
{
    // File nodes keep the extension: /work/main.c gives main.c.
    return wxFileName(CLuaText::PathToWx(path)).GetFullName();
}

bool Refuse(const wxString& text)
{
    // Answers false so that a caller can show the message and fail in one return statement.
    CMessageBox::Show(text, wxT("Message"), wxOK | wxCENTRE);
    return false;
}

wxString HtmlColour(const wxColour& colour)
{
    return colour.GetAsString(wxC2S_HTML_SYNTAX);
}

// The plugin suite the program was started for; none outside the program
// (the tests run their own application object).
wxString PartName()
{
    const IMainFrame* frame = GetMainFrame();
    return frame ? frame->GetPartName() : wxString();
}

// <program>/plugins/<part>/<part>Sample.qmsln, built from its components.
wxString SampleSolutionPath()
{
    const wxString part = PartName();
    wxFileName sample(GetExeDirectory(), part + wxT("Sample.qmsln"));
    sample.AppendDir(wxT("plugins"));
    // Without a part the folder is left out and the path ends in plugins/Sample.qmsln.
    if (!part.empty())
        sample.AppendDir(part);
    return sample.GetFullPath();
}

void Fire(const ExtensionPoints::SFiredPoint& point)
{
    CFiredPoint(point).Call();
}
}

wxBEGIN_EVENT_TABLE(CProjectView, wxPanel)
    EVT_TREE_ITEM_MENU(wxID_ANY, CProjectView::OnContextMenu)
    EVT_TREE_BEGIN_LABEL_EDIT(wxID_ANY, CProjectView::OnBeginLabelEdit)
    EVT_TREE_END_LABEL_EDIT(wxID_ANY, CProjectView::OnEndLabelEdit)
    EVT_TREE_SEL_CHANGED(wxID_ANY, CProjectView::OnSelChanged)
    EVT_TREE_ITEM_ACTIVATED(wxID_ANY, CProjectView::OnItemActivated)
    EVT_TREE_DELETE_ITEM(wxID_ANY, CProjectView::OnDeleteItem)
    EVT_CHAR_HOOK(CProjectView::OnCharHook)
wxEND_EVENT_TABLE()

CProjectView::CProjectView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_caption(caption), m_solutionHistory(kHistoryEntries, kFirstRecentSolution)
{
    CreateTree();
    LoadHistory();
}

// The nodes go while the key index is still there to hear of them.
CProjectView::~CProjectView()
{
    SaveHistory();
    m_tree->DeleteAllItems();
}

void CProjectView::CreateTree()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    // With wxTR_MULTIPLE several nodes can be selected at once, so the selection is read with
    // GetSelections throughout.
    m_tree = new CProjectTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTR_HAS_BUTTONS | wxTR_MULTIPLE | wxTR_EDIT_LABELS, wxDefaultValidator,
                                  wxT("treeCtrl"));
    sizer->Add(m_tree, 1, wxEXPAND | wxALL, 2);

    auto* images = new wxImageList(16, 16, true, 1);
    // AddNode passes a node's type as its image index, so the order of the images has to match the
    // values of the types.
    for (const wxChar* image : kNodeImages)
        images->Add(LoadListImage(image, 16, 16));
    // Assigned rather than set: the tree owns the list from here on and deletes it.
    m_tree->AssignImageList(images);
}

void CProjectView::LoadHistory()
{
    LoadFileHistory(m_solutionHistory, kHistoryApplication);
}

void CProjectView::SaveHistory()
{
    SaveFileHistory(m_solutionHistory, kHistoryApplication);
}

// ---- nodes and keys ----

wxTreeItemId CProjectView::Solution() const
{
    // An invalid item when the tree is empty; DataOf and KeyOf accept that.
    return m_tree->GetRootItem();
}

CProjectTreeItemData* CProjectView::DataOf(const wxTreeItemId& item) const
{
    // The cast holds because every node is made by AddNode, which always attaches this type of
    // data.
    return item.IsOk() ? static_cast<CProjectTreeItemData*>(m_tree->GetItemData(item)) : nullptr;
}

std::string CProjectView::KeyOf(const wxTreeItemId& item) const
{
    const CProjectTreeItemData* data = DataOf(item);
    return data ? data->m_key : std::string();
}

wxTreeItemId CProjectView::AddNode(const wxTreeItemId& parent, const wxString& label, int type,
                                   const std::string& info, const std::string& key)
{
    // The tree takes the data over and deletes it with the node. The data keeps the label as
    // given, while the row gets the text from ForRow, so labels must be read from the data.
    auto* data = new CProjectTreeItemData(type, info, key, label);
    const wxString shown = CLuaText::ForRow(label);
    const wxTreeItemId item =
        parent.IsOk() ? m_tree->AppendItem(parent, shown, type, -1, data) : m_tree->AddRoot(shown, type, -1, data);
    SKeyEntry& entry = m_keys[key];
    // The first node with a key is remembered in its entry. A second one raises the count to 2 and
    // blanks the item, as the index can no longer tell which node is meant; GetTreeItemId then
    // walks the tree.
    entry.item = ++entry.count == 1 ? item : wxTreeItemId();
    return item;
}

// Every deleted node passes here, children included, before its data goes.
void CProjectView::OnDeleteItem(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    // The snapshot may still hold this item's id; with the id gone from the set, GetNextSelected
    // passes over it.
    if (!m_snapshotAlive.empty())
        m_snapshotAlive.erase(item.GetID());
    const CProjectTreeItemData* data = DataOf(item);
    if (!data)
        return;
    const auto found = m_keys.find(data->m_key);
    if (found == m_keys.end())
        return;
    // Going from two nodes to one does not tell which one is left, so the item stays blank until
    // GetTreeItemId finds it by a walk and stores it. At zero the entry goes, so IsKeyKnown is
    // true only for keys in the tree.
    if (--found->second.count == 0)
        m_keys.erase(found);
    else
        found->second.item = wxTreeItemId();
}

wxTreeItemId CProjectView::FindBelow(const wxTreeItemId& start, const std::string& key) const
{
    // Goes depth first: a child, then all below it, then the next child. The start node itself is
    // not compared, so callers that mean it too must test it themselves.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = m_tree->GetFirstChild(start, cookie); child.IsOk();
         child = m_tree->GetNextChild(start, cookie))
    {
        if (DataOf(child)->m_key == key)
            return child;
        if (m_tree->ItemHasChildren(child))
        {
            const wxTreeItemId found = FindBelow(child, key);
            if (found.IsOk())
                return found;
        }
    }
    return wxTreeItemId();
}

wxTreeItemId CProjectView::GetTreeItemId(const wxTreeItemId& start, const std::string& key)
{
    // Walks the tree below `start` on each call, where the overload with only a key asks the index
    // first.
    return FindBelow(start, key);
}

wxTreeItemId CProjectView::GetTreeItemId(const std::string& key)
{
    const auto found = m_keys.find(key);
    if (found == m_keys.end() || m_tree->IsEmpty())
        return wxTreeItemId();
    SKeyEntry& entry = found->second;
    if (entry.item.IsOk())
        return entry.item;
    const wxTreeItemId solution = Solution();
    // FindBelow leaves out its start, so the solution's own key is compared here.
    const wxTreeItemId item = DataOf(solution)->m_key == key ? solution : FindBelow(solution, key);
    // A key left to a single node after deletions is known again.
    if (entry.count == 1)
        entry.item = item;
    return item;
}

// Only nodes below the projects take part: the solution and the projects
// themselves are never the folder. A key only one node carries is answered
// from the index.
wxTreeItemId CProjectView::UniqueFolderBelowProjects(const std::string& key)
{
    const auto found = m_keys.find(key);
    if (found == m_keys.end() || !found->second.item.IsOk())
        return wxTreeItemId();
    const wxTreeItemId solution = Solution();
    const wxTreeItemId item = found->second.item;
    // A project's parent is the solution, so both the solution and its projects are turned down.
    // An invalid answer also stands for a shared key; AddFileToFolder tells the cases apart by
    // walking the projects.
    return item == solution || m_tree->GetItemParent(item) == solution ? wxTreeItemId() : item;
}

bool CProjectView::IsKeyKnown(const std::string& key) const
{
    return m_keys.find(key) != m_keys.end();
}

// ---- building the tree ----

bool CProjectView::AddSolution(const std::string& path, const std::string& key)
{
    // One solution at a time: the tree holds a single top-level node.
    if (!m_tree->IsEmpty())
        CloseSolution();
    AddNode(wxTreeItemId(), NameOf(path), PTIT_SOLUTION, path, key);
    // An empty entry would end the list when it is read at the next start.
    if (!path.empty())
        m_solutionHistory.AddFileToHistory(CLuaText::PathToWx(path));
    return true;
}

bool CProjectView::AddProject(const std::string& path, const std::string& key)
{
    if (m_tree->IsEmpty())
        return Refuse(_("Please create a new solution first."));
    AddNode(Solution(), NameOf(path), PTIT_PROJECT, path, key);
    // Done after the project is in, since a node without children has nothing to open.
    m_tree->Expand(Solution());
    return true;
}

bool CProjectView::AddFolder(const std::string& parentKey, const std::string& name, const std::string& key)
{
    // Only AddProject puts nodes directly under the solution, so a solution with children is one
    // with a project. The emptiness test comes first because there is no root to ask otherwise.
    if (m_tree->IsEmpty() || !m_tree->ItemHasChildren(Solution()))
        return Refuse(_("Please create a new project first."));
    const wxTreeItemId parent = GetTreeItemId(parentKey);
    const CProjectTreeItemData* data = DataOf(parent);
    // No data means that the key names no node. A solution or a file cannot be a folder's parent;
    // with a shared key, it is the first node in tree order that is judged.
    if (!data || (data->m_type != PTIT_PROJECT && data->m_type != PTIT_FOLDER))
        return Refuse(_("The spicific parent does not exist, folder cannot be created."));
    // A folder has no path, so its info is the name it was made with; a later rename changes the
    // label but not the info.
    AddNode(parent, CLuaText::ToWx(name), PTIT_FOLDER, name, key);
    return true;
}

bool CProjectView::AddFileToFolder(const std::string& folderKey, const std::string& path, const std::string& key)
{
    if (m_tree->IsEmpty() || !m_tree->ItemHasChildren(Solution()))
        return Refuse(_("Please create a new project first."));
    // A file not on disk is refused without a message, unlike the other refusals here.
    if (!wxFileName::FileExists(CLuaText::PathToWx(path)))
        return false;
    const wxTreeItemId folder = UniqueFolderBelowProjects(folderKey);
    if (folder.IsOk())
    {
        AddNode(folder, FullNameOf(path), PTIT_FILE, path, key);
        return true;
    }
    // A key several nodes carry: the first below the projects, in order.
    if (IsKeyKnown(folderKey))
    {
        const wxTreeItemId solution = Solution();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId project = m_tree->GetFirstChild(solution, cookie); project.IsOk();
             project = m_tree->GetNextChild(solution, cookie))
            if (AddFileToFolder(project, folderKey, path, key))
                return true;
    }
    return Refuse(_("The spicific folder node does not exist, file cannot be added."));
}

bool CProjectView::AddFileToFolder(const wxTreeItemId& node, const std::string& folderKey, const std::string& path,
                                   const std::string& key)
{
    // Searches only below `node`, so a project's own key does not receive files. False lets the
    // caller go on to the next project.
    const wxTreeItemId folder = FindBelow(node, folderKey);
    if (!folder.IsOk())
        return false;
    AddNode(folder, FullNameOf(path), PTIT_FILE, path, key);
    return true;
}

// ---- queries ----

std::string CProjectView::GetFirstChild(const std::string& key)
{
    const wxTreeItemId item = GetTreeItemId(key);
    if (!item.IsOk())
        return std::string();
    wxTreeItemIdValue cookie;
    return KeyOf(m_tree->GetFirstChild(item, cookie));
}

std::string CProjectView::GetNextChild(const std::string& key)
{
    // Takes the key of a child, not of the parent. A plugin starts with GetFirstChild(parent),
    // passes each answer back in here, and stops at the empty string. The step starts from the
    // node the key leads to, so with a shared key it goes on from the first such node.
    const wxTreeItemId item = GetTreeItemId(key);
    return item.IsOk() ? KeyOf(m_tree->GetNextSibling(item)) : std::string();
}

std::string CProjectView::GetSolution()
{
    return KeyOf(Solution());
}

std::string CProjectView::GetNodeInfo(const std::string& key)
{
    const CProjectTreeItemData* data = DataOf(GetTreeItemId(key));
    return data ? data->m_info : std::string();
}

ProjectTreeItemType CProjectView::GetNodeType(const std::string& key)
{
    const CProjectTreeItemData* data = DataOf(GetTreeItemId(key));
    // A key that names no node is answered with PTIT_INVALID.
    return data ? static_cast<ProjectTreeItemType>(data->m_type) : PTIT_INVALID;
}

std::string CProjectView::GetNodeText(const std::string& key)
{
    const CProjectTreeItemData* data = DataOf(GetTreeItemId(key));
    // Read from the data and not from the row, whose text has been through ForRow.
    return data ? CLuaText::ToLua(data->m_label) : std::string();
}

std::string CProjectView::GetParent(const std::string& key)
{
    const wxTreeItemId item = GetTreeItemId(key);
    // The solution has no parent, so its key gives an empty string, as an unknown key does.
    return item.IsOk() ? KeyOf(m_tree->GetItemParent(item)) : std::string();
}

bool CProjectView::IsStartUpProject(const std::string& key)
{
    const wxTreeItemId item = GetTreeItemId(key);
    // The bold face is the only record of the start-up project; nothing else may set or clear it
    // on a node.
    return item.IsOk() && m_tree->IsBold(item);
}

void CProjectView::SetAsStartUpProject(const std::string& key)
{
    if (m_tree->IsEmpty())
        return;
    const wxTreeItemId solution = Solution();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId project = m_tree->GetFirstChild(solution, cookie); project.IsOk();
         project = m_tree->GetNextChild(solution, cookie))
        m_tree->SetItemBold(project, DataOf(project)->m_key == key);
}

void CProjectView::Toggle(const std::string& key)
{
    const wxTreeItemId item = GetTreeItemId(key);
    if (item.IsOk())
        m_tree->Toggle(item);
}

// ---- selection ----

// The toolkit lists the selection in no promised order; tree order is the
// order of a pre-order walk.
wxArrayTreeItemIds CProjectView::SelectionInTreeOrder() const
{
    wxArrayTreeItemIds selected;
    // None or one is in order already, which spares the walk in the common case.
    if (m_tree->GetSelections(selected) < 2)
        return selected;
    wxArrayTreeItemIds ordered;
    // Stops as soon as all selected nodes are collected, or when the climb leaves the root.
    for (wxTreeItemId item = Solution(); item.IsOk() && ordered.size() < selected.size();)
    {
        if (m_tree->IsSelected(item))
            ordered.push_back(item);
        wxTreeItemIdValue cookie;
        wxTreeItemId next = m_tree->GetFirstChild(item, cookie);
        // Without a child, the walk takes the next sibling or climbs until an ancestor has one.
        // With projects P (holding file F) and Q, F has neither: `item` becomes P, whose sibling Q
        // is next.
        while (!next.IsOk() && item.IsOk())
        {
            next = m_tree->GetNextSibling(item);
            item = m_tree->GetItemParent(item);
        }
        item = next;
    }
    return ordered;
}

std::string CProjectView::GetFirstSelected()
{
    // The selection is fixed at this call, so a plugin may select or delete nodes while it steps
    // through with GetNextSelected. Calling this again starts anew and drops the old snapshot.
    m_snapshot = SelectionInTreeOrder();
    m_snapshotAlive.clear();
    for (const wxTreeItemId item : m_snapshot)
        m_snapshotAlive.insert(item.GetID());
    m_cursor = 0;
    return m_snapshot.empty() ? std::string() : KeyOf(m_snapshot.front());
}

// Entries whose nodes were deleted since the snapshot are passed over
// without touching them.
std::string CProjectView::GetNextSelected()
{
    while (m_cursor + 1 < m_snapshot.size())
    {
        // The cursor rests on the entry answered last and moves before reading, because
        // GetFirstSelected has already given entry 0. An empty snapshot never enters the loop.
        const wxTreeItemId item = m_snapshot[++m_cursor];
        if (m_snapshotAlive.count(item.GetID()) != 0)
            return KeyOf(item);
    }
    return std::string();
}

// ---- changing the tree ----

void CProjectView::Delete(const std::string& key)
{
    // Takes the whole subtree with it. With a shared key only the first node in tree order goes,
    // and the others keep the key.
    const wxTreeItemId item = GetTreeItemId(key);
    if (item.IsOk())
        m_tree->Delete(item);
}

bool CProjectView::HasSelectedAncestor(const wxTreeItemId& item) const
{
    // Starts at the parent, so that the node's own selection does not count.
    for (wxTreeItemId parent = m_tree->GetItemParent(item); parent.IsOk(); parent = m_tree->GetItemParent(parent))
        if (m_tree->IsSelected(parent))
            return true;
    return false;
}

// A selected node inside another selected node's subtree goes with it.
void CProjectView::DeleteSelected()
{
    wxArrayTreeItemIds selected;
    m_tree->GetSelections(selected);
    // The nodes to delete are picked before the first deletion. With a folder and a file inside it
    // both selected, only the folder is listed; deleting the file after it would use the id of a
    // node already gone. The selection is also still whole while HasSelectedAncestor asks for it.
    wxArrayTreeItemIds tops;
    for (const wxTreeItemId item : selected)
        if (!HasSelectedAncestor(item))
            tops.push_back(item);
    for (const wxTreeItemId item : tops)
        m_tree->Delete(item);
}

void CProjectView::CloseSolution()
{
    // Each node reports its deletion to OnDeleteItem, so the key index empties itself and is not
    // cleared here.
    m_tree->DeleteAllItems();
}

// ---- recent solutions ----

void CProjectView::ClearSolutionHistory()
{
    // The entries behind a removed one move up, so the next to go is again at index 0.
    while (m_solutionHistory.GetCount() > 0)
        m_solutionHistory.RemoveFileFromHistory(0);
}

void CProjectView::RemoveSolutionHistory(const std::string& path)
{
    const wxString wanted = CLuaText::PathToWx(path);
    for (size_t i = 0; i < m_solutionHistory.GetCount(); ++i)
    {
        if (CPathCompare::SameFile(wanted, m_solutionHistory.GetHistoryFile(i)))
        {
            // The removal shifts the later entries, so the loop must not run on with its index.
            m_solutionHistory.RemoveFileFromHistory(i);
            return;
        }
    }
}

// Rows alternate, the first white; the sample solution of the plugin suite
// stands in for an empty history when it is there.
wxString CProjectView::CreateSolutionTable()
{
    const wxString font = wxT("<font size=2 face=\"Verdana\">");
    wxString table = wxT("<table width=100% border=0 bgcolor=\"") +
                     HtmlColour(DrawingUtils::LightColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE), 7)) +
                     wxT("\">");
    if (m_solutionHistory.GetCount() == 0)
    {
        const wxString sample = SampleSolutionPath();
        // The sample goes into the history itself, so it is also saved with it later. The count is
        // asked again below because there may be no such file.
        if (wxFileName::FileExists(sample))
            m_solutionHistory.AddFileToHistory(sample);
    }
    if (m_solutionHistory.GetCount() == 0)
        table += wxT("<tr><td>") + font + HtmlEscape(_("No solutions found.")) + wxT("</font></td></tr>");
    wxColour row(208, 255, 255);
    for (size_t i = 0; i < m_solutionHistory.GetCount(); ++i)
    {
        // The red part tells the two colours apart: 255 is white, and the other starts at 208.
        // From the starting value the first row turns white, the second pale blue, the third
        // white. A changed colour must keep its red below 255 after LightColour, or every row
        // turns pale blue.
        row = row.Red() == 255 ? wxColour(208, 255, 255) : *wxWHITE;
        row = DrawingUtils::LightColour(row, 1);
        const wxString full = m_solutionHistory.GetHistoryFile(i);
        // The path stands in the link's quoted attribute as well as in the cell's text, so it is
        // escaped once for both; the name is escaped on its own.
        const wxString path = HtmlEscape(full);
        table += wxT("<tr bgcolor=\"") + HtmlColour(row) + wxT("\">");
        table += wxT("<td>") + font + wxT("<a href=\"action:open-file:") + path + wxT("\" >") +
                 HtmlEscape(wxFileName(full).GetName()) + wxT("</a></font></td>");
        table += wxT("<td>") + font + path + wxT("</font></td>");
        table += wxT("</tr>");
    }
    return table + wxT("</table>");
}

// ---- user actions ----

void CProjectView::OnContextMenu(wxTreeEvent&)
{
    CCoreUIFromPluginsHolder::Instance().ShowFramePopupMenu(ExtensionPoints::kProjectTreePopup.name);
}

// Only folders can be renamed.
void CProjectView::OnBeginLabelEdit(wxTreeEvent& event)
{
    const CProjectTreeItemData* data = DataOf(event.GetItem());
    if (!data)
        return;
    // Vetoed, the edit never starts: no editor opens, nothing is discarded.
    if (data->m_type != PTIT_FOLDER)
    {
        event.Veto();
        return;
    }
    // Each edit starts without an Escape and with its own old label; OnEndLabelEdit relies on
    // both.
    m_editEscaped = false;
    m_oldLabel = data->m_label;
}

void CProjectView::OnCharHook(wxKeyEvent& event)
{
    // The hook sees the key before the editor does, while the editor is still open. The event is
    // then skipped so that Escape still ends the edit.
    if (event.GetKeyCode() == WXK_ESCAPE && m_tree->GetEditControl())
        m_editEscaped = true;
    event.Skip();
}

// The toolkit ends an edit that kept the text as if it were cancelled; unless
// the user pressed Escape, that is a rename to the same text.
void CProjectView::OnEndLabelEdit(wxTreeEvent& event)
{
    event.Skip();
    // Copied and reset before any return, so that an Escape counts for one edit only.
    const bool escaped = m_editEscaped;
    m_editEscaped = false;
    if (!event.IsEditCancelled())
    {
        FireLabelEdited(event.GetItem(), EditedLabel(event.GetLabel()));
        return;
    }
    const wxTextCtrl* edit = m_tree->GetEditControl();
    // The comparison uses the label as the editor showed it. When the text is unchanged, the
    // plugins get the old label as the new one too.
    if (!escaped && edit && edit->GetValue() == CLuaText::ForRow(m_oldLabel))
        FireLabelEdited(event.GetItem(), m_oldLabel);
}

// The editor holds the label as shown: left so, it is the old label with its
// control characters, not their pictures.
wxString CProjectView::EditedLabel(const wxString& edited) const
{
    return edited == CLuaText::ForRow(m_oldLabel) ? m_oldLabel : edited;
}

// The toolkit puts the new label on the node after the end-edit handler, so
// the plugins hear of the rename afterwards, when they may delete the node.
void CProjectView::FireLabelEdited(const wxTreeItemId& item, const wxString& newLabel)
{
    // The data follows at once, so GetNodeText already answers the new label while the row is yet
    // to be changed.
    if (CProjectTreeItemData* data = DataOf(item))
        data->m_label = newLabel;
    // Key and labels are copied into strings for the delayed call, since the node may be gone when
    // it runs.
    const std::string key = KeyOf(item);
    const std::string oldLabel = CLuaText::ToLua(m_oldLabel);
    const std::string label = CLuaText::ToLua(newLabel);
    CallAfter([key, oldLabel, label] {
        CFiredPoint(ExtensionPoints::kProjectLabelEdited).Call(key, oldLabel, label);
    });
}

void CProjectView::OnSelChanged(wxTreeEvent& event)
{
    event.Skip();
    // With several nodes selected the plugins hear of the first in tree order, whichever was
    // clicked last. An emptied selection is not reported.
    const wxArrayTreeItemIds selected = SelectionInTreeOrder();
    if (selected.empty())
        return;
    const CProjectTreeItemData* data = DataOf(selected.front());
    // Type, key and info are copied now, because the node and its data may be deleted before the
    // delayed call runs.
    const lua_Number type = data->m_type;
    const std::string key = data->m_key;
    const std::string info = data->m_info;
    CallAfter([type, key, info] {
        CFiredPoint(ExtensionPoints::kProjectSelectionChanged).Call(type, key, info);
    });
}

void CProjectView::OnItemActivated(wxTreeEvent&)
{
    // Delayed like the other calls, so that a plugin can close the solution or delete the node
    // without the toolkit still working on it.
    CallAfter([] { Fire(ExtensionPoints::kProjectItemActivated); });
}
