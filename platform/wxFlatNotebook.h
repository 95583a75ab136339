#pragma once

#include <set>
#include <wx/aui/auibook.h>
#include <wx/bookctrl.h>

// The tabbed container of the editor area and of the extension toolbar strip.
// Built over the toolkit's AUI notebook; it speaks its own style bits and
// events so that the frame and the plugin strip need not know what draws it.
//
// Closing a page, whichever way the user asks (the close button, a middle
// or double click on the tab) or a caller does, is one path: the closing
// event may veto, the page is then found again by identity (whoever
// answered may have moved or closed pages meanwhile), taken out of the tab
// row, the closed event is sent, and the window is destroyed only once the
// events now being handled have returned, so a page may close itself from
// inside one of its own handlers.
//
// While the focus is in a page, Ctrl+Tab and Ctrl+PageDown select the next
// page, Ctrl+Shift+Tab and Ctrl+PageUp the previous one, and the focus moves
// into it, unless the key is a shortcut of the window (its accelerator table
// or an enabled item of its menus), which then runs its command instead; a right click on a tab selects it and sends the context-menu event.

// Style bits (the values the program passes in its style words).
enum wxFlatNotebookStyle
{
    wxFNB_NO_X_BUTTON = 0x8,                 // no close button at all
    wxFNB_MOUSE_MIDDLE_CLOSES_TABS = 0x20,   // middle click closes a tab
    wxFNB_VC8 = 0x100,                       // the tab look (the only one drawn here)
    wxFNB_X_ON_TAB = 0x200,                  // a close button on the tabs
    wxFNB_DCLICK_CLOSES_TABS = 0x1000,       // a double click on a tab closes it
    wxFNB_DROPDOWN_TABS_LIST = 0x4000,       // a drop-down list of the tabs
    wxFNB_HIDE_ON_SINGLE_TAB = 0x10000,      // accepted; the tab row always shows
    wxFNB_NO_TAB_FOCUS = 0x20000             // accepted; the tabs never take focus here anyway
};

// Event of the notebook: GetSelection() is the page concerned (the new page
// for the change events), GetOldSelection() the page selected before.
class wxFlatNotebookEvent : public wxBookCtrlEvent
{
public:
    wxFlatNotebookEvent(wxEventType type = wxEVT_NULL, int id = 0, int selection = -1, int oldSelection = -1)
        : wxBookCtrlEvent(type, id, selection, oldSelection)
    {
    }
    wxEvent* Clone() const override { return new wxFlatNotebookEvent(*this); }
};

wxDECLARE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING, wxFlatNotebookEvent); // vetoable
wxDECLARE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGED, wxFlatNotebookEvent);
wxDECLARE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSING, wxFlatNotebookEvent);  // vetoable
wxDECLARE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSED, wxFlatNotebookEvent);
wxDECLARE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_CONTEXT_MENU, wxFlatNotebookEvent);

typedef void (wxEvtHandler::*wxFlatNotebookEventFunction)(wxFlatNotebookEvent&);
#define wxFlatNotebookEventHandler(func) wxEVENT_HANDLER_CAST(wxFlatNotebookEventFunction, func)
#define EVT_FLATNOTEBOOK_PAGE_CHANGING(id, fn) \
    wx__DECLARE_EVT1(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING, id, wxFlatNotebookEventHandler(fn))
#define EVT_FLATNOTEBOOK_PAGE_CHANGED(id, fn) \
    wx__DECLARE_EVT1(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGED, id, wxFlatNotebookEventHandler(fn))
#define EVT_FLATNOTEBOOK_PAGE_CLOSING(id, fn) \
    wx__DECLARE_EVT1(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSING, id, wxFlatNotebookEventHandler(fn))
#define EVT_FLATNOTEBOOK_PAGE_CLOSED(id, fn) \
    wx__DECLARE_EVT1(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSED, id, wxFlatNotebookEventHandler(fn))
#define EVT_FLATNOTEBOOK_CONTEXT_MENU(id, fn) \
    wx__DECLARE_EVT1(wxEVT_COMMAND_FLATNOTEBOOK_CONTEXT_MENU, id, wxFlatNotebookEventHandler(fn))

