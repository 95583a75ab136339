#include "platform/wxFlatNotebook.h"

#include <memory>
#include <wx/accel.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/aui/tabart.h>
#include <wx/weakref.h>

wxDEFINE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING, wxFlatNotebookEvent);
wxDEFINE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGED, wxFlatNotebookEvent);
wxDEFINE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSING, wxFlatNotebookEvent);
wxDEFINE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSED, wxFlatNotebookEvent);
wxDEFINE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_CONTEXT_MENU, wxFlatNotebookEvent);

namespace
{
// Window bits that pass through unchanged; everything else is ours.
const long kWindowBits = wxCLIP_CHILDREN | wxBORDER_MASK | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE;
// Where the AUI notebook keeps its own bits.
const long kNotebookBits = 0xFFFF;
}

wxFlatNotebook::wxFlatNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                               long style, const wxString& name)
    : wxAuiNotebook(parent, id, pos, size, ToAuiStyle(style)), m_fnbStyle(style)
{
    SetName(name);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &wxFlatNotebook::OnAuiChanging, this);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &wxFlatNotebook::OnAuiChanged, this);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &wxFlatNotebook::OnAuiClose, this);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSED, &wxFlatNotebook::OnAuiClosed, this);
    Bind(wxEVT_AUINOTEBOOK_TAB_RIGHT_UP, &wxFlatNotebook::OnAuiRightUp, this);
    Bind(wxEVT_AUINOTEBOOK_END_DRAG, &wxFlatNotebook::OnAuiEndDrag, this);
    Bind(wxEVT_CHAR_HOOK, &wxFlatNotebook::OnCharHook, this);
}

// The tab rows outlive this part of the notebook (the toolkit destroys
// children later): they must no longer report to it.
wxFlatNotebook::~wxFlatNotebook()
{
    for (wxWindow* row : m_hookedTabRows)
    {
        row->Unbind(wxEVT_LEFT_DCLICK, &wxFlatNotebook::OnTabRowDoubleClick, this);
        row->Unbind(wxEVT_DESTROY, &wxFlatNotebook::OnTabRowDestroyed, this);
    }
}

long wxFlatNotebook::ToAuiStyle(long fnbStyle)
{
    long aui = wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS | (fnbStyle & kWindowBits);
    if (!(fnbStyle & wxFNB_NO_X_BUTTON) && (fnbStyle & wxFNB_X_ON_TAB))
        aui |= wxAUI_NB_CLOSE_ON_ALL_TABS;
    if (fnbStyle & wxFNB_MOUSE_MIDDLE_CLOSES_TABS)
        aui |= wxAUI_NB_MIDDLE_CLICK_CLOSE;
    if (fnbStyle & wxFNB_DROPDOWN_TABS_LIST)
        aui |= wxAUI_NB_WINDOWLIST_BUTTON;
    return aui;
}

void wxFlatNotebook::SetWindowStyleFlag(long style)
{
    // The toolkit itself changes window bits of the style word it holds,
    // which is already the AUI notebook's (a child's creation toggles tab
    // traversal): read as ours it would lose the close and list buttons.
    if (((style ^ wxAuiNotebook::GetWindowStyleFlag()) & kNotebookBits) == 0)
    {
        wxAuiNotebook::SetWindowStyleFlag(style);
        return;
    }
    m_fnbStyle = style;
    wxAuiNotebook::SetWindowStyleFlag(ToAuiStyle(style));
}

bool wxFlatNotebook::DeletePage(size_t page, bool notify)
{
    if (page >= GetPageCount())
        return false;
    if (!notify)
        return wxAuiNotebook::DeletePage(page);
    wxWindow* window = GetPage(page);
    if (!Fire(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSING, static_cast<int>(page), GetSelection()))
        return false;
    return ClosePage(window);
}

bool wxFlatNotebook::ClosePage(wxWindow* page)
{
    if (!page || FindPage(page) == wxNOT_FOUND)
        return false;
    RemoveClosedPage(page);
    return true;
}

void wxFlatNotebook::RemoveClosedPage(wxWindow* page)
{
    const int index = FindPage(page);
    RemovePage(static_cast<size_t>(index));
    page->Hide();
    Fire(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSED, index, GetSelection());
    DestroyLater(page);
}

// The page may be the window whose handler asked for the closing: it is
// destroyed from the event loop, and not at all when its parent took it
// along meanwhile. A page with handlers still running may hold the
// destruction back further (see its Destroy).
void wxFlatNotebook::DestroyLater(wxWindow* page)
{
    wxWeakRef<wxWindow> weak(page);
    wxTheApp->CallAfter([weak] {
        if (wxWindow* window = weak.get())
            window->Destroy();
    });
}

bool wxFlatNotebook::AddPage(wxWindow* page, const wxString& caption, bool select, const wxBitmapBundle& bitmap)
{
    const bool added = wxAuiNotebook::AddPage(page, caption, select, bitmap);
    HookTabRows();
    return added;
}

