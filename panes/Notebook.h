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

// The panes' tabbed book: a panel with a strip of tabs (CTabContainer) on one
// side and exactly one page shown beside it.
//
// Style bits: 0x1 left, 0x2 right, 0x4 top, 0x8 bottom (read in the order
// left, top, bottom; none of those means right), 0x10 close buttons, 0x20
// middle click closes, 0x80 gradient strip, 0x100 borders, 0x200 no drag
// reordering, 0x400 no drop-down button, 0x800 fixed-width tabs, 0x1000 the
// strip is never shown by the book.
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
    bool IsVerticalSide() const { return (m_style & 0x1) || !(m_style & (0x4 | 0x8)); }
    bool StripGoesFirst() const { return (m_style & 0x1) || (m_style & 0x4); }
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
