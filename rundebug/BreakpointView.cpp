#include "rundebug/BreakpointView.h"

#include <wx/intl.h>

CBreakpointView::CBreakpointView(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL)
{
    AppendColumn(_("Breakpoint"), wxLIST_FORMAT_LEFT, 300);
}