bool wxFlatNotebook::InsertPage(size_t index, wxWindow* page, const wxString& caption, bool select,
                                const wxBitmapBundle& bitmap)
{
    const bool inserted = wxAuiNotebook::InsertPage(index, page, caption, select, bitmap);
    HookTabRows();
    return inserted;
}

// Tab rows are made by the AUI notebook as pages are added or dragged into
// a split; each gets the double click once.
void wxFlatNotebook::HookTabRows()
{
    for (wxWindow* child : GetChildren())
    {
        auto* row = dynamic_cast<wxAuiTabCtrl*>(child);
        if (!row || m_hookedTabRows.count(row))
            continue;
        m_hookedTabRows.insert(row);
        row->Bind(wxEVT_LEFT_DCLICK, &wxFlatNotebook::OnTabRowDoubleClick, this);
        row->Bind(wxEVT_DESTROY, &wxFlatNotebook::OnTabRowDestroyed, this);
    }
}

void wxFlatNotebook::OnTabRowDestroyed(wxWindowDestroyEvent& event)
{
    m_hookedTabRows.erase(event.GetWindow());
    event.Skip();
}

void wxFlatNotebook::SetGradientColorFrom(const wxColour& colour)
{
    m_gradientFrom = colour;
    ApplyColours();
}

void wxFlatNotebook::SetGradientColorTo(const wxColour& colour)
{
    m_gradientTo = colour;
    ApplyColours();
}

// The AUI art has one colour for the tab row and one for the active tab: the
// gradient's start tints the row, its light end the selected tab.
void wxFlatNotebook::ApplyColours()
{
    wxAuiTabArt* art = GetArtProvider();
    if (!art)
        return;
    if (m_gradientFrom.IsOk())
        art->SetColour(m_gradientFrom);
    if (m_gradientTo.IsOk())
        art->SetActiveColour(m_gradientTo);
    Refresh();
}

// Sends one of our events to this window and its parents; returns whether it
// was allowed (always true for events that cannot be vetoed).
bool wxFlatNotebook::Fire(wxEventType type, int selection, int oldSelection)
{
    wxFlatNotebookEvent event(type, GetId(), selection, oldSelection);
    event.SetEventObject(this);
    ProcessWindowEvent(event);
    return event.IsAllowed();
}

void wxFlatNotebook::OnAuiChanging(wxAuiNotebookEvent& event)
{
    if (!IsOwn(event))
    {
        event.Skip();
        return;
    }
    if (!Fire(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING, event.GetSelection(), event.GetOldSelection()))
        event.Veto();
}

void wxFlatNotebook::OnAuiChanged(wxAuiNotebookEvent& event)
{
    if (!IsOwn(event))
    {
        event.Skip();
        return;
    }
    Fire(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGED, event.GetSelection(), event.GetOldSelection());
}

// The close button and the middle click: the AUI notebook would delete the
// page at once, inside the click; the closing goes the notebook's own way
// instead.
void wxFlatNotebook::OnAuiClose(wxAuiNotebookEvent& event)
{
    if (!IsOwn(event))
    {
        event.Skip();
        return;
    }
    event.Veto();
    if (event.GetSelection() >= 0)
        DeletePage(static_cast<size_t>(event.GetSelection()), true);
}

void wxFlatNotebook::OnAuiClosed(wxAuiNotebookEvent& event)
{
    if (!IsOwn(event))
        event.Skip();
}

// The tab row's right click becomes the notebook's own (with the page's
// index in the notebook), which selects the tab and asks for its menu.
void wxFlatNotebook::OnAuiRightUp(wxAuiNotebookEvent& event)
{
    if (!IsOwn(event))
    {
        event.Skip();
        return;
    }
    const int page = event.GetSelection();
    if (page >= 0 && page != GetSelection())
        SetSelection(static_cast<size_t>(page));
    Fire(wxEVT_COMMAND_FLATNOTEBOOK_CONTEXT_MENU, page, GetSelection());
}

void wxFlatNotebook::OnAuiEndDrag(wxAuiNotebookEvent& event)
{
    HookTabRows();
    event.Skip();
}

wxWindow* wxFlatNotebook::PageOfTabAt(const wxPoint& screen, bool& onCloseButton)
{
    onCloseButton = false;
    wxAuiTabCtrl* row = GetTabCtrlFromPoint(ScreenToClient(screen));
    const wxPoint at = row ? row->ScreenToClient(screen) : wxPoint();
    wxWindow* page = nullptr;
    if (!row || !row->TabHitTest(at.x, at.y, &page))
        return nullptr;
    wxAuiTabContainerButton* button = nullptr;
    onCloseButton = row->ButtonHitTest(at.x, at.y, &button) && button->id == wxAUI_BUTTON_CLOSE;
    return page;
}

bool wxFlatNotebook::TabInRow(wxWindow* page, wxAuiTabCtrl*& row, wxRect& tab)
{
    row = nullptr;
    int index = 0;
    if (!FindTab(page, &row, &index) || !row)
        return false;
    tab = row->GetPage(static_cast<size_t>(index)).rect;
    return true;
}

