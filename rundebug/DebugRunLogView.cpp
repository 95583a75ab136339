#include "rundebug/DebugRunLogView.h"

CDebugRunLogView::CDebugRunLogView(wxWindow* parent)
    : wxStyledTextCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxT("SCIwindow"))
{
}

void CDebugRunLogView::AppendLog(const std::string& text, int)
{
    AppendText(wxString(text.c_str(), wxConvLocal));
    DocumentEnd();
}

void CDebugRunLogView::ClearLog()
{
    ClearAll();
}
