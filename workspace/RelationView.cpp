/*
 * Shows cross-reference hits in a tree, grouped under one node per file, below a toolbar that
 * picks the kind of query. Display takes a whole XML text and Add a single hit; both end in
 * AppendItem and add to what is already there, until Clear empties the tree. A toolbar click
 * stores the chosen option and fires an extension point, and activating a hit fires another with
 * the data kept in its node.
 */
#include "workspace/RelationView.h"

#include <vector>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include "panes/PaneImage.h"
#include "platform/LuaText.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "workspace/ChoiceToolBar.h"
#include "workspace/RelationDetailInfo.h"
#include "workspace/RelationFileInfo.h"
#include "workspace/RelationReader.h"
#include "workspace/ViewLog.h"

// Taken once at start-up, in this order.
const int CRelationView::nCSymbol = wxNewId();
const int CRelationView::nGlobalDefinition = wxNewId();
const int CRelationView::nCall = wxNewId();
const int CRelationView::nCaller = wxNewId();

// The four tools share one handler, which tells them apart by the event's id.
wxBEGIN_EVENT_TABLE(CRelationView, wxPanel)
    EVT_MENU(CRelationView::nCSymbol, CRelationView::OnTool)
    EVT_MENU(CRelationView::nGlobalDefinition, CRelationView::OnTool)
    EVT_MENU(CRelationView::nCall, CRelationView::OnTool)
    EVT_MENU(CRelationView::nCaller, CRelationView::OnTool)
    EVT_TREE_ITEM_ACTIVATED(wxID_ANY, CRelationView::OnItemActivated)
wxEND_EVENT_TABLE()

namespace
{
// Ties a toolbar button to the number that OnTool stores in m_option. The text is only marked for
// translation here and is translated when the toolbar is built.
struct SQueryTool
{
    int id;
    int option;
    const char* text;
    const wxChar* image;
};

// In toolbar order; the first one matches the initial option.
const std::vector<SQueryTool>& QueryTools()
{
    // CreateGUI and OnTool read this same list, so a new query needs its row here and its id in
    // the event table. The option is independent of the position: the first button stands for 3,
    // the third for 0.
    static const std::vector<SQueryTool> tools{
        {CRelationView::nCaller, 3, wxTRANSLATE("Find functions who call this function"),
         wxT("/rc/image/Pane/relation_caller.png")},
        {CRelationView::nCall, 2, wxTRANSLATE("Find functions called by this function"),
         wxT("/rc/image/Pane/relation_call.png")},
        {CRelationView::nCSymbol, 0, wxTRANSLATE("Find this C symbol"), wxT("/rc/image/Pane/relation_csymbol.png")},
        {CRelationView::nGlobalDefinition, 1, wxTRANSLATE("Find this global definition"),
         wxT("/rc/image/Pane/relation_globaldefinition.png")},
    };
    return tools;
}
}

CRelationView::CRelationView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_caption(caption)
{
    CreateGUI();
}

CRelationView::~CRelationView() = default;

void CRelationView::CreateGUI()
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    auto* toolbar = new CChoiceToolBar(this);
    for (const SQueryTool& tool : QueryTools())
    {
        const wxString text = wxGetTranslation(tool.text);
        toolbar->AddChoice(tool.id, text, LoadPaneImage(tool.image), text, text);
    }
    toolbar->Finish();
    m_toolbar = toolbar;
    sizer->Add(m_toolbar, 0, wxEXPAND | wxALL, 2);

    m_tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT,
                            wxDefaultValidator, wxT("treeCtrl"));
    sizer->Add(m_tree, 1, wxEXPAND | wxALL, 2);
    Layout();
}

