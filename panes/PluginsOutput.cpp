#include "panes/PluginsOutput.h"

void CPluginsOutput::AppendLog(const std::string& text, int)
{
    m_text += wxString(text.c_str(), wxConvLocal) + wxT("\n");
}

void CPluginsOutput::ClearLog()
{
    m_text.clear();
}
