/*
 * Fills a two-column list with rows supplied by plugins and hands an activated row back to them.
 * Each row is held twice, as widened text in the list control and as the original bytes in m_rows,
 * so a row number must mean the same in both. Appending and clearing therefore change the two
 * together, and activation reads only m_rows before firing the extension point.
 */
#include "panes/SearchResultView.h"

#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "base/RapidXMLWrapper.h"

CSearchResultView::CSearchResultView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      m_list(new wxListCtrl(this, wxNewId(), wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL,
                            wxDefaultValidator, wxT("listCtrl"))),
      m_caption(caption)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_list->AppendColumn(_("File Path"), wxLIST_FORMAT_LEFT, 600);
    m_list->AppendColumn(_("Line"), wxLIST_FORMAT_LEFT);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &CSearchResultView::OnItemActivated, this, m_list->GetId());
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 2);
}

CSearchResultView::~CSearchResultView()
{
    Unbind(wxEVT_LIST_ITEM_ACTIVATED, &CSearchResultView::OnItemActivated, this, m_list->GetId());
}

void CSearchResultView::AppendLog(const std::string& path, const std::string& line)
{
    // Inserting at the current item count puts the row last, matching the emplace_back() below.
    const long row = m_list->InsertItem(m_list->GetItemCount(), RapidXMLWrapper::widen(path.data(), path.size()));
    m_list->SetItem(row, 1, RapidXMLWrapper::widen(line.data(), line.size()));
    m_rows.emplace_back(path, line);
}

void CSearchResultView::ClearLog()
{
    m_list->DeleteAllItems();
    m_rows.clear();
}

// Both texts come from the activated row, copied: a plugin may clear or
// refill the view from its handler.
void CSearchResultView::OnItemActivated(wxListEvent& event)
{
    const long row = event.GetIndex();
    // With three rows stored only 0 to 2 pass; -1 or 3 fires nothing.
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
        return;
    const std::pair<std::string, std::string> texts = m_rows[static_cast<size_t>(row)];
    CFiredPoint(ExtensionPoints::kSearchResultActivated).Call(texts.first, texts.second);
}
