#pragma once

#include <string>
#include <wx/stc/stc.h>

// The Debug & Run log: output of programs started for running and debugging.
class CDebugRunLogView : public wxStyledTextCtrl
{
public:
    explicit CDebugRunLogView(wxWindow* parent);
    void AppendLog(const std::string& text, int);
    void ClearLog();
};
