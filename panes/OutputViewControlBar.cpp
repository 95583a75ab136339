#include "panes/OutputViewControlBar.h"

#include <wx/aui/framemanager.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include "panes/ChoiceBook.h"
#include "pluginhost/qmMainAuiTBArt.h"
#include "pluginhost/qmToolBar.h"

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
        const bool on = !marked && item->GetLabel() == caption;
        marked = marked || on;
        changed = changed || m_toolBar->GetToolToggled(item->GetId()) != on;
        m_toolBar->ToggleTool(item->GetId(), on);
    }
    // The docking manager renders often; repaint only when a button changed.
    if (changed)
        m_toolBar->Refresh();
}

void COutputViewControlBar::DoTogglePane(bool hide)
{
    if (!m_manager || !m_book)
        return;
    wxAuiPaneInfo& pane = m_manager->GetPane(_("Output"));
    if (!pane.IsOk() || pane.IsShown() != hide)
        return;
    pane.Show(!hide);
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
    const bool toggled = m_toolBar->GetToolToggled(event.GetId());
    DoMarkActive(label);
    DoTogglePane(!toggled);
    MarkButton(toggled ? label : wxString());
}

void COutputViewControlBar::OnRender(wxAuiManagerEvent& event)
{
    event.Skip();
    wxAuiPaneInfo& pane = m_manager->GetPane(_("Output"));
    if (!pane.IsOk() || !pane.IsShown() || !m_book || m_book->GetSelection() == wxNOT_FOUND)
    {
        MarkButton(wxString());
        return;
    }
    MarkButton(m_book->GetPageText(m_book->GetSelection()));
}
