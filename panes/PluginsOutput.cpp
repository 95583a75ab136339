#include "panes/PluginsOutput.h"

CPluginsOutput::CPluginsOutput(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxScintilla(parent, id, wxDefaultPosition, wxDefaultSize, 0, wxT("SCIwindow")), m_caption(caption),
      m_appender(*this)
{
}

void CPluginsOutput::AppendLog(const std::string& text, int)
{
    m_appender.Append(text, "\n");
}

void CPluginsOutput::ClearLog()
{
    ClearAll();
}
