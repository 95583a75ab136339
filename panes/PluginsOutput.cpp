#include "panes/PluginsOutput.h"

CPluginsOutput::CPluginsOutput(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxScintilla(parent, id, wxDefaultPosition, wxDefaultSize, 0, wxT("SCIwindow")), m_caption(caption)
{
}

void CPluginsOutput::AppendLog(const std::string& text, int)
{
    AppendText(wxString(text.c_str(), wxConvLocal) + wxT("\n"));
    DocumentEnd();
}

void CPluginsOutput::ClearLog()
{
    ClearAll();
}
