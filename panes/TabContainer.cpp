/*
 * Runs a notebook's tab strip: order, selection, scrolling, removal and painting. The selection
 * lives in the tabs' own flags, while m_tabs and the tabs sizer hold the same tabs in the same
 * order and have to change together. Adding, selecting and removing tabs update those flags and
 * the history, then report through SendBookEvent(), whose handlers run before it returns and may
 * change the strip. Scrolling hides leading sizer items only, choosing the first shown tab from
 * measured widths before a single layout.
 */
#include "panes/TabContainer.h"

#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "base/DrawingUtils.h"
#include "panes/DropButton.h"
#include "panes/Notebook.h"
#include "panes/NotebookEvent.h"
#include "panes/NotebookTab.h"

wxBEGIN_EVENT_TABLE(CTabContainer, wxPanel)
    EVT_PAINT(CTabContainer::OnPaint)
    EVT_ERASE_BACKGROUND(CTabContainer::OnEraseBg)
    EVT_SIZE(CTabContainer::OnSizeEvent)
    EVT_LEFT_DCLICK(CTabContainer::OnDoubleClick)
wxEND_EVENT_TABLE()

namespace
{
const int kTabBorder = 3;
}

// The panel is created in two steps so that the background style, which wxAutoBufferedPaintDC in
// OnPaint() requires, is set before the window exists. Initialize() has to follow Create(),
// because it reads the book's style through GetParent().
CTabContainer::CTabContainer(CNotebook* parent, wxWindowID id, int orientation, long style)
    : wxPanel()
    , m_orientation(orientation)
    , m_tabsSizer(nullptr)
    , m_draggedTab(nullptr)
    , m_menu(nullptr)
    , m_bmpHeight(14)
    , m_fixedTabWidth(120)
    , m_dropButton(nullptr)
    , m_mainSizer(nullptr)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel"));
    if (style & kBookStripHidden)
        Hide();
    Initialize();
}

// The menu is owned by the strip; deleting a null one does nothing.
CTabContainer::~CTabContainer()
{
    delete m_menu;
}

void CTabContainer::Initialize()
{
    const int direction = IsVertical() ? wxVERTICAL : wxHORIZONTAL;
    m_mainSizer = new wxBoxSizer(direction);
    m_tabsSizer = new wxBoxSizer(direction);
    if (!(GetBookStyle() & kBookNoDropButton))
    {
        m_dropButton = new CDropButton(this, this);
        // wxEXPAND already centres the button across the strip.
        m_mainSizer->Add(m_dropButton, 0, wxEXPAND | wxALL, 0);
    }
    m_mainSizer->Add(m_tabsSizer, 1, wxEXPAND, 0);
    SetSizer(m_mainSizer);
    m_mainSizer->Layout();
}

// The cast is unchecked, so the strip's parent must stay the CNotebook it was created with.
CNotebook* CTabContainer::GetBook() const
{
    return static_cast<CNotebook*>(GetParent());
}

long CTabContainer::GetBookStyle() const
{
    return GetBook()->GetBookStyle();
}

// The border lies across the strip, not along it. On a horizontal strip it is above and below the
// tabs, which is why TabExtents() can add up widths without it.
int CTabContainer::TabBorderFlags() const
{
    return IsVertical() ? (wxLEFT | wxRIGHT) : (wxTOP | wxBOTTOM);
}

// Changes the sizer and m_tabs together; ShowFrom() and the index lookups depend on both having
// one order. An index at or past the end appends.
void CTabContainer::InsertTabItem(size_t index, CNotebookTab* tab)
{
    if (index >= m_tabs.size())
    {
        m_tabsSizer->Add(tab, 0, TabBorderFlags(), kTabBorder);
        m_tabs.push_back(tab);
    }
    else
    {
        m_tabsSizer->Insert(index, tab, 0, TabBorderFlags(), kTabBorder);
        m_tabs.insert(m_tabs.begin() + static_cast<std::ptrdiff_t>(index), tab);
    }
}

