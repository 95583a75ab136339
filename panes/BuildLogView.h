#pragma once

#include <string>

#include "editor/wxScintilla.h"
#include "panes/LogAppender.h"

namespace ExtensionPoints
{
struct SFiredPoint;
}

// The Build Log page of the Output pane. The build queue points its command
// adapters here: each command output event (start text, one output or error
// line, exit text) is appended as it comes and then handed to the plugins
// at the point of its kind, method "onnotify" with the event's text. The log
// follows new lines only when a command ends.
class CBuildLogView : public wxScintilla
{
public:
    CBuildLogView(wxWindow* parent, const wxString& caption, wxWindowID id = wxID_ANY);

    const wxString& GetCaption() const { return m_caption; }
    // Appends the text unchanged (no line feed added) and shows the end. The
    // int is not used.
    void AppendLog(const std::string& text, int);
    void ClearLog();

    // Calls "onnotify" of every extension under the point with the text; the
    // first Lua error is logged and skips the rest.
    void PluginsNotify(const ExtensionPoints::SFiredPoint& point, const wxString& text);

    virtual void OnBuildingStarted(wxCommandEvent& event);
    virtual void OnBuildingOutput(wxCommandEvent& event);
    virtual void OnBuildingError(wxCommandEvent& event);
    virtual void OnBuildingEnded(wxCommandEvent& event);

private:
    void ShowAndNotify(const wxCommandEvent& event, const ExtensionPoints::SFiredPoint& point, bool scrollToEnd);

    wxString m_caption;
    CLogAppender m_appender;

    wxDECLARE_EVENT_TABLE();
};
