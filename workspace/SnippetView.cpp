#include "workspace/SnippetView.h"

#include <wx/intl.h>

CSnippetView::CSnippetView(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL)
{
    AppendColumn(_("Abbreviation"), wxLIST_FORMAT_LEFT, 200);
}
