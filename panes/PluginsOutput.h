#pragma once

#include <string>

#include "editor/wxScintilla.h"
#include "panes/LogAppender.h"

// The program-wide log for plugin messages and Lua errors: an editing control
// to which the program only appends. Safe to append to from any error path
// on the UI thread while the Output pane exists.
class CPluginsOutput : public wxScintilla
{
public:
    CPluginsOutput(wxWindow* parent, const wxString& caption, wxWindowID id = wxID_ANY);

    const wxString& GetCaption() const { return m_caption; }

    // Appends the text (local code page) and a line feed, and shows the end.
    // The int is not used; program callers pass 0.
    void AppendLog(const std::string& text, int);
    void ClearLog();
    wxString GetLogText() const { return GetText(); }

private:
    wxString m_caption;
    CLogAppender m_appender;
};
