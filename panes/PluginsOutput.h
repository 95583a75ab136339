#pragma once

#include <string>
#include <wx/string.h>

// The program-wide log for plugin messages and Lua errors.
class CPluginsOutput
{
public:
    // Appends the text (local code page) and a line feed.
    void AppendLog(const std::string& text, int);
    void ClearLog();
    wxString GetLogText() const { return m_text; }

private:
    wxString m_text;
};
