/*
 * Keeps one page beside a strip of tabs in a single box sizer. The strip holds the tabs, the
 * selection and the history; index-based methods here ask it for the tab and then act on that tab
 * or its page. Selecting by index goes to the strip, while the overload that takes a tab does the
 * sizer's part and swaps the page on show. The side bits in m_style decide the sizer's direction,
 * the strip's place in it and the strip's own orientation, so these have to change together.
 */
#include "panes/Notebook.h"

#include <algorithm>

#include "panes/NotebookNavDialog.h"
#include "panes/NotebookTab.h"
#include "panes/TabContainer.h"

wxBEGIN_EVENT_TABLE(CNotebook, wxPanel)
    EVT_NAVIGATION_KEY(CNotebook::OnNavigationKey)
wxEND_EVENT_TABLE()

CNotebook::CNotebook(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL, wxT("panel"))
    , m_strip(nullptr)
    , m_style(style)
    , m_auiManager(nullptr)
    , m_navDialog(nullptr)
    , m_sizer(nullptr)
{
    // Creates m_sizer and m_strip, which the calls below already use.
    Initialize();
    m_strip->SetBmpHeight(16);
    ResizeTabs();
    Layout();
    // Window changes (Ctrl+Tab) never arrive as navigation events on this
    // toolkit: the keys are seen here, while the focus is inside the book.
    Bind(wxEVT_CHAR_HOOK, &CNotebook::OnCharHook, this);
}

CNotebook::~CNotebook()
{
    // Takes the render handler off the manager, so a manager that is set must still exist here.
    // One that goes first has to be cleared with a null SetAuiManager call before it dies.
    SetAuiManager(nullptr, wxString());
}

// The order of the tests has to agree with IsVerticalSide and StripGoesFirst. With left and top
// both set (0x5) the result is wxLEFT, the sizer is horizontal and the strip comes first.
int CNotebook::OrientationValue() const
{
    if (m_style & kBookLeft)
        return wxLEFT;
    if (m_style & kBookTop)
        return wxTOP;
    if (m_style & kBookBottom)
        return wxBOTTOM;
    return wxRIGHT;
}

void CNotebook::Initialize()
{
    m_sizer = new wxBoxSizer(IsVerticalSide() ? wxHORIZONTAL : wxVERTICAL);
    SetSizer(m_sizer);
    m_strip = new CTabContainer(this, wxID_ANY, OrientationValue(), m_style);
    m_sizer->Add(m_strip, 0, wxEXPAND, 0);
    // A strip without tabs takes no room; adding a tab shows it unless the style forbids that.
    m_sizer->Hide(m_strip);
    m_sizer->Layout();
}

void CNotebook::AddPage(wxWindow* page, const wxString& text, const wxString& tooltip, const wxBitmap& bitmap,
                        bool select)
{
    Freeze();
    CNotebookTab* tab = new CNotebookTab(m_strip, wxID_ANY, text, tooltip, bitmap, select, m_strip->GetOrientation(),
                                         m_style);
    // The page must not be null here, though the overload that takes a tab accepts a tab without
    // one.
    page->Reparent(this);
    tab->SetPage(page);
    AddPage(tab);
    Thaw();
}

void CNotebook::AddPage(CNotebookTab* tab)
{
    if (!m_sizer->IsShown(m_strip) && !(m_style & kBookStripHidden))
        m_sizer->Show(m_strip);
    // Read before AddTab, after which the strip's selection can already be the new tab.
    CNotebookTab* current = m_strip->GetSelection();
    wxWindow* oldPage = current ? current->GetPage() : nullptr;
    m_strip->AddTab(tab);
    wxWindow* page = tab->GetPage();
    if (!tab->GetSelected())
    {
        if (page)
            page->Hide();
    }
    else
    {
        if (page)
        {
            InsertPage(page);
            page->Show();
        }
        if (oldPage && oldPage != page && m_sizer->GetItem(oldPage))
        {
            m_sizer->Detach(oldPage);
            oldPage->Hide();
        }
    }
    m_sizer->Layout();
}

void CNotebook::InsertPage(wxWindow* page)
{
    if (m_sizer->GetItem(page))
        return;
    // The index counts sizer items: 1 puts the page after a strip at the left or top, 0 puts it
    // before one at the right or bottom. Proportion 1 gives the page the room that the strip, with
    // 0, leaves over.
    m_sizer->Insert(StripGoesFirst() ? 1 : 0, page, 1, wxEXPAND, 0);
}

void CNotebook::DetachPage(wxWindow* page)
{
    if (page && m_sizer->GetItem(page))
        m_sizer->Detach(page);
}

void CNotebook::SetSelection(size_t index, bool notify)
{
    CNotebookTab* tab = m_strip->IndexToTab(index);
    if (!tab || tab == m_strip->GetSelection())
        return;
    if (tab->GetPage())
        tab->GetPage()->SetFocus();
    m_strip->SetSelection(tab, notify);
}

