#include "workspace/SymbolView.h"

#include <wx/intl.h>

CSymbolView::CSymbolView(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL)
{
    AppendColumn(_("Symbol"), wxLIST_FORMAT_LEFT, 200);
}
