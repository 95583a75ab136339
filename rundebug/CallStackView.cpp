#include "rundebug/CallStackView.h"

#include <wx/intl.h>

CCallStackView::CCallStackView(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL)
{
    AppendColumn(_("Function"), wxLIST_FORMAT_LEFT, 300);
}
