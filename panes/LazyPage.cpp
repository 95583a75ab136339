/*
 * Makes the page's view on the first GetView call, which comes from the show event or from a
 * caller.
 */
#include "panes/LazyPage.h"

#include <wx/sizer.h>

CLazyPage::CLazyPage(wxWindow* book, Maker make)
    : wxPanel(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_make(std::move(make))
{
    Hide();
    SetSizer(new wxBoxSizer(wxVERTICAL));
    Bind(wxEVT_SHOW, &CLazyPage::OnShow, this);
}

wxWindow* CLazyPage::GetView()
{
    if (m_view || m_making)
        return m_view;
    m_making = true;
    try
    {
        m_view = m_make(this);
    }
    catch (...)
    {
        // A maker that throws leaves m_view null and the flag cleared, so a later call tries
        // again.
        m_making = false;
        throw;
    }
    m_making = false;
    GetSizer()->Add(m_view, 1, wxEXPAND);
    Layout();
    return m_view;
}

void CLazyPage::OnShow(wxShowEvent& event)
{
    if (event.IsShown())
        GetView();
    event.Skip();
}