// The event starts out allowed, so the result is false only if a handler vetoes it. It carries the
// strip's id but names the book as its object, and goes through the book's event handler so that
// pushed handlers see it too.
bool CTabContainer::SendBookEvent(wxEventType type, int selection, int oldSelection)
{
    CNotebook* book = GetBook();
    CNotebookEvent event(type, GetId(), selection, oldSelection);
    event.SetEventObject(book);
    event.Allow();
    book->GetEventHandler()->ProcessEvent(event);
    return event.IsAllowed();
}

void CTabContainer::AddTab(CNotebookTab* tab)
{
    // The first tab of an empty strip becomes selected even if the caller did not flag it.
    if (!tab->GetSelected() && m_tabs.empty())
    {
        tab->SetSelected(true);
        PushPageHistory(tab);
    }
    InsertTabItem(m_tabs.size(), tab);
    int oldSelection = -1;
    if (tab->GetSelected())
    {
        // The new tab is last, so a tab selected earlier is met first and loses its flag. Adding a
        // flagged tab to three tabs with the second selected reports selection 3 and old selection
        // 1.
        for (size_t i = 0; i < m_tabs.size(); ++i)
            if (m_tabs[i]->GetSelected())
            {
                if (m_tabs[i] != tab)
                {
                    m_tabs[i]->SetSelected(false);
                    oldSelection = static_cast<int>(i);
                }
                break;
            }
    }
    m_tabsSizer->Layout();
    if (!tab->GetSelected())
        return;
    EnsureVisible(tab);
    PushPageHistory(tab);
    SendBookEvent(wxEVT_COMMAND_BOOK_PAGE_CHANGED, TabToIndex(tab), oldSelection);
}

void CTabContainer::SetSelection(CNotebookTab* tab, bool notify)
{
    if (!tab || !HasTab(tab))
        return;
    if (tab->GetPage())
        tab->GetPage()->SetFocus();
    // Read before the flags change, since CHANGED below still has to report it. It is -1 when the
    // selected tab has just been taken out by DoRemoveTab().
    const int oldSelection = TabToIndex(GetSelection());
    if (notify && !SendBookEvent(wxEVT_COMMAND_BOOK_PAGE_CHANGING, TabToIndex(tab), oldSelection))
        return;
    GetBook()->SetSelection(tab);
    // The old flag is cleared before the new one is set: with two tabs flagged, GetSelection()
    // would return whichever comes first. When the tab is already selected, its flag is simply
    // cleared and set again.
    if (CNotebookTab* current = GetSelection())
    {
        current->SetSelected(false);
        current->Refresh();
    }
    tab->SetSelected(true);
    EnsureVisible(tab);
    tab->Refresh();
    if (tab->GetPage())
        tab->GetPage()->SetFocus();
    PushPageHistory(tab);
    if (notify)
        SendBookEvent(wxEVT_COMMAND_BOOK_PAGE_CHANGED, TabToIndex(tab), oldSelection);
}

bool CTabContainer::RemovePage(CNotebookTab* tab, bool notify)
{
    return DoRemoveTab(tab, false, notify);
}

bool CTabContainer::DeletePage(CNotebookTab* tab, bool notify)
{
    return DoRemoveTab(tab, true, notify);
}

