#include "workspace/PropertyView.h"

#include <wx/intl.h>

CPropertyView::CPropertyView(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL)
{
    AppendColumn(_("Property"), wxLIST_FORMAT_LEFT, 200);
}
