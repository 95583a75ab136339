#pragma once

#include <vector>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>

class CDropButton;
class CNotebook;
class CNotebookTab;

// The strip of tabs along one side of a CNotebook. It owns the tab order (the
// order of its tabs sizer), keeps exactly one tab flagged selected while it has
// tabs, sends the book's page events, keeps the most-recently-used history,
// scrolls leading tabs out of view on a top or bottom strip too narrow for
// them, reorders tabs on drags and removes tabs on request.
//
// The orientation is the toolkit's direction of the side: wxLEFT (16), wxRIGHT
// (32), wxTOP (64) or wxBOTTOM (128). A tab that is not (or no longer) in the
// strip is ignored by every operation: null index, false, nothing sent.
class CTabContainer : public wxPanel
{
public:
    typedef std::vector<CNotebookTab*> TabList;

    CTabContainer(CNotebook* parent, wxWindowID id, int orientation, long style);
    ~CTabContainer() override;

    void AddTab(CNotebookTab* tab);
    // Selects the tab; with notify CHANGING (vetoable) before and CHANGED after.
    // Selecting the selected tab runs again and sends both events.
    void SetSelection(CNotebookTab* tab, bool notify);
    bool RemovePage(CNotebookTab* tab, bool notify);
    bool DeletePage(CNotebookTab* tab, bool notify);
    bool DoRemoveTab(CNotebookTab* tab, bool deletePage, bool notify);

    CNotebookTab* GetSelection() const;
    CNotebookTab* IndexToTab(size_t index) const;
    int TabToIndex(const CNotebookTab* tab) const;
    bool HasTab(const CNotebookTab* tab) const { return TabToIndex(tab) != -1; }
    size_t GetTabsCount() const { return m_tabs.size(); }
    int GetFirstVisibleTab() const;
    int GetLastVisibleTab() const;
    bool IsVisible(CNotebookTab* tab, bool fully) const;
    void EnsureVisible(CNotebookTab* tab);
    void DoShowMaxTabs();

    void PushPageHistory(CNotebookTab* tab);
    void PopPageHistory(CNotebookTab* tab);
    CNotebookTab* GetPreviousSelection() const;
    const TabList& GetHistory() const { return m_history; }

    void SetDraggedTab(CNotebookTab* tab) { m_draggedTab = tab; }
    CNotebookTab* GetDraggedTab() const { return m_draggedTab; }
    void SwapTabs(CNotebookTab* tab);
    // The shown tab whose rectangle holds the point (strip coordinates).
    CNotebookTab* TabAt(const wxPoint& point) const;

    void SetRightClickMenu(wxMenu* menu);
    wxMenu* GetRightClickMenu() const { return m_menu; }
    void ShowPopupMenu();

    void Resize();
    void SetOrientation(int orientation);
    int GetOrientation() const { return m_orientation; }
    void SetFixedTabWidth(unsigned width);
    int GetFixedTabWidth() const { return m_fixedTabWidth; }
    void SetBmpHeight(int height);
    int GetBmpHeight() const { return m_bmpHeight; }
    long GetBookStyle() const;
    CNotebook* GetBook() const;
    CDropButton* GetDropButton() const { return m_dropButton; }

    // The whole strip as OnPaint draws it.
    void Render(wxDC& dc);
    static void DoDrawBackground(wxDC& dc, bool gradient, int orientation, const wxRect& rect);
    static void DoDrawMargin(wxDC& dc, int orientation, const wxRect& rect);
    // The dark line of the margin and of the borders.
    static wxColour DarkLineColour();

    // Sends a book page event from the book; false when a handler vetoed it.
    bool SendBookEvent(wxEventType type, int selection, int oldSelection);

    // Closes the tab that is the event's object (a queued close request).
    virtual void OnDeleteTab(wxCommandEvent& event);

protected:
    virtual void OnPaint(wxPaintEvent& event);
    virtual void OnEraseBg(wxEraseEvent& event);
    virtual void OnSizeEvent(wxSizeEvent& event);
    virtual void OnDoubleClick(wxMouseEvent& event);

private:
    void Initialize();
    bool IsVertical() const { return m_orientation == wxLEFT || m_orientation == wxRIGHT; }
    int TabBorderFlags() const;
    void InsertTabItem(size_t index, CNotebookTab* tab);
    // Horizontal scrolling works on the tabs' measured sizes, so that a
    // selection lays the strip out once however many tabs it hides.
    std::vector<int> TabExtents() const;
    int LeadingExtent() const;
    bool FitsFrom(const std::vector<int>& extents, size_t first, size_t index) const;
    void ShowFrom(size_t first);

    int m_orientation;
    wxBoxSizer* m_tabsSizer;
    CNotebookTab* m_draggedTab;
    TabList m_history;
    wxMenu* m_menu;
    int m_bmpHeight;
    int m_fixedTabWidth;
    // The tabs in sizer order, so that indexes cost nothing.
    TabList m_tabs;
    CDropButton* m_dropButton;
    wxBoxSizer* m_mainSizer;

    wxDECLARE_EVENT_TABLE();
};