// Removes a tab and selects a successor before the page is detached. The index is taken at the
// start, so CLOSED reports where the tab used to be, not a tab now in the strip.
bool CTabContainer::DoRemoveTab(CNotebookTab* tab, bool deletePage, bool notify)
{
    const int index = TabToIndex(tab);
    if (index == -1)
        return false;
    if (notify && !SendBookEvent(wxEVT_COMMAND_BOOK_PAGE_CLOSING, index, -1))
        return false;
    // A handler of the closing event may itself have removed the tab.
    if (m_tabsSizer->Detach(tab))
    {
        m_tabs.erase(std::find(m_tabs.begin(), m_tabs.end(), tab));
        if (m_draggedTab == tab)
            m_draggedTab = nullptr;
        // The tab must leave the history before a successor is looked up, or it would be chosen
        // itself. With history C, A, B, removing C selects A; the first tab is used only if the
        // history is empty.
        PopPageHistory(tab);
        CNotebookTab* next = GetPreviousSelection();
        if (!next && !m_tabs.empty())
            next = m_tabs.front();
        // These selection events are sent even when notify is false, which governs only CLOSING
        // and CLOSED.
        if (next)
            SetSelection(next, true);
        if (wxWindow* page = tab->GetPage())
        {
            GetBook()->DetachPage(page);
            if (deletePage)
                page->Destroy();
            else
                page->Hide();
        }
        tab->Destroy();
    }
    if (m_tabs.empty())
        Hide();
    m_tabsSizer->Layout();
    GetBook()->Layout();
    if (notify)
        SendBookEvent(wxEVT_COMMAND_BOOK_PAGE_CLOSED, index, -1);
    return true;
}

void CTabContainer::OnDeleteTab(wxCommandEvent& event)
{
    // The request was queued: its tab may have gone meanwhile, so the object
    // is only compared with the tabs that are here.
    const wxObject* object = event.GetEventObject();
    CNotebookTab* tab = nullptr;
    // The id is compared as well as the address, because a newer tab could occupy the address of a
    // destroyed one.
    for (CNotebookTab* candidate : m_tabs)
        if (static_cast<const wxObject*>(candidate) == object && candidate->GetId() == event.GetId())
            tab = candidate;
    if (!tab)
        return;
    CNotebook* book = GetBook();
    book->Freeze();
    DoRemoveTab(tab, true, true);
    book->Thaw();
}

CNotebookTab* CTabContainer::GetSelection() const
{
    for (CNotebookTab* tab : m_tabs)
        if (tab->GetSelected())
            return tab;
    return nullptr;
}

CNotebookTab* CTabContainer::IndexToTab(size_t index) const
{
    return index < m_tabs.size() ? m_tabs[index] : nullptr;
}

int CTabContainer::TabToIndex(const CNotebookTab* tab) const
{
    if (!tab)
        return -1;
    const auto found = std::find(m_tabs.begin(), m_tabs.end(), tab);
    return found == m_tabs.end() ? -1 : static_cast<int>(found - m_tabs.begin());
}

// Shown here means not hidden by scrolling; a shown tab may still lie beyond the strip's right
// end.
int CTabContainer::GetFirstVisibleTab() const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i]->IsShown())
            return static_cast<int>(i);
    return -1;
}

int CTabContainer::GetLastVisibleTab() const
{
    for (size_t i = m_tabs.size(); i > 0; --i)
        if (m_tabs[i - 1]->IsShown())
            return static_cast<int>(i - 1);
    return -1;
}

// Returns one entry more than there are tabs, so that FitsFrom() can take the width of the last
// one as a difference. Widths 100, 80 and 120 give 0, 100, 180, 300. Hidden tabs count too, as
// their minimum size needs no layout.
std::vector<int> CTabContainer::TabExtents() const
{
    std::vector<int> extents;
    extents.reserve(m_tabs.size() + 1);
    // extents[i] is where tab i starts when every tab from 0 is shown.
    int x = 0;
    extents.push_back(0);
    for (CNotebookTab* tab : m_tabs)
    {
        x += tab->GetMinSize().x;
        extents.push_back(x);
    }
    return extents;
}

int CTabContainer::LeadingExtent() const
{
    if (!m_dropButton || !m_dropButton->IsShown())
        return 0;
    return IsVertical() ? m_dropButton->GetMinSize().y : m_dropButton->GetMinSize().x;
}

