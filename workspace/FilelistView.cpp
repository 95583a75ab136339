#include "workspace/FilelistView.h"

#include <wx/intl.h>

CFilelistView::CFilelistView(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL)
{
    AppendColumn(_("File"), wxLIST_FORMAT_LEFT, 200);
}
