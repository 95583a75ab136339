/*
 * Shows the plugins' snippets in a list control and keeps their raw bytes in a vector beside it.
 * Adding, removing and clearing change both together, because a row number taken from the control
 * is used directly as an index into the vector. Selecting and activating share one handler and
 * differ only in the extension point passed to it.
 */
#include "workspace/SnippetView.h"

#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "platform/LuaText.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"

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
    // Appending at the current count gives the new row the index that push_back gives its texts.
    const long row = m_list->InsertItem(m_list->GetItemCount(), CLuaText::RowFromLua(abbreviation));
    m_list->SetItem(row, 1, CLuaText::RowFromLua(snippet));
    m_snippets.push_back({abbreviation, snippet});
    // The count already includes the new row: the first makes it 1 and is striped, the second
    // makes it 2 and is not.
    if (m_list->GetItemCount() % 2 == 1)
        m_list->SetItemBackgroundColour(row, kStripe);
}

void CSnippetView::RemoveSnippet(const std::string& abbreviation)
{
    for (size_t row = 0; row < m_snippets.size(); ++row)
    {
        if (m_snippets[row].abbreviation == abbreviation)
        {
            // Both erasures use the same index; of two rows with this abbreviation, the lower one
            // stays.
            m_snippets.erase(m_snippets.begin() + static_cast<std::ptrdiff_t>(row));
            m_list->DeleteItem(static_cast<long>(row));
            return;
        }
    }
}

void CSnippetView::ClearSnippet()
{
    // With the texts gone first, a selection event arriving while the rows are deleted finds no
    // text and fires nothing.
    m_snippets.clear();
    m_list->DeleteAllItems();
}

void CSnippetView::OnListEvent(wxListEvent&, const ExtensionPoints::SFiredPoint& point)
{
    // The row comes from the control's selection, not from the event, and is -1 when nothing is
    // selected.
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0 || static_cast<size_t>(row) >= m_snippets.size())
        return;
    // Copies: a plugin may clear the list while later ones are still to hear.
    const SSnippet chosen = m_snippets[static_cast<size_t>(row)];
    const std::string& abbreviation = chosen.abbreviation;
    const std::string& snippet = chosen.snippet;
    CFiredPoint(point).Call(abbreviation, snippet);
}

void CSnippetView::OnItemActivated(wxListEvent& event)
{
    OnListEvent(event, ExtensionPoints::kSnippetActivated);
}

void CSnippetView::OnItemSelected(wxListEvent& event)
{
    OnListEvent(event, ExtensionPoints::kSnippetSelected);
}
