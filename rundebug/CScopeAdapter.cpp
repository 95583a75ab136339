/*
 * Runs a child process and gathers its standard output for the plugins. A timer drains the pipes
 * while the child runs, ProcessEnd reads the rest, and both pass through Collect, which enforces
 * the size bound. ParseOutput then fires the extension point once with the whole text, unless the
 * run was abandoned.
 */
#include "rundebug/CScopeAdapter.h"

#include <string>
#include <wx/process.h>
#include <wx/utils.h>

#include "platform/LuaText.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "pluginhost/LuaErrorLog.h"
#include "rundebug/ProcessExecuter.h"

namespace
{
const int kPollInterval = 10;
}

CCScopeAdapter::CCScopeAdapter(const wxString& command, const wxString& directory)
    : m_timerId(wxNewId()), m_command(command), m_directory(directory)
{
    m_timer = new wxTimer(this, m_timerId);
    Bind(wxEVT_TIMER, &CCScopeAdapter::OnTimer, this, m_timerId);
}

CCScopeAdapter::~CCScopeAdapter()
{
    Unbind(wxEVT_TIMER, &CCScopeAdapter::OnTimer, this, m_timerId);
    delete m_timer;
    // m_process is still set here after a normal end as well as for a run deleted early; Terminate
    // has already cleared it otherwise.
    if (m_process)
        m_process->Abandon();
}

bool CCScopeAdapter::Start()
{
    m_process = new CProcessExecuter(wxNewId(), m_command, true);
    m_process->SetWorkingDirectory(m_directory);
    // The plugins read file names from the answer.
    m_process->KeepOutputBytes();
    if (m_process->Start(true) == 0)
    {
        // A process that never started is deleted here, and the null pointer keeps the destructor
        // from abandoning it.
        delete m_process;
        m_process = nullptr;
        return false;
    }
    m_stop = false;
    m_timer->Start(kPollInterval);
    return true;
}

void CCScopeAdapter::OnTimer(wxTimerEvent&)
{
    if (!m_process || m_ended)
        return;
    wxString out;
    wxString err;
    if (m_process->HasInput(out, err))
    {
        wxCriticalSectionLocker lock(m_outputLock);
        Collect(out);
    }
}

// A tool run over a huge tree, or one that never stops printing, would fill
// memory, and the whole text is copied again into Lua. Plugins read the
// answer line by line, so it is cut after the last whole line.
void CCScopeAdapter::Collect(const wxString& out)
{
    if (m_cut)
        return;
    // m_output never exceeds the bound, so the subtraction below cannot wrap. With 16777210
    // characters held and 10 arriving, 6 are taken, and then the text is cut back to its last line
    // break.
    if (m_output.size() + out.size() <= kMaxOutputChars)
    {
        m_output += out;
        return;
    }
    m_output += out.substr(0, kMaxOutputChars - m_output.size());
    const size_t lineEnd = m_output.find_last_of(wxT('\n'));
    // Without any line break the whole text goes, as not even one line is complete.
    m_output.erase(lineEnd == wxString::npos ? 0 : lineEnd + 1);
    m_cut = true;
}

void CCScopeAdapter::Terminate()
{
    m_stop = true;
    m_timer->Stop();
    if (m_process)
        m_process->Abandon();
    // Cleared so that neither the destructor nor a late ProcessEnd uses the process again.
    m_process = nullptr;
}

void CCScopeAdapter::ProcessEnd(wxProcessEvent&)
{
    m_timer->Stop();
    if (!m_process)
        return;
    m_ended = true;
    wxString out;
    wxString err;
    {
        // The lock covers only the collecting and is released before the plugins are called.
        wxCriticalSectionLocker lock(m_outputLock);
        m_process->ReadAll(out, err);
        Collect(out);
    }
    m_process->Terminate();  // children the tool left behind
    if (m_stop)
        return;
    if (m_cut)
        CLuaErrorLog::Write("cscope: the output of \"" + CLuaText::ToLua(m_command) +
                            "\" passed " + std::to_string(kMaxOutputChars) +
                            " characters; the plugins got only its lines within that bound.");
    ParseOutput(m_output, m_errors);
}

void CCScopeAdapter::ParseOutput(const wxString& output, const wxString&)
{
    const auto& point = ExtensionPoints::kCScopeOutput;
    // A run that printed nothing fires no call.
    if (!output.empty())
        CFiredPoint(point).Call(output);
}
