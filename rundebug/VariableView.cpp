#include "rundebug/VariableView.h"

#include <wx/intl.h>

CVariableView::CVariableView(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL)
{
    AppendColumn(_("Name"), wxLIST_FORMAT_LEFT, 300);
}
