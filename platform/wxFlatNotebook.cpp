#include "platform/wxFlatNotebook.h"

#include <wx/aui/tabart.h>

wxDEFINE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING, wxFlatNotebookEvent);
wxDEFINE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGED, wxFlatNotebookEvent);
wxDEFINE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSING, wxFlatNotebookEvent);
wxDEFINE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSED, wxFlatNotebookEvent);
wxDEFINE_EVENT(wxEVT_COMMAND_FLATNOTEBOOK_CONTEXT_MENU, wxFlatNotebookEvent);

namespace
{
// Window bits that pass through unchanged; everything else is ours.
const long kWindowBits = wxCLIP_CHILDREN | wxBORDER_MASK | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE;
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
    m_fnbStyle = style;
    wxAuiNotebook::SetWindowStyleFlag(ToAuiStyle(style));
}

bool wxFlatNotebook::DeletePage(size_t page, bool notify)
{
    if (page >= GetPageCount())
        return false;
    const int index = static_cast<int>(page);
    if (notify && !Fire(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSING, index, GetSelection()))
        return false;
    if (!wxAuiNotebook::DeletePage(page))
        return false;
    if (notify)
        Fire(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSED, index, GetSelection());
    return true;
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
    if (!Fire(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGING, event.GetSelection(), event.GetOldSelection()))
        event.Veto();
}

void wxFlatNotebook::OnAuiChanged(wxAuiNotebookEvent& event)
{
    Fire(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CHANGED, event.GetSelection(), event.GetOldSelection());
}

void wxFlatNotebook::OnAuiClose(wxAuiNotebookEvent& event)
{
    if (!Fire(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSING, event.GetSelection(), GetSelection()))
        event.Veto();
}

void wxFlatNotebook::OnAuiClosed(wxAuiNotebookEvent& event)
{
    Fire(wxEVT_COMMAND_FLATNOTEBOOK_PAGE_CLOSED, event.GetSelection(), GetSelection());
}

void wxFlatNotebook::OnAuiRightUp(wxAuiNotebookEvent& event)
{
    Fire(wxEVT_COMMAND_FLATNOTEBOOK_CONTEXT_MENU, event.GetSelection(), GetSelection());
}
