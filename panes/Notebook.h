#pragma once

#include <vector>
#include <wx/aui/framemanager.h>
#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "panes/NotebookEvent.h"

class CNotebookNavDialog;
class CNotebookTab;
class CTabContainer;

// The book style, kept by the book and copied into each tab at its creation.
// The side is read in the order left, top, bottom; none of those means right.
enum ENotebookStyle : long
{
    kBookLeft = 0x1,
    kBookRight = 0x2,
    kBookTop = 0x4,
    kBookBottom = 0x8,
    kBookSides = kBookLeft | kBookRight | kBookTop | kBookBottom,
    kBookCloseButton = 0x10,        // tabs show a close button
    kBookMiddleClickCloses = 0x20,  // a middle click on a tab closes it
    kBookGradient = 0x80,           // the strip's background is a gradient
    kBookBorder = 0x100,            // the strip and the drop-down button draw a border
    kBookNoDragging = 0x200,        // tabs cannot be reordered by dragging
    kBookNoDropButton = 0x400,      // the strip has no drop-down button
    kBookFixedWidthTabs = 0x800,    // tabs have the fixed width kept by the strip
    kBookStripHidden = 0x1000,      // the strip is never shown by the book
};

// The panes' tabbed book: a panel with a strip of tabs (CTabContainer) on one
// side and exactly one page shown beside it.
//
// Style bits: ENotebookStyle below. The strip keeps the side as the toolkit's
// direction (wxLEFT, wxRIGHT, wxTOP, wxBOTTOM).
//
// Page indexes are tab positions in the strip, scrolled-away tabs included.
// Page events (NotebookEvent.h) go to the book and up to its parents:
// CHANGING before a notified selection (vetoable), CHANGED after it and after
// a page added as selected, CLOSING before a notified removal (vetoable),
// CLOSED after it. Invalid indexes are not errors: getters give null, -1 or
// "", setters do nothing, removals return false. The book owns its pages;
// RemovePage hands a page back to the caller, DeletePage destroys it.
//
// Ctrl+Tab and Ctrl+Shift+Tab with the focus inside the book open a list of
// the tabs in most-recently-used order (CNotebookNavDialog); releasing Ctrl
// selects the highlighted one.
class CNotebook : public wxPanel
{
public:
    CNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0);
    ~CNotebook() override;

    void AddPage(wxWindow* page, const wxString& text, const wxString& tooltip, const wxBitmap& bitmap, bool select);
    void AddPage(CNotebookTab* tab);
    void SetSelection(size_t index, bool notify);
    // Shows the tab's page (the strip has decided the selection; no events).
    void SetSelection(CNotebookTab* tab);
    int GetSelection() const;
    wxWindow* GetPage(size_t index) const;
    wxWindow* GetCurrentPage() const;
    size_t GetPageCount() const;
    int GetPageIndex(wxWindow* page) const;
    int GetPageIndex(const wxString& text) const;
    wxString GetPageText(size_t index) const;
    void SetPageText(size_t index, const wxString& text, const wxString& tooltip);
    void SetPageBitmap(size_t index, const wxBitmap& bitmap);
    bool RemovePage(size_t index, bool notify);
    bool DeletePage(size_t index, bool notify);
    bool DeleteAllPages(bool notify);

    void SetBookStyle(long style);
    long GetBookStyle() const { return m_style; }
    void SetOrientation(int side);
    void SetFixedTabWidth(unsigned width);
    unsigned GetFixedTabWidth() const;
    void SetBitmapSize(int size);
    void SetRightClickMenu(wxMenu* menu);
    const std::vector<CNotebookTab*>& GetHistory() const;
    CTabContainer* GetTabContainer() const { return m_strip; }
    CNotebookNavDialog* GetNavDialog() const { return m_navDialog; }

    void SetAuiManager(wxAuiManager* manager, const wxString& paneName);
    void OnRender(wxAuiManagerEvent& event);

    // Takes a page out of the sizer beside the strip (the strip does it when
    // it removes a tab).
    void DetachPage(wxWindow* page);

    virtual void OnNavigationKey(wxNavigationKeyEvent& event);

protected:
    void Initialize();

private:
    bool IsVerticalSide() const { return (m_style & kBookLeft) || !(m_style & (kBookTop | kBookBottom)); }
    bool StripGoesFirst() const { return (m_style & kBookLeft) || (m_style & kBookTop); }
    int OrientationValue() const;
    void InsertPage(wxWindow* page);
    bool RemoveTab(size_t index, bool deletePage, bool notify);
    void HideEmptyStrip();
    void ResizeTabs();
    // Ctrl+Tab: steps the open list, or opens it and applies the choice.
    void NavigateTabs(bool forward);
    void OnCharHook(wxKeyEvent& event);

    CTabContainer* m_strip;
    long m_style;
    wxAuiManager* m_auiManager;
    wxString m_paneName;
    CNotebookNavDialog* m_navDialog;
    wxBoxSizer* m_sizer;

    wxDECLARE_EVENT_TABLE();
};
