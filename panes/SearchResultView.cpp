#include "panes/SearchResultView.h"

#include <wx/intl.h>

CSearchResultView::CSearchResultView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL), m_caption(caption)
{
    AppendColumn(_("File"), wxLIST_FORMAT_LEFT, 400);
    AppendColumn(_("Line"), wxLIST_FORMAT_LEFT, 600);
}

void CSearchResultView::AppendLog(const std::string& path, const std::string& line)
{
    const long row = InsertItem(GetItemCount(), wxString(path.c_str(), wxConvLocal));
    SetItem(row, 1, wxString(line.c_str(), wxConvLocal));
}

void CSearchResultView::ClearLog()
{
    DeleteAllItems();
}