// The tab row keeps the close buttons of its tabs to itself: the button is
// found where the row says a point is on it, along the middle of the tab.
wxRect wxFlatNotebook::CloseButtonOf(wxWindow* page)
{
    wxAuiTabCtrl* row = nullptr;
    wxRect tab;
    if (!TabInRow(page, row, tab))
        return wxRect();
    const int y = tab.y + tab.height / 2;
    for (int x = tab.GetRight(); x >= tab.x; --x)
    {
        wxAuiTabContainerButton* button = nullptr;
        wxWindow* hit = nullptr;
        if (row->ButtonHitTest(x, y, &button) && button->id == wxAUI_BUTTON_CLOSE && row->TabHitTest(x, y, &hit) &&
            hit == page)
            return wxRect(row->ClientToScreen(button->rect.GetPosition()), button->rect.GetSize());
    }
    return wxRect();
}

wxRect wxFlatNotebook::TabOf(wxWindow* page)
{
    wxAuiTabCtrl* row = nullptr;
    wxRect tab;
    if (!TabInRow(page, row, tab))
        return wxRect();
    return wxRect(row->ClientToScreen(tab.GetPosition()), tab.GetSize());
}

void wxFlatNotebook::OnTabRowDoubleClick(wxMouseEvent& event)
{
    event.Skip();
    auto* row = dynamic_cast<wxAuiTabCtrl*>(event.GetEventObject());
    wxWindow* page = nullptr;
    if (!(m_fnbStyle & wxFNB_DCLICK_CLOSES_TABS) || !row || !row->TabHitTest(event.GetX(), event.GetY(), &page))
        return;
    const int index = FindPage(page);
    if (index != wxNOT_FOUND)
        DeletePage(static_cast<size_t>(index), true);
}

// Char hooks travel up from the focused window, so this sees the keys of
// whatever page has the focus, before the page itself does.
void wxFlatNotebook::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool tab = key == WXK_TAB && event.GetModifiers() == wxMOD_CONTROL;
    const bool backTab = key == WXK_TAB && event.GetModifiers() == (wxMOD_CONTROL | wxMOD_SHIFT);
    const bool pageKey =
        (key == WXK_PAGEDOWN || key == WXK_PAGEUP) && event.GetModifiers() == wxMOD_CONTROL;
    if (!(tab || backTab || pageKey) || GetPageCount() < 2)
    {
        event.Skip();
        return;
    }
    if (RunShortcut(event))
        return;
    SelectNeighbour(tab || key == WXK_PAGEDOWN);
}

namespace
{
bool SameKey(const wxAcceleratorEntry& accel, const wxKeyEvent& event)
{
    const int modifiers = accel.GetFlags() & (wxACCEL_ALT | wxACCEL_CTRL | wxACCEL_SHIFT);
    return accel.GetKeyCode() == event.GetKeyCode() && modifiers == event.GetModifiers();
}

// An enabled item of the menu, or of its submenus, with the key as its
// shortcut; null when none has it.
wxMenuItem* ItemOfKey(const wxMenu* menu, const wxKeyEvent& event)
{
    for (wxMenuItem* item : menu->GetMenuItems())
    {
        if (item->IsSubMenu())
        {
            if (wxMenuItem* inner = ItemOfKey(item->GetSubMenu(), event))
                return inner;
            continue;
        }
        const std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        if (accel && item->IsEnabled() && SameKey(*accel, event))
            return item;
    }
    return nullptr;
}
}

// The hook runs before the window's accelerators and its menus' shortcuts: a
// key that a plugin or the user made a command's shortcut runs that command.
// An accelerator table's command runs once the hook lets the key go on. A
// menu's shortcut is run from here: the editing control below would take
// the key first and the menu would never see it.
bool wxFlatNotebook::RunShortcut(wxKeyEvent& event)
{
    wxWindow* top = wxGetTopLevelParent(this);
    if (!top)
        return false;
    const wxAcceleratorTable* table = top->GetAcceleratorTable();
    if (table && table->IsOk() && table->GetCommand(event) != -1)
    {
        event.Skip();
        return true;
    }
    auto* frame = dynamic_cast<wxFrame*>(top);
    const wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    for (size_t i = 0; bar && i < bar->GetMenuCount(); ++i)
        if (wxMenuItem* item = ItemOfKey(bar->GetMenu(i), event))
        {
            frame->ProcessCommand(item);
            return true;
        }
    return false;
}

void wxFlatNotebook::SelectNeighbour(bool forward)
{
    const int count = static_cast<int>(GetPageCount());
    const int current = GetSelection();
    const int next = current < 0 ? 0 : (current + (forward ? 1 : count - 1)) % count;
    SetSelection(static_cast<size_t>(next));
    if (wxWindow* page = GetCurrentPage())
        page->SetFocus();
}
