#pragma once

#include <vector>
#include <wx/process.h>
#include <wx/string.h>

#include "rundebug/OutputLineSplitter.h"

// One command line run as a child process: started asynchronously as the
// leader of its own process group (so that a stop reaches the children it
// starts), its standard output and error read as whole lines of text, and
// killed with its group.
//
// When the child ends, wxEVT_END_PROCESS is queued to this object and reaches
// the handlers bound to it from the event loop, never inside Start (the
// toolkit may see a quick child's end while starting it). The owner holds the
// object and binds its handler right after Start; it deletes the object once
// the end is handled (from the handler, which takes the event, is fine). An
// owner that goes while the child runs unbinds its handler and calls Abandon
// instead: the child's group is killed and the object deletes itself when
// the toolkit has reaped the child.
class CProcessExecuter : public wxProcess
{
public:
    CProcessExecuter(int id, const wxString& command, bool redirect);

    // The child's working directory; empty: the editor's own. The editor's
    // directory never changes for a child.
    void SetWorkingDirectory(const wxString& directory) { m_directory = directory; }

    // Output that goes to plugins: decoded as Lua text, so that they get back
    // the bytes the child wrote (COutputLineSplitter::KeepBytes).
    void KeepOutputBytes()
    {
        m_outLines.KeepBytes();
        m_errLines.KeepBytes();
    }

    // Starts the child; returns its process id, or 0 when nothing could be
    // started (GetStartProblem then says why).
    long Start(bool hide);
    const wxString& GetStartProblem() const { return m_startProblem; }

    // Sends SIGKILL to the child's process group, once per call, and returns
    // at once; a group that is gone is no error.
    void Terminate();
    // Kills the group unless the child has ended and lets the object go (see
    // above); the caller no longer uses it.
    void Abandon();

    // Appends the whole lines of what the pipes hold now, standard output
    // first, reading at most one buffer (64 KiB) from each. True when
    // anything was read.
    bool HasInput(wxString& out, wxString& err);
    // After the end: reads what is left in the pipes and gives the last lines
    // even without their line feed.
    bool ReadAll(wxString& out, wxString& err);

    bool GetRedirect() const { return m_wantsRedirect; }
    int GetUid() const { return m_id; }

protected:
    void OnTerminate(int pid, int status) override;

private:
    bool ReadStream(wxInputStream* stream, COutputLineSplitter& lines, wxString& text, size_t byteLimit);

    bool m_wantsRedirect;
    bool m_exited = false;
    bool m_abandoned = false;
    wxString m_command;
    wxString m_directory;
    wxString m_startProblem;
    COutputLineSplitter m_outLines;
    COutputLineSplitter m_errLines;
    std::vector<char> m_buffer;
};
