/*
 * Keeps a row of check buttons in step with a page book and with the shown state of the Output
 * pane. A click selects the page and shows or hides the pane; page changes and renders of the
 * docking manager feed back into MarkButton, which leaves at most one button down, and none while
 * the pane is hidden. Buttons and pages are matched by caption, so captions have to be unique.
 * s_dockSizeItem, shared by all bars, carries the dock's size over a hiding.
 */
#include "panes/OutputViewControlBar.h"

#include <wx/app.h>
#include <wx/aui/framemanager.h>
#include <wx/tokenzr.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "panes/ChoiceBook.h"
#include "pluginui/qmMainAuiTBArt.h"
#include "pluginui/qmToolBar.h"

wxString COutputViewControlBar::s_dockSizeItem;

namespace
{
// Freezes the top window for the life of the guard; thaws also when the
// work in between throws.
class CTopWindowFreeze
{
public:
    CTopWindowFreeze() : m_window(wxTheApp ? wxTheApp->GetTopWindow() : nullptr)
    {
        if (m_window)
            m_window->Freeze();
    }
    ~CTopWindowFreeze()
    {
        if (m_window)
            m_window->Thaw();
    }
    // A copy would thaw the window a second time.
    CTopWindowFreeze(const CTopWindowFreeze&) = delete;
    CTopWindowFreeze& operator=(const CTopWindowFreeze&) = delete;

private:
    wxWindow* m_window;
};

wxString DockSizePrefix(const wxAuiPaneInfo& pane)
{
    // Has to match the text wxAuiManager writes into a perspective, such as dock_size(3,0,0)=200,
    // up to the equals sign.
    return wxString::Format(wxT("dock_size(%d,%d,%d)"), pane.dock_direction, pane.dock_layer, pane.dock_row);
}
}

COutputViewControlBar::COutputViewControlBar(wxWindow* parent, CChoiceBook* book, wxAuiManager* manager, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_manager(manager), m_book(book)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(sizer);
    m_toolBar = new qmToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxAUI_TB_TEXT | wxAUI_TB_HORZ_LAYOUT, wxT("toolbar"));
    m_toolBar->SetArtProvider(new qmMainAuiTBArt);
    sizer->Add(m_toolBar, 1, wxEXPAND);
    if (m_book)
        m_book->Bind(wxEVT_CHOICEBOOK_PAGE_CHANGED, &COutputViewControlBar::OnPageChanged, this);
    m_toolBar->Bind(wxEVT_MENU, &COutputViewControlBar::OnButtonClicked, this);
    if (m_manager)
        m_manager->Bind(wxEVT_AUI_RENDER, &COutputViewControlBar::OnRender, this);
    sizer->Layout();
}

void COutputViewControlBar::AddAllButtons()
{
    if (!m_book)
        return;
    // Pages added later get no button, and a second call would add the buttons again, so call this
    // once, when the book is full.
    for (size_t i = 0; i < m_book->GetPageCount(); ++i)
    {
        const wxString caption = m_book->GetPageText(i);
        m_toolBar->AddTool(wxXmlResource::GetXRCID(caption), caption, m_book->GetBitmap(i), caption, wxITEM_CHECK);
    }
    m_toolBar->Realize();
}

void COutputViewControlBar::DoMarkActive(const wxString& caption)
{
    if (!m_book || caption.empty())
        return;
    for (size_t i = 0; i < m_book->GetPageCount(); ++i)
    {
        if (m_book->GetPageText(i) == caption)
        {
            m_book->SetSelection(i);
            return;
        }
    }
}

void COutputViewControlBar::MarkButton(const wxString& caption)
{
    bool marked = false;
    bool changed = false;
    for (size_t i = 0; i < m_toolBar->GetToolCount(); ++i)
    {
        wxAuiToolBarItem* item = m_toolBar->FindToolByIndex(static_cast<int>(i));
        if (!item || item->GetId() == wxID_ANY)
            continue;
        // Only the first match is marked. An empty caption equals no captioned button's label, so
        // it clears them all.
        const bool on = !marked && item->GetLabel() == caption;
        marked = marked || on;
        changed = changed || m_toolBar->GetToolToggled(item->GetId()) != on;
        m_toolBar->ToggleTool(item->GetId(), on);
    }
    // The docking manager renders often; repaint only when a button changed.
    if (changed)
        m_toolBar->Refresh();
}