class wxFlatNotebook : public wxAuiNotebook
{
public:
    wxFlatNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = 0,
                   const wxString& name = wxT("Flat Notebook"));
    ~wxFlatNotebook() override;

    // Takes the notebook's own style bits (wxFNB_*), plus window bits such as
    // wxCLIP_CHILDREN, and sets up the tab row accordingly.
    void SetWindowStyleFlag(long style) override;
    long GetFlatNotebookStyle() const { return m_fnbStyle; }

    // With notify, the page-closing event may veto and the closed event
    // follows (the window goes once the current events are handled);
    // without, the page is destroyed at once and silently.
    bool DeletePage(size_t page, bool notify);
    using wxAuiNotebook::DeletePage;
    // Closes a page whose closing was already agreed: no closing event, the
    // closed event, the window destroyed once the current events are
    // handled. False when the window is no page of this notebook.
    bool ClosePage(wxWindow* page);

    // Pages are added through these so that every tab row gets the
    // notebook's mouse handling.
    bool AddPage(wxWindow* page, const wxString& caption, bool select = false,
                 const wxBitmapBundle& bitmap = wxBitmapBundle());
    bool InsertPage(size_t index, wxWindow* page, const wxString& caption, bool select = false,
                    const wxBitmapBundle& bitmap = wxBitmapBundle());

    // The page whose tab is at the point of the screen, or null; with
    // whether the point is on that tab's close button.
    wxWindow* PageOfTabAt(const wxPoint& screen, bool& onCloseButton);
    // Where the page's close button is on the screen; empty while its tab
    // shows none.
    wxRect CloseButtonOf(wxWindow* page);
    // Where the page's tab is on the screen; empty while no row shows it.
    wxRect TabOf(wxWindow* page);

    // The two ends of the inactive-tab gradient.
    void SetGradientColorFrom(const wxColour& colour);
    void SetGradientColorTo(const wxColour& colour);
    wxColour GetGradientColorFrom() const { return m_gradientFrom; }
    wxColour GetGradientColorTo() const { return m_gradientTo; }

private:
    static long ToAuiStyle(long fnbStyle);
    // The tab row that shows the page's tab, and where the tab is in it;
    // false while no row shows it.
    bool TabInRow(wxWindow* page, wxAuiTabCtrl*& row, wxRect& tab);
    bool Fire(wxEventType type, int selection, int oldSelection);
    void ApplyColours();
    // Takes the page out of the tab row, announces it and hands the window
    // to a deferred destruction.
    void RemoveClosedPage(wxWindow* page);
    static void DestroyLater(wxWindow* page);
    // Gives tab rows made since the last call the double-click handling.
    void HookTabRows();
    void SelectNeighbour(bool forward);
    // Runs the window's command on the key, if any; true when there is one.
    bool RunShortcut(wxKeyEvent& event);

    // The AUI events arrive twice: first from a tab row (a click, a button,
    // a right click), then as the notebook's own. Only the notebook's own
    // are translated; the tab row's pass on to the AUI notebook itself.
    bool IsOwn(const wxAuiNotebookEvent& event) const { return event.GetEventObject() == this; }
    void OnAuiChanging(wxAuiNotebookEvent& event);
    void OnAuiChanged(wxAuiNotebookEvent& event);
    void OnAuiClose(wxAuiNotebookEvent& event);
    void OnAuiClosed(wxAuiNotebookEvent& event);
    void OnAuiRightUp(wxAuiNotebookEvent& event);
    void OnAuiEndDrag(wxAuiNotebookEvent& event);
    void OnTabRowDoubleClick(wxMouseEvent& event);
    void OnTabRowDestroyed(wxWindowDestroyEvent& event);
    void OnCharHook(wxKeyEvent& event);

    long m_fnbStyle = 0;
    std::set<wxWindow*> m_hookedTabRows;
    wxColour m_gradientFrom;
    wxColour m_gradientTo;
};
