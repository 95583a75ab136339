/*
 * Feeds the drop-down menu of the base class from the tab strip and paints the button to match it.
 * Menu ids are strip indexes: BuildMenu numbers the items through the base class, and
 * OnMenuSelection turns the id back into a tab. The strip is asked afresh on each call, so no list
 * of tabs is kept here that could grow stale.
 */
#include "panes/DropButton.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/xrc/xmlres.h>

#include "panes/Notebook.h"
#include "panes/NotebookCustomDlg.h"
#include "panes/NotebookTab.h"
#include "panes/TabContainer.h"

CDropButton::CDropButton(wxWindow* parent, CTabContainer* strip)
    : CDropButtonBase(parent)
    , m_strip(strip)
{
}

size_t CDropButton::GetItemCount()
{
    return m_strip->GetTabsCount();
}

wxString CDropButton::GetItem(size_t index)
{
    CNotebookTab* tab = m_strip->IndexToTab(index);
    return tab ? tab->GetText() : wxString();
}

bool CDropButton::IsItemSelected(size_t index)
{
    CNotebookTab* tab = m_strip->IndexToTab(index);
    // The null check matters: with no tab at the index and no selection, two null pointers would
    // compare equal.
    return tab && tab == m_strip->GetSelection();
}

bool CDropButton::BuildMenu(wxMenu& menu)
{
    // An empty strip gives no menu at all, so "Customize..." is not offered either.
    if (!CDropButtonBase::BuildMenu(menu))
        return false;
    menu.AppendSeparator();
    menu.Append(XRCID("customize"), _("Customize..."), _("Customize..."));
    return true;
}

void CDropButton::OnMenuSelection(wxCommandEvent& event)
{
    // Tested before the check for negative ids, because an XRC id can itself be negative.
    if (event.GetId() == XRCID("customize"))
    {
        CNotebook* book = m_strip->GetBook();
        CNotebookCustomDlg dialog(wxTheApp->GetTopWindow(), book, book->GetFixedTabWidth());
        dialog.ShowModal();
        return;
    }
    if (event.GetId() < 0)
        return;
    if (CNotebookTab* tab = m_strip->IndexToTab(static_cast<size_t>(event.GetId())))
        m_strip->SetSelection(tab, true);
}

void CDropButton::Render(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const wxRect rect(0, 0, size.x, size.y);
    if (m_strip->GetTabsCount() == 0)
    {
        const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        dc.SetPen(wxPen(face));
        dc.SetBrush(wxBrush(face));
        dc.DrawRectangle(rect);
        return;
    }
    const int orientation = m_strip->GetOrientation();
    // The background goes first, since it would cover the arrow; the margin is drawn last, on top.
    CTabContainer::DoDrawBackground(dc, false, orientation, rect);
    // 16 is the side of the arrow bitmap: a client area of 24 x 20 puts it at (4, 2).
    if (IsEnabled())
        dc.DrawBitmap(GetArrowBitmap(), (size.x - 16) / 2, (size.y - 16) / 2, true);
    if (m_strip->GetBookStyle() & kBookBorder)
    {
        dc.SetPen(wxPen(CTabContainer::DarkLineColour(), 1));
        dc.DrawLine(0, 0, size.x, 0);
        dc.DrawLine(0, size.y, size.x, size.y);
        dc.DrawLine(0, 0, 0, size.y);
    }
    CTabContainer::DoDrawMargin(dc, orientation, rect);
}

// Reached through the event table of the base class, whose entry calls the virtual method.
void CDropButton::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}
