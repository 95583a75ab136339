#pragma once

#include <string>
#include <wx/panel.h>
#include <wx/thread.h>
#include <wx/treebase.h>

class wxToolBar;
class wxTreeCtrl;
class wxTreeEvent;

// The Relation page, created only when a plugin extends
// "quillmere.ui.relation.view.exist": the hits of a cross-reference query as
// a tree of files (the file's name) and their hits ("Line: %d, %s, %s").
// Four radio tools choose the query kind (the option, numbered as cscope
// numbers its queries: 0 C symbol, 1 global definition, 2 called, 3 callers;
// 3 at first); choosing one stores it and fires
// "quillmere.ui.relation.display" `onnotify`(), and the plugins read it back
// with GetOption and fill the tree with Add or Display. Activating a hit
// fires "quillmere.ui.relation.view.item.activated" `onnotify`(path, line,
// symbol, text); a file node fires nothing.
//
// Hits of one path (case counts) gather under one file node in arrival
// order; nothing clears the tree but Clear.
class CRelationView : public wxPanel
{
public:
    CRelationView(wxWindow* parent, const wxString& caption, wxWindowID id);
    ~CRelationView() override;
    const wxString& GetCaption() const { return m_caption; }

    void Clear();
    void Add(const std::string& basePath, const std::string& path, const std::string& symbol, int line,
             const std::string& text);
    // Appends the hits of a relation XML text (see CRelationReader).
    void Display(const std::string& xml);
    int GetOption() const { return m_option; }

    wxTreeCtrl* GetTree() const { return m_tree; }
    wxToolBar* GetToolBar() const { return m_toolbar; }

    // The query tools, shared by every relation view.
    static const int nCSymbol;
    static const int nGlobalDefinition;
    static const int nCall;
    static const int nCaller;

private:
    void CreateGUI();
    void AppendItem(const wxString& basePath, const wxString& path, int line, const wxString& symbol,
                    const wxString& text);
    void AppendDetailNode(const wxTreeItemId& fileNode, int line, const wxString& path, const wxString& symbol,
                          const wxString& text);

    void OnTool(wxCommandEvent& event);
    void OnItemActivated(wxTreeEvent& event);

    int m_option = 3;
    wxTreeCtrl* m_tree = nullptr;
    wxToolBar* m_toolbar = nullptr;
    wxString m_caption;
    wxCriticalSection m_lock;

    wxDECLARE_EVENT_TABLE();
};
