#pragma once

#include <string>

#include "editor/wxScintilla.h"

// The Debug & Run page: the text log of the program run or debugged. The
// program runner sends it the command output events; plugins write to it and
// clear it. An ordinary editing control with the control's defaults; it calls
// no plugins.
class CDebugRunLogView : public wxScintilla
{
public:
    CDebugRunLogView(wxWindow* parent, const wxString& caption, wxWindowID id = wxID_ANY);

    const wxString& GetCaption() const { return m_caption; }

    virtual void OnStarted(wxCommandEvent& event);
    virtual void OnOutput(wxCommandEvent& event);
    virtual void OnError(wxCommandEvent& event);
    virtual void OnEnded(wxCommandEvent& event);

    // Appends the text as it is (no line end added); the int is not used.
    void AppendLog(const std::string& text, int);
    void ClearLog();

private:
    // Appends at the end of the document and follows it with the caret.
    void Append(const wxString& text);

    wxString m_caption;

    wxDECLARE_EVENT_TABLE();
};
