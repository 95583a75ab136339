#pragma once

#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>
#include <wx/timer.h>

class CProcessExecuter;
class wxProcessEvent;

// One run of the cross-reference tool: a hidden child with redirected output
// whose standard output is collected while it runs (standard error is read
// and dropped) and, when it ends, handed whole to the plugins under
// "quillmere.cscope.output" (method `parse`), unless the run was abandoned.
// The collected text is bounded (kMaxOutputChars): beyond it the output is
// read and dropped, the plugins get the whole lines within the bound, and one
// line in the Plugins Output view says the answer was cut.
//
// The owner binds the process's end to a handler of its own that calls
// ProcessEnd and deletes the adapter with its process. A run deleted before
// its end is abandoned: its group is killed and its process lets go, so that
// its end reaches nobody.
class CCScopeAdapter : public wxEvtHandler
{
public:
    // `directory` is the tool's working directory; empty: the editor's own.
    CCScopeAdapter(const wxString& command, const wxString& directory);
    ~CCScopeAdapter() override;
    CCScopeAdapter(const CCScopeAdapter&) = delete;
    CCScopeAdapter& operator=(const CCScopeAdapter&) = delete;

    // Starts the tool; false when nothing could be started.
    bool Start();
    virtual void OnTimer(wxTimerEvent& event);
    // Abandons the run: its output is never handed on.
    void Terminate();
    void ProcessEnd(wxProcessEvent& event);
    void ParseOutput(const wxString& output, const wxString& err);

    CProcessExecuter* GetProcess() const { return m_process; }

    static constexpr size_t kMaxOutputChars = 16 * 1024 * 1024;

private:
    void Collect(const wxString& out);

    bool m_stop = false;
    CProcessExecuter* m_process = nullptr;
    bool m_ended = false;
    wxTimer* m_timer;
    int m_timerId;
    wxString m_command;
    wxString m_directory;
    wxCriticalSection m_outputLock;
    wxString m_output;
    bool m_cut = false;  // output beyond the bound was dropped
    wxString m_errors;  // never filled: the tool's errors are not handed on
};
