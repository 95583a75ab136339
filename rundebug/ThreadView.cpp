#include "rundebug/ThreadView.h"

#include <wx/intl.h>

CThreadView::CThreadView(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL)
{
    AppendColumn(_("Thread"), wxLIST_FORMAT_LEFT, 300);
}
