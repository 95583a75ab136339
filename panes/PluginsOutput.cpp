#include "panes/PluginsOutput.h"

CPluginsOutput::CPluginsOutput(wxWindow* parent, const wxString& caption, wxWindowID id)
    : wxScintilla(parent, id, wxDefaultPosition, wxDefaultSize, 0, wxT("SCIwindow")), m_caption(caption),
      m_appender(*this)
{
    // A line names files by their whole paths, often wider than the pane:
    // wrapped, a name is read whole without scrolling sideways (a word
    // wider than the view is broken where the view ends).
    SetWrapMode(wxSTC_WRAP_WORD);
}

void CPluginsOutput::AppendLog(const std::string& text, int)
{
    m_appender.Append(text, "\n");
}

void CPluginsOutput::ClearLog()
{
    ClearAll();
}
