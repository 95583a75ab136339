#pragma once

#include <string>
#include "editor/wxScintilla.h"

// The build log page of the Output pane. For now a plain log; the build
// queue's output events and their plugin notifications come with it later.
class CBuildLogView : public wxScintilla
{
public:
    CBuildLogView(wxWindow* parent, const wxString& caption, wxWindowID id = wxID_ANY);

    const wxString& GetCaption() const { return m_caption; }
    // Appends the text unchanged (no line feed added) and shows the end.
    void AppendLog(const std::string& text, int);
    void ClearLog();

private:
    wxString m_caption;
};