// Tells whether the tab at index would be wholly visible if first were the first tab shown; first
// must not exceed index. With starts 0, 100, 180, 300, a drop button of 20 and a strip of 210, tab
// 2 shown from tab 1 begins at 100 and ends at 220, so it fails; shown from itself it ends at 140
// and fits. A tab as wide as the strip or wider only has to begin inside it.
bool CTabContainer::FitsFrom(const std::vector<int>& starts, size_t first, size_t index) const
{
    const int stripWidth = GetClientSize().x;
    const int x = LeadingExtent() + starts[index] - starts[first];
    const int w = starts[index + 1] - starts[index];
    return x <= stripWidth && (w >= stripWidth || x + w <= stripWidth);
}

// Hides the tabs before first and shows all the others, laying out only if some item changed.
void CTabContainer::ShowFrom(size_t first)
{
    bool changed = false;
    size_t i = 0;
    for (wxSizerItem* item : m_tabsSizer->GetChildren())
    {
        const bool show = i++ >= first;
        if (item->IsShown() != show)
        {
            item->Show(show);
            changed = true;
        }
    }
    if (changed)
        m_tabsSizer->Layout();
}

bool CTabContainer::IsVisible(CNotebookTab* tab, bool fully) const
{
    const int index = TabToIndex(tab);
    if (index == -1 || !tab->IsShown())
        return false;
    // Visibility is horizontal only: on a vertical strip every shown tab
    // counts as visible, so vertical strips never scroll.
    if (IsVertical())
        return true;
    // Hidden tabs take no room, so only the shown ones before this tab push it along.
    int x = LeadingExtent();
    for (int i = 0; i < index; ++i)
        if (m_tabs[i]->IsShown())
            x += m_tabs[i]->GetMinSize().x;
    const int stripWidth = GetClientSize().x;
    const int w = tab->GetMinSize().x;
    return x <= stripWidth && (!fully || w >= stripWidth || x + w <= stripWidth);
}

void CTabContainer::EnsureVisible(CNotebookTab* tab)
{
    const int index = TabToIndex(tab);
    if (index == -1)
        return;
    // Already in view, so the only thing left to do is to bring back leading tabs if there is
    // room.
    if (IsVisible(tab, true))
    {
        DoShowMaxTabs();
        return;
    }
    Freeze();
    // The fewest leading tabs hidden that show the tab wholly; when none do,
    // every tab before it.
    const std::vector<int> starts = TabExtents();
    size_t first = 0;
    while (first < static_cast<size_t>(index) && !FitsFrom(starts, first, index))
        ++first;
    // If the tab does not fit even as the first one shown, leading tabs are not brought back, as
    // there is no room for them.
    const bool fits = FitsFrom(starts, first, index);
    ShowFrom(first);
    if (fits)
        DoShowMaxTabs();
    Thaw();
}

// Brings hidden leading tabs back after a resize or a selection. With starts 0, 100, 180, 300,
// 350, a drop button of 20, a strip of 300 and tab 2 first, tab 1 returns because the last tab
// then ends at 270, but tab 0 stays hidden because it would end at 370. A single shown tab is left
// as it is.
void CTabContainer::DoShowMaxTabs()
{
    if (m_tabs.empty())
        return;
    Freeze();
    const int first = GetFirstVisibleTab();
    const int last = GetLastVisibleTab();
    if (IsVertical())
    {
        ShowFrom(0);
    }
    else if (first != -1 && last != -1 && first != last)
    {
        // Bring leading tabs back while each fits and the last tab stays
        // wholly visible; the one that fails goes away again, unless it is
        // the tab the walk started from.
        const std::vector<int> starts = TabExtents();
        int shown = first;
        for (int i = first; i >= 0; --i)
        {
            if (!FitsFrom(starts, i, i) || !FitsFrom(starts, i, last))
                break;
            shown = i;
        }
        ShowFrom(shown);
    }
    Thaw();
    Refresh();
}

