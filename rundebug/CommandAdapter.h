#pragma once

#include <wx/event.h>
#include <wx/string.h>
#include <wx/timer.h>

class CProcessExecuter;
class wxProcessEvent;

// Runs one command line once for an output view (the target) and reports it
// there with the command output events (CommandOutputEvents.h): STARTED, one
// event per line of the child's standard output or error, ENDED with the exit
// code. Every event reaches the target synchronously; with no target nothing
// is sent.
//
// The owner creates the adapter, calls Execute and, when GetProcess is then
// not null, binds wxEVT_END_PROCESS of that process to a handler of its own,
// which calls ProcessEnd, unbinds, calls Terminate (children the command left
// behind) and deletes the adapter with its process. An adapter deleted before
// its child's end was handled kills the child's group and abandons the
// process; its owner unbinds its handler first.
//
// A start that fails (blank command, program not found, working directory
// missing) sends STARTED, one error line "Cannot run '<program>': <reason>"
// and ENDED with -1, all inside Execute, and leaves no process.
class CCommandAdapter : public wxEvtHandler
{
public:
    // `directory` is the child's working directory; empty: the editor's own.
    CCommandAdapter(wxEvtHandler* target, const wxString& command, const wxString& directory = wxString());
    ~CCommandAdapter() override;
    CCommandAdapter(const CCommandAdapter&) = delete;
    CCommandAdapter& operator=(const CCommandAdapter&) = delete;

    virtual void OnTimer(wxTimerEvent& event);
    // Sends the lines the child has written since the last poll.
    virtual void PrintOutput();
    // Sends each non-empty line of out, then of err, with "\n" after it.
    virtual void DoPrintOutput(const wxString& out, const wxString& err);
    // Starts the command: hidden or shown (no difference here), its output
    // polled every 10 ms when redirected, else only STARTED and ENDED.
    virtual void Execute(bool hide, bool redirect);

    // Handles the child's end: sends what is left of its output (unless a
    // stop was requested) and ENDED with the exit code.
    void ProcessEnd(wxProcessEvent& event);
    // Kills the child's group; output not yet sent is dropped.
    void Stop();
    // Kills the child's group, as after the end for children left behind.
    void Terminate();

    void AppendLine(const wxString& text, bool error);
    void SendStartMsg();
    void SendEndMsg(int code);

    bool IsBusy() const { return m_busy; }
    // Execute has been called (whether or not the start succeeded).
    bool HasStarted() const { return m_started; }
    CProcessExecuter* GetProcess() const { return m_process; }

private:
    void Send(const wxEventType& type, const wxString& text);

    CProcessExecuter* m_process = nullptr;
    wxEvtHandler* m_target;
    wxTimer* m_timer;
    bool m_busy = false;
    bool m_stopRequested = false;
    bool m_started = false;
    bool m_ended = false;
    bool m_pollingFast = false;  // the child is flooding its pipes
    wxString m_command;
    wxString m_directory;

    wxDECLARE_EVENT_TABLE();
};