wxString COutputViewControlBar::FindDockSizeItem(const wxString& perspective, const wxString& prefix)
{
    // In a perspective ending in dock_size(3,0,0)=200| the item comes back without the closing
    // bar, which WithDockSizeItem puts back.
    wxStringTokenizer items(perspective, wxT("|"), wxTOKEN_STRTOK);
    while (items.HasMoreTokens())
    {
        const wxString item = items.GetNextToken();
        if (item.StartsWith(prefix))
            return item;
    }
    return wxString();
}

wxString COutputViewControlBar::WithDockSizeItem(const wxString& perspective, const wxString& prefix,
                                                 const wxString& item)
{
    // A dock still in the layout, as when another pane shares it, keeps its present size.
    if (item.empty() || perspective.Contains(prefix))
        return perspective;
    return perspective + item + wxT("|");
}

// A hidden pane's dock leaves the layout, and with it the size the user gave
// it; the saved item brings that size back.
void COutputViewControlBar::DoTogglePane(bool hide)
{
    if (!m_manager || !m_book)
        return;
    wxAuiPaneInfo& pane = m_manager->GetPane(_("Output"));
    // The pane is already as wanted when IsShown differs from hide: hiding a hidden pane compares
    // false with true and returns.
    if (!pane.IsOk() || pane.IsShown() != hide)
        return;
    const wxString prefix = DockSizePrefix(pane);
    CTopWindowFreeze freeze;
    if (hide)
    {
        // Read before Hide and Update, while the dock is still in the layout. If no item is found,
        // the one saved earlier stays.
        const wxString item = FindDockSizeItem(m_manager->SavePerspective(), prefix);
        if (!item.empty())
            s_dockSizeItem = item;
        pane.Hide();
    }
    else
    {
        if (!s_dockSizeItem.empty())
        {
            const wxString perspective = m_manager->SavePerspective();
            const wxString restored = WithDockSizeItem(perspective, prefix, s_dockSizeItem);
            // LoadPerspective gets false so that it does not lay out by itself; the Update at the
            // end does it once.
            if (restored != perspective)
                m_manager->LoadPerspective(restored, false);
        }
        // Loading a perspective replaces the pane's information: look it up again.
        m_manager->GetPane(_("Output")).Show();
    }
    m_manager->Update();
}

void COutputViewControlBar::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    const int selection = m_book->GetSelection();
    if (selection == wxNOT_FOUND)
        return;
    const wxString caption = m_book->GetPageText(selection);
    DoMarkActive(caption);
    MarkButton(caption);
}

void COutputViewControlBar::OnButtonClicked(wxCommandEvent& event)
{
    event.Skip();
    wxAuiToolBarItem* item = m_toolBar->FindTool(event.GetId());
    if (!item || item->GetLabel().empty())
        return;
    const wxString label = item->GetLabel();
    // DoTogglePane freezes again; the toolkit counts the calls, so painting waits until this outer
    // guard ends.
    CTopWindowFreeze freeze;
    DoMarkActive(label);
    // The toolbar flips a check button before sending this event. Clicking the marked button
    // leaves it up and hides the pane; clicking an unmarked one leaves it down and shows the pane.
    const bool toggled = m_toolBar->GetToolToggled(event.GetId());
    DoTogglePane(!toggled);
    MarkButton(toggled ? label : wxString());
}

void COutputViewControlBar::OnRender(wxAuiManagerEvent& event)
{
    // Without Skip the manager's own render handler would not run and the frame would not be
    // drawn.
    event.Skip();
    wxAuiPaneInfo& pane = m_manager->GetPane(_("Output"));
    if (!pane.IsOk() || !pane.IsShown() || !m_book || m_book->GetSelection() == wxNOT_FOUND)
    {
        MarkButton(wxString());
        return;
    }
    MarkButton(m_book->GetPageText(m_book->GetSelection()));
}