// Moves the tab to the front without duplicating it: pushing C onto A, B, C gives C, A, B.
void CTabContainer::PushPageHistory(CNotebookTab* tab)
{
    if (!tab)
        return;
    PopPageHistory(tab);
    m_history.insert(m_history.begin(), tab);
}

void CTabContainer::PopPageHistory(CNotebookTab* tab)
{
    m_history.erase(std::remove(m_history.begin(), m_history.end(), tab), m_history.end());
}

CNotebookTab* CTabContainer::GetPreviousSelection() const
{
    return m_history.empty() ? nullptr : m_history.front();
}

// Moves the dragged tab to the place of the given one; selection and history are untouched. The
// target's index is looked up again after the removal, which may have shifted it. In A, B, C, D,
// dragging A onto C gives B, C, A, D, and dragging D onto B gives A, D, B, C.
void CTabContainer::SwapTabs(CNotebookTab* tab)
{
    if (!tab || !m_draggedTab || tab == m_draggedTab)
        return;
    const int target = TabToIndex(tab);
    const int dragged = TabToIndex(m_draggedTab);
    if (target == -1 || dragged == -1)
        return;
    Freeze();
    m_tabsSizer->Detach(m_draggedTab);
    m_tabs.erase(m_tabs.begin() + dragged);
    const size_t n = static_cast<size_t>(TabToIndex(tab));
    InsertTabItem(target > dragged ? n + 1 : n, m_draggedTab);
    Thaw();
    m_tabsSizer->Layout();
}

CNotebookTab* CTabContainer::TabAt(const wxPoint& point) const
{
    // Hidden tabs are skipped because they keep the rectangle of their last layout, which may
    // overlap a shown tab.
    for (CNotebookTab* tab : m_tabs)
        if (tab->IsShown() && tab->GetRect().Contains(point))
            return tab;
    return nullptr;
}

// Takes ownership of the menu and deletes the previous one. Setting the same menu again keeps it,
// and null removes it.
void CTabContainer::SetRightClickMenu(wxMenu* menu)
{
    if (menu != m_menu)
        delete m_menu;
    m_menu = menu;
}

void CTabContainer::ShowPopupMenu()
{
    if (m_menu)
        PopupMenu(m_menu, ScreenToClient(wxGetMousePosition()));
}

// Initialises each tab again, so a setter has to store its new value before calling this.
void CTabContainer::Resize()
{
    const int stripWidth = GetClientSize().x;
    for (CNotebookTab* tab : m_tabs)
    {
        if (tab->IsShown() && tab->GetPosition().x <= stripWidth)
            tab->Refresh();
        tab->Initialize();
    }
    m_mainSizer->Layout();
    m_tabsSizer->Layout();
    Refresh();
}

// Rebuilds the strip for another side. The orientation is stored first because IsVertical() and
// the border flags used in re-adding depend on it. Tabs and history are copied because both lists
// are emptied below.
void CTabContainer::SetOrientation(int orientation)
{
    m_orientation = orientation;
    const TabList tabs = m_tabs;
    const TabList history = m_history;
    for (CNotebookTab* tab : tabs)
    {
        tab->SetOrientation(orientation);
        tab->Initialize();
    }
    // False keeps the tab windows alive; only their sizer items are dropped.
    m_tabsSizer->Clear(false);
    m_tabs.clear();
    m_history.clear();
    const int direction = IsVertical() ? wxVERTICAL : wxHORIZONTAL;
    m_mainSizer->SetOrientation(direction);
    m_tabsSizer->SetOrientation(direction);
    // Only the selected tab is re-added as an addition (it is scrolled into
    // view and CHANGED is sent for it); the others keep their flags, so no
    // other tab is taken for the first of an empty strip. Re-adding is not a
    // use either: the history stays as it was.
    for (CNotebookTab* tab : tabs)
    {
        if (tab->GetSelected())
            AddTab(tab);
        else
            InsertTabItem(m_tabs.size(), tab);
    }
    m_history = history;
    Layout();
    m_mainSizer->Layout();
}