// Finds the file's node by walking the top level, or makes one, and hangs the hit below it. Paths
// are compared as plain text, so "a.c" and "./a.c" get separate nodes. The base path is not used.
void CRelationView::AppendItem(const wxString&, const wxString& path, int line, const wxString& symbol,
                               const wxString& text)
{
    // The hidden root is made on demand, because Clear deletes it along with everything else.
    if (m_tree->IsEmpty())
        m_tree->AddRoot(wxT("RelationRoot"));
    const wxTreeItemId root = m_tree->GetRootItem();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId node = m_tree->GetFirstChild(root, cookie); node.IsOk();
         node = m_tree->GetNextChild(root, cookie))
    {
        const auto* info = dynamic_cast<CRelationFileInfo*>(m_tree->GetItemData(node));
        if (info && info->GetPath() == path)
        {
            AppendDetailNode(node, line, path, symbol, text);
            return;
        }
    }
    // The label is only the file name, so "a/x.c" and "b/x.c" both read "x.c"; the full path in
    // the node's data keeps them apart.
    const wxTreeItemId fileNode =
        m_tree->AppendItem(root, CLuaText::ForLabel(wxFileName(path).GetFullName()), -1, -1,
                           new CRelationFileInfo(path));
    AppendDetailNode(fileNode, line, path, symbol, text);
}

void CRelationView::AppendDetailNode(const wxTreeItemId& fileNode, int line, const wxString& path,
                                     const wxString& symbol, const wxString& text)
{
    const wxTreeItemId hit =
        m_tree->AppendItem(fileNode, CLuaText::ForRow(wxString::Format(_("Line: %d, %s, %s"), line, symbol, text)));
    // Expanding comes after the append, since a node without children has nothing to open.
    m_tree->Expand(fileNode);
    // The tree owns this data and frees it with the node; OnItemActivated reads the hit from it,
    // not from the label.
    m_tree->SetItemData(hit, new CRelationDetailInfo(line, path, symbol, text));
}

void CRelationView::Add(const std::string& basePath, const std::string& path, const std::string& symbol, int line,
                        const std::string& text)
{
    wxCriticalSectionLocker hold(m_lock);
    AppendItem(CLuaText::ToWx(basePath), CLuaText::ToWx(path), line, CLuaText::ToWx(symbol), CLuaText::ToWx(text));
}

void CRelationView::Clear()
{
    wxCriticalSectionLocker hold(m_lock);
    m_tree->Freeze();
    m_tree->DeleteAllItems();
    m_tree->Thaw();
}

// Text without a usable root leaves the list empty, so the tree stays as it was; only a refused
// document is logged.
void CRelationView::Display(const std::string& xml)
{
    wxString basePath;
    std::vector<CRelationItem> items;
    if (CRelationReader::Read(xml, basePath, items) == EXmlRead::Refused)
        CViewLog::TooDeep(GetCaption());
    // Frozen so that a long list is painted once and not after each hit.
    m_tree->Freeze();
    for (const CRelationItem& item : items)
        AppendItem(basePath, item.path, item.line, item.symbol, item.text);
    m_tree->Thaw();
}

// The option is stored before the point fires, so handlers run with the new choice in place.
// Clicking the tool already chosen fires again.
void CRelationView::OnTool(wxCommandEvent& event)
{
    for (const SQueryTool& tool : QueryTools())
    {
        if (tool.id == event.GetId())
            m_option = tool.option;
    }
    CFiredPoint(ExtensionPoints::kRelationDisplay).Call();
}

void CRelationView::OnItemActivated(wxTreeEvent& event)
{
    const wxTreeItemId node = event.GetItem();
    // File nodes have children and stop here, so only hits are reported to plugins.
    if (!node.IsOk() || m_tree->ItemHasChildren(node))
        return;
    const auto* hit = dynamic_cast<CRelationDetailInfo*>(m_tree->GetItemData(node));
    if (!hit)
        return;
    // Copies: a plugin may clear the tree while later ones are still to hear.
    const std::string path = CLuaText::ToLua(hit->GetPath());
    const int line = hit->GetLine();
    const std::string symbol = CLuaText::ToLua(hit->GetSymbol());
    const std::string text = CLuaText::ToLua(hit->GetText());
    CFiredPoint(ExtensionPoints::kRelationActivated).Call(path, line, symbol, text);
}
