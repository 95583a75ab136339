/*
 * Runs a child process and turns its output into events for the target. Execute announces the
 * start, launches the child and starts the timer; each tick calls PrintOutput, which reads in a
 * loop and lets DoPrintOutput split the text into lines. ProcessEnd sends the remainder and the
 * exit code. Because events are handled synchronously, the target may call Stop in the middle of
 * any of these steps, so the flags are checked again after sending.
 */
#include "rundebug/CommandAdapter.h"

#include <chrono>
#include <wx/intl.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "rundebug/CommandLine.h"
#include "panes/CommandOutputEvents.h"
#include "rundebug/ProcessExecuter.h"

namespace
{
const int kPollInterval = 10;
const int kFastPollInterval = 1;
// A poll goes on reading while the child keeps writing, up to this much of
// the UI thread at a time.
const std::chrono::milliseconds kTickBudget(8);
}

// The timer id is defined here, above the table that uses it: the table
// copies the id when it is initialised, which in one source file follows the
// order of definition.
const int BuildingTimerID = wxNewId();

wxBEGIN_EVENT_TABLE(CCommandAdapter, wxEvtHandler)
    EVT_TIMER(BuildingTimerID, CCommandAdapter::OnTimer)
wxEND_EVENT_TABLE()

CCommandAdapter::CCommandAdapter(wxEvtHandler* target, const wxString& command, const wxString& directory)
    : m_target(target), m_timer(new wxTimer(this, BuildingTimerID)), m_command(command), m_directory(directory)
{
}

CCommandAdapter::~CCommandAdapter()
{
    delete m_timer;
    if (m_process)
        m_process->Abandon();
}

void CCommandAdapter::OnTimer(wxTimerEvent&)
{
    if (!m_stopRequested)
        PrintOutput();
}

void CCommandAdapter::PrintOutput()
{
    // Without redirection there are no pipes to read, and after the end ProcessEnd has already
    // taken the rest.
    if (!m_process || m_ended || m_stopRequested || !m_process->GetRedirect())
        return;
    const auto deadline = std::chrono::steady_clock::now() + kTickBudget;
    bool more = false;
    wxString out;
    wxString err;
    for (;;)
    {
        out.clear();
        err.clear();
        if (!m_process->HasInput(out, err))
            break;
        DoPrintOutput(out, err);
        // A handler of the lines just sent may have stopped or ended the run, so the process must
        // not be read again.
        if (m_ended || m_stopRequested)
            return;
        // The deadline is tested after a read, so each poll makes some progress even when sending
        // is slow.
        if (std::chrono::steady_clock::now() >= deadline)
        {
            more = true;
            break;
        }
    }
    // While the child floods its pipes the next poll comes as soon as the
    // events that came meanwhile have been handled, not a whole tick later.
    if (more != m_pollingFast)
    {
        // The timer is restarted only when the pace changes; otherwise it just keeps its interval.
        m_pollingFast = more;
        m_timer->Start(more ? kFastPollInterval : kPollInterval);
    }
}

void CCommandAdapter::DoPrintOutput(const wxString& out, const wxString& err)
{
    const wxEventType types[] = {wxEVT_QM_CMD_ADDLINE, wxEVT_QM_CMD_ADDERRLINE};
    const wxString* texts[] = {&out, &err};
    // All of out is sent before err, so the order in which the child mixed the two streams is not
    // kept.
    for (int stream = 0; stream < 2; ++stream)
    {
        const wxString& text = *texts[stream];
        size_t begin = 0;
        while (begin < text.length())
        {
            // "a\n\nb" is sent as "a\n" and "b\n": the empty line has end equal to begin and is
            // skipped, and the unterminated tail gets a line break of its own.
            size_t end = text.find(wxT('\n'), begin);
            if (end == wxString::npos)
                end = text.length();
            if (end == text.length())
                Send(types[stream], text.substr(begin) + wxT('\n'));
            else if (end > begin)
                Send(types[stream], text.substr(begin, end + 1 - begin));
            begin = end + 1;
        }
    }
}

void CCommandAdapter::Execute(bool hide, bool redirect)
{
    m_busy = true;
    m_started = true;
    // Sent before the process exists, so a Stop from its handler can only set the flag, which is
    // tested after the start.
    SendStartMsg();

    m_process = new CProcessExecuter(wxNewId(), m_command, redirect);
    m_process->SetWorkingDirectory(m_directory);
    if (m_process->Start(hide) == 0)
    {
        // The reason is copied out before the process that holds it is deleted.
        const wxString problem = m_process->GetStartProblem();
        delete m_process;
        m_process = nullptr;
        // Cleared before the messages go out, so a target that asks IsBusy on ENDED hears false.
        m_busy = false;
        AppendLine(wxString::Format(_("Cannot run '%s': %s"), CCommandLine(m_command).GetProgram(), problem) +
                       wxT('\n'),
                   true);
        SendEndMsg(-1);
        return;
    }
    if (m_stopRequested)
        m_process->Terminate();  // a stop asked for while STARTED was being shown
    else if (redirect)
        m_timer->Start(kPollInterval);
}

void CCommandAdapter::ProcessEnd(wxProcessEvent& event)
{
    // The remainder must be read before m_ended is set and ENDED is sent, so that no line follows
    // the exit code.
    if (!m_stopRequested && m_process && m_process->GetRedirect())
    {
        wxString out;
        wxString err;
        m_process->ReadAll(out, err);
        DoPrintOutput(out, err);
    }
    m_timer->Stop();
    m_ended = true;
    m_busy = false;
    m_stopRequested = false;
    SendEndMsg(event.GetExitCode());
}

void CCommandAdapter::Stop()
{
    if (m_stopRequested)
        return;
    // Set before the kill, so that ProcessEnd drops the remaining output; ENDED is still sent from
    // there.
    m_stopRequested = true;
    m_timer->Stop();
    if (m_process && !m_ended)
        m_process->Terminate();
}

void CCommandAdapter::Terminate()
{
    if (m_process)
        m_process->Terminate();
}

void CCommandAdapter::AppendLine(const wxString& text, bool error)
{
    Send(error ? wxEVT_QM_CMD_ADDERRLINE : wxEVT_QM_CMD_ADDLINE, text);
}

void CCommandAdapter::SendStartMsg()
{
    // An empty directory means the child inherits the editor's own, so that one is shown.
    const wxString directory = m_directory.empty() ? wxGetCwd() : m_directory;
    Send(wxEVT_QM_CMD_STARTED, _("Current working directory: ") + directory + wxT("\n") + _("Running program: ") +
                                   m_command + wxT("\n"));
}

void CCommandAdapter::SendEndMsg(int code)
{
    Send(wxEVT_QM_CMD_ENDED, _("Program exited with return code: ") + wxString::Format(wxT("%d"), code) + wxT("\n"));
}

void CCommandAdapter::Send(const wxEventType& type, const wxString& text)
{
    if (!m_target)
        return;
    wxCommandEvent event(type, 0);
    event.SetEventObject(this);
    event.SetString(text);
    m_target->ProcessEvent(event);
}
