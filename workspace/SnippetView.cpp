#include "workspace/SnippetView.h"

#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "pluginhost/ExtensionPoint.h"

wxBEGIN_EVENT_TABLE(CSnippetView, wxPanel)
    EVT_LIST_ITEM_ACTIVATED(wxID_ANY, CSnippetView::OnItemActivated)
    EVT_LIST_ITEM_SELECTED(wxID_ANY, CSnippetView::OnItemSelected)
wxEND_EVENT_TABLE()

namespace
{
const wxColour kStripe(231, 223, 221);
}

CSnippetView::CSnippetView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_caption(caption)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL,
                            wxDefaultValidator, wxT("listCtrl"));
    m_list->InsertColumn(0, _("Abbreviation"), wxLIST_FORMAT_LEFT);
    m_list->InsertColumn(1, _("Snippet"), wxLIST_FORMAT_LEFT, 200);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 2);
    SetSizer(sizer);
}

void CSnippetView::AddSnippet(const std::string& abbreviation, const std::string& snippet)
{
    const long row = m_list->InsertItem(m_list->GetItemCount(), wxString(abbreviation.c_str(), wxConvLocal));
    m_list->SetItem(row, 1, wxString(snippet.c_str(), wxConvLocal));
    if (m_list->GetItemCount() % 2 == 1)
        m_list->SetItemBackgroundColour(row, kStripe);
}

void CSnippetView::RemoveSnippet(const std::string& abbreviation)
{
    const wxString wanted(abbreviation.c_str(), wxConvLocal);
    for (long row = 0; row < m_list->GetItemCount(); ++row)
    {
        if (m_list->GetItemText(row, 0) == wanted)
        {
            m_list->DeleteItem(row);
            return;
        }
    }
}

void CSnippetView::ClearSnippet()
{
    m_list->DeleteAllItems();
}

void CSnippetView::OnListEvent(wxListEvent&, const wxString& point, const char* method)
{
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0)
        return;
    const wxString abbreviation = m_list->GetItemText(row, 0);
    const wxString snippet = m_list->GetItemText(row, 1);
    CExtensionPoint(point).Call(EFireMode::CallAll, method, abbreviation, snippet);
}

void CSnippetView::OnItemActivated(wxListEvent& event)
{
    OnListEvent(event, wxT("quillmere.ui.snippet.view.item.activated"), "onactivated");
}

void CSnippetView::OnItemSelected(wxListEvent& event)
{
    OnListEvent(event, wxT("quillmere.ui.snippet.view.item.selected"), "onselected");
}