void CNotebook::SetSelection(CNotebookTab* tab)
{
    wxWindow* page = tab ? tab->GetPage() : nullptr;
    // A page in the sizer is already the one on show. A tab without a page leaves the old page in
    // place.
    if (!page || m_sizer->GetItem(page))
        return;
    Freeze();
    wxWindow* oldPage = nullptr;
    // Has to run before InsertPage, or the loop could take the new page for the old one.
    for (wxSizerItem* item : m_sizer->GetChildren())
        if (item->GetWindow() && item->GetWindow() != m_strip)
            oldPage = item->GetWindow();
    InsertPage(page);
    page->Show();
    if (oldPage && oldPage != page)
    {
        m_sizer->Detach(oldPage);
        oldPage->Hide();
    }
    m_sizer->Layout();
    Thaw();
}

int CNotebook::GetSelection() const
{
    return m_strip->TabToIndex(m_strip->GetSelection());
}

wxWindow* CNotebook::GetPage(size_t index) const
{
    CNotebookTab* tab = m_strip->IndexToTab(index);
    return tab ? tab->GetPage() : nullptr;
}

wxWindow* CNotebook::GetCurrentPage() const
{
    CNotebookTab* tab = m_strip->GetSelection();
    return tab ? tab->GetPage() : nullptr;
}

size_t CNotebook::GetPageCount() const
{
    return m_strip->GetTabsCount();
}

int CNotebook::GetPageIndex(wxWindow* page) const
{
    // Without this, null would match the first tab that has no page.
    if (!page)
        return -1;
    for (size_t i = 0; i < m_strip->GetTabsCount(); ++i)
        if (m_strip->IndexToTab(i)->GetPage() == page)
            return static_cast<int>(i);
    return -1;
}

int CNotebook::GetPageIndex(const wxString& text) const
{
    // When several tabs share the text, the lowest index is returned.
    for (size_t i = 0; i < m_strip->GetTabsCount(); ++i)
        if (m_strip->IndexToTab(i)->GetText() == text)
            return static_cast<int>(i);
    return -1;
}

wxString CNotebook::GetPageText(size_t index) const
{
    CNotebookTab* tab = m_strip->IndexToTab(index);
    return tab ? tab->GetText() : wxString();
}

void CNotebook::SetPageText(size_t index, const wxString& text, const wxString& tooltip)
{
    if (CNotebookTab* tab = m_strip->IndexToTab(index))
    {
        tab->SetText(text, tooltip);
        ResizeTabs();
    }
}

void CNotebook::SetPageBitmap(size_t index, const wxBitmap& bitmap)
{
    if (CNotebookTab* tab = m_strip->IndexToTab(index))
    {
        tab->SetBmp(bitmap);
        ResizeTabs();
    }
}

bool CNotebook::RemoveTab(size_t index, bool deletePage, bool notify)
{
    CNotebookTab* tab = m_strip->IndexToTab(index);
    if (!tab)
        return false;
    Freeze();
    const bool removed = m_strip->DoRemoveTab(tab, deletePage, notify);
    // Harmless after a refused removal, because the strip is hidden only when its tab count is 0.
    HideEmptyStrip();
    Thaw();
    return removed;
}

void CNotebook::HideEmptyStrip()
{
    if (m_sizer->IsShown(m_strip) && m_strip->GetTabsCount() == 0)
    {
        m_sizer->Hide(m_strip);
        m_sizer->Layout();
    }
}

bool CNotebook::RemovePage(size_t index, bool notify)
{
    return RemoveTab(index, false, notify);
}

bool CNotebook::DeletePage(size_t index, bool notify)
{
    return RemoveTab(index, true, notify);
}

bool CNotebook::DeleteAllPages(bool notify)
{
    Freeze();
    bool result = true;
    const size_t count = GetPageCount();
    // Index 0 is removed each time because the remaining tabs move down. The first refusal ends
    // the loop: with three pages and the second one refused, the first is gone, two stay and the
    // result is false. An empty book gives true.
    for (size_t i = 0; i < count && result; ++i)
        result = RemoveTab(0, true, notify);
    Thaw();
    return result;
}

void CNotebook::ResizeTabs()
{
    m_strip->Resize();
}

// Replaces all the bits but does not move the strip or turn the sizer; a new side has to go
// through SetOrientation.
void CNotebook::SetBookStyle(long style)
{
    m_style = style;
    ResizeTabs();
    Layout();
}

