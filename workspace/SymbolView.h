#pragma once

#include <string>
#include <vector>
#include <wx/panel.h>

#include "workspace/SymbolItem.h"

class wxListEvent;
class wxToolBar;
class CSymbolListCtrl;
class CTextCtrl;

// The Symbol page: the outline of the current document that plugins hand
// over as symbol outline XML (Update; see CSymbolOutlineReader), sorted by
// position, name or image, narrowed by a case-sensitive filter box, with a
// tool that opens the Browse Local Symbols dialog. Activating an entry
// (double-click or Enter on the list, Enter in the filter box) calls
// `onactivated`(line) of every extension under
// "quillmere.ui.symbol.view.item.activated". Up and Down in the filter box
// move through the list, Escape empties the filter.
//
// Every rebuild keeps the selected entry selected when it is still shown,
// and otherwise selects the first row. Text without a complete root element
// leaves the outline as it was.
class CSymbolView : public wxPanel
{
public:
    CSymbolView(wxWindow* parent, const wxString& caption, int id);
    const wxString& GetCaption() const { return m_caption; }

    void Update(const std::string& xml);
    using wxPanel::Update;
    // Empties the outline; the filter and the order stay.
    void Clear();
    // The filter box takes the focus when the page is selected.
    void SetFocus() override;

    CSymbolListCtrl* GetList() const { return m_list; }
    CTextCtrl* GetFilter() const { return m_filter; }
    wxToolBar* GetToolBar() const { return m_toolbar; }
    const std::vector<CSymbolItem>& GetEntries() const { return m_entries; }
    int GetSortOrder() const { return m_sortOrder; }

    // The view's tools, taken at start-up in this order.
    static const int nAlphabetic;
    static const int nType;
    static const int nPosition;
    static const int nBrowseSymbols;

private:
    void CreateGUI();
    void SortItems();
    // Rebuilds the rows: remembers the selected entry, applies the filter
    // and selects that entry again (or the first row).
    void UpdateItems();
    void SaveSelection();
    void ShowRows();

    void OnKeyDown(wxKeyEvent& event);
    void OnTool(wxCommandEvent& event);
    void OnBrowseSymbols(wxCommandEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnTextUpdated(wxCommandEvent& event);
    void OnItemActivated(wxListEvent& event);

    bool m_reselect = false;
    CSymbolItem m_saved;
    CSymbolListCtrl* m_list = nullptr;
    CTextCtrl* m_filter = nullptr;
    wxToolBar* m_toolbar = nullptr;
    int m_sortOrder = SORT_POSITION;
    wxString m_caption;
    std::vector<CSymbolItem> m_entries;
    // The outline before the last; its storage is reused by the next Update.
    std::vector<CSymbolItem> m_incoming;

    wxDECLARE_EVENT_TABLE();
};
