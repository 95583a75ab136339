#include "panes/BuildLogView.h"

CBuildLogView::CBuildLogView(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxScintilla(parent, id, wxDefaultPosition, wxDefaultSize, 0, wxT("SCIwindow")), m_caption(caption)
{
}

void CBuildLogView::AppendLog(const std::string& text, int)
{
    AppendText(wxString(text.c_str(), wxConvLocal));
    DocumentEnd();
}

void CBuildLogView::ClearLog()
{
    ClearAll();
}