void CNotebook::SetOrientation(int side)
{
    // Only the side bits are replaced: left with a border (0x101) and side kBookRight (0x2) give
    // 0x102.
    m_style = side | (m_style & ~kBookSides);
    m_sizer->SetOrientation(IsVerticalSide() ? wxHORIZONTAL : wxVERTICAL);
    m_strip->SetOrientation(OrientationValue());
    // An empty strip needs no move, since InsertPage places the next page on the correct side of
    // it.
    if (m_strip->GetTabsCount() > 0)
    {
        // Asked before Detach, as the sizer can answer only for its own items, and applied again
        // below so that a hidden strip stays hidden.
        const bool shown = m_sizer->IsShown(m_strip);
        m_sizer->Detach(m_strip);
        if (StripGoesFirst())
            m_sizer->Insert(0, m_strip, 0, wxEXPAND, 0);
        else
            m_sizer->Add(m_strip, 0, wxEXPAND, 0);
        m_sizer->Show(m_strip, shown);
    }
    ResizeTabs();
    m_sizer->Layout();
}

void CNotebook::SetFixedTabWidth(unsigned width)
{
    m_strip->SetFixedTabWidth(width);
    ResizeTabs();
    m_strip->Layout();
    Layout();
}

unsigned CNotebook::GetFixedTabWidth() const
{
    // A strip width of -1 comes out as the largest unsigned value, which CNotebookCustomDlg tests
    // for.
    return static_cast<unsigned>(m_strip->GetFixedTabWidth());
}

void CNotebook::SetBitmapSize(int size)
{
    if (size < 0)
        return;
    m_strip->SetBmpHeight(size);
    Layout();
}

void CNotebook::SetRightClickMenu(wxMenu* menu)
{
    m_strip->SetRightClickMenu(menu);
}

const std::vector<CNotebookTab*>& CNotebook::GetHistory() const
{
    return m_strip->GetHistory();
}

void CNotebook::SetAuiManager(wxAuiManager* manager, const wxString& paneName)
{
    // The old manager is unbound first, so the book listens to one manager at most and setting the
    // same one twice does not bind twice.
    if (m_auiManager)
        m_auiManager->Unbind(wxEVT_AUI_RENDER, &CNotebook::OnRender, this);
    m_auiManager = manager;
    m_paneName = manager ? paneName : wxString();
    if (m_auiManager)
        m_auiManager->Bind(wxEVT_AUI_RENDER, &CNotebook::OnRender, this);
}

void CNotebook::OnRender(wxAuiManagerEvent& event)
{
    // Lets the manager's own render handler run as well.
    event.Skip();
    if (!m_auiManager)
        return;
    wxAuiPaneInfo& pane = m_auiManager->GetPane(m_paneName);
    if (!pane.IsOk() || !pane.window)
        return;
    // Turns the tabs towards the window edge the pane is docked at. SetOrientation swaps the side
    // bit, so the next render no longer matches and the change happens once. Tabs at the top or
    // bottom stay there.
    if (pane.dock_direction == wxAUI_DOCK_LEFT && (m_style & kBookRight))
        SetOrientation(kBookLeft);
    else if (pane.dock_direction == wxAUI_DOCK_RIGHT && (m_style & kBookLeft))
        SetOrientation(kBookRight);
}

void CNotebook::OnNavigationKey(wxNavigationKeyEvent& event)
{
    if (!event.IsWindowChange())
    {
        // Plain Tab moves leave the book: the parent gets the event with the book as the current
        // focus and goes on from there.
        event.SetCurrentFocus(this);
        if (GetParent())
            GetParent()->GetEventHandler()->ProcessEvent(event);
        return;
    }
    NavigateTabs(event.GetDirection());
}

void CNotebook::OnCharHook(wxKeyEvent& event)
{
    const bool ctrlTab = event.GetKeyCode() == WXK_TAB && event.ControlDown() && !event.AltDown();
    if (!ctrlTab)
    {
        event.Skip();
        return;
    }
    NavigateTabs(!event.ShiftDown());
}

void CNotebook::NavigateTabs(bool forward)
{
    // The pointer is set only while ShowModal runs below, so a further Ctrl+Tab moves the
    // highlight instead of opening a second list.
    if (m_navDialog)
    {
        m_navDialog->Step(forward);
        return;
    }
    if (m_strip->GetTabsCount() == 0)
        return;
    m_navDialog = new CNotebookNavDialog(this);
    const int answer = m_navDialog->ShowModal();
    // Read before Destroy, since the dialog holds the choice.
    CNotebookTab* chosen = m_navDialog->GetChosenTab();
    // A queued close can run inside the dialog's modal loop: the choice may
    // be gone, in which case its pointer is only compared, never followed.
    const bool stillHere = chosen && m_strip->HasTab(chosen);
    m_navDialog->Destroy();
    m_navDialog = nullptr;
    if (answer != wxID_OK || !stillHere)
        return;
    // Choosing the tab that is already selected sends no page events and only moves the focus.
    if (chosen != m_strip->GetSelection())
    {
        if (chosen->GetPage())
            chosen->GetPage()->SetFocus();
        m_strip->SetSelection(chosen, true);
    }
    // A handler of the page events may have closed the chosen tab meanwhile.
    if (m_strip->HasTab(chosen) && chosen->GetPage())
        chosen->GetPage()->SetFocus();
}