void CTabContainer::SetFixedTabWidth(unsigned width)
{
    m_fixedTabWidth = static_cast<int>(width);
    Resize();
    Layout();
}

void CTabContainer::SetBmpHeight(int height)
{
    if (height < 0)
        return;
    m_bmpHeight = height;
    Resize();
}

wxColour CTabContainer::DarkLineColour()
{
    return DrawingUtils::LightColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW),
                                     DrawingUtils::GetDdkShadowLightFactor2());
}

// The margin is drawn last, so it covers the border along the edge facing the page.
void CTabContainer::Render(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const wxRect rect(0, 0, size.x, size.y);
    if (m_tabs.empty())
    {
        const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        dc.SetPen(wxPen(face));
        dc.SetBrush(wxBrush(face));
        dc.DrawRectangle(rect);
        return;
    }
    const long style = GetBookStyle();
    DoDrawBackground(dc, (style & kBookGradient) != 0, m_orientation, rect);
    if (style & kBookBorder)
    {
        dc.SetPen(wxPen(DarkLineColour(), 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(rect);
    }
    DoDrawMargin(dc, m_orientation, rect);
}

void CTabContainer::DoDrawBackground(wxDC& dc, bool gradient, int orientation, const wxRect& rect)
{
    // The gradient call takes its colours from left to right or top to bottom, so they swap for
    // the right and bottom sides, whose outer edge comes last.
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    if (!gradient)
    {
        dc.SetPen(wxPen(face));
        dc.SetBrush(wxBrush(face));
        dc.DrawRectangle(rect);
        return;
    }
    const wxColour shade = DrawingUtils::LightColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 3.0f);
    // From the face colour at the outer edge to the shade facing the page.
    switch (orientation)
    {
    case wxLEFT:
        DrawingUtils::PaintStraightGradientBox(dc, rect, face, shade, false);
        break;
    case wxRIGHT:
        DrawingUtils::PaintStraightGradientBox(dc, rect, shade, face, false);
        break;
    case wxBOTTOM:
        DrawingUtils::PaintStraightGradientBox(dc, rect, shade, face, true);
        break;
    default:
        DrawingUtils::PaintStraightGradientBox(dc, rect, face, shade, true);
        break;
    }
}

void CTabContainer::DoDrawMargin(wxDC& dc, int orientation, const wxRect& rect)
{
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const int x = rect.x;
    const int y = rect.y;
    const int w = rect.width;
    const int h = rect.height;
    // Three face lines next to the edge that faces the page, then the dark one.
    for (int k = 0; k < 4; ++k)
    {
        dc.SetPen(wxPen(k < 3 ? face : DarkLineColour(), 1));
        switch (orientation)
        {
        case wxRIGHT:
            dc.DrawLine(x + k, y, x + k, y + h);
            break;
        case wxTOP:
            dc.DrawLine(x, h - 1 - k, x + w, h - 1 - k);
            break;
        case wxLEFT:
            dc.DrawLine(x + w - 1 - k, y, x + w - 1 - k, y + h);
            break;
        default:
            dc.DrawLine(x, y + k, x + w, y + k);
            break;
        }
    }
}

void CTabContainer::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

// Left empty because Render() fills the whole client area; erasing first would only add flicker.
void CTabContainer::OnEraseBg(wxEraseEvent&)
{
}

// A wider strip may have room for hidden leading tabs. Skipping the event lets the default size
// handling run as well.
void CTabContainer::OnSizeEvent(wxSizeEvent& event)
{
    DoShowMaxTabs();
    Refresh();
    event.Skip();
}

void CTabContainer::OnDoubleClick(wxMouseEvent& event)
{
    event.Skip();
}
