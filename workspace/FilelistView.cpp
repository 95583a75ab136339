#include "workspace/FilelistView.h"

#include <wx/intl.h>

CFilelistView::CFilelistView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL),
      m_caption(caption)
{
    AppendColumn(_("File"), wxLIST_FORMAT_LEFT, 200);
}
