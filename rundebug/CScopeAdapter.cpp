#include "rundebug/CScopeAdapter.h"

#include <wx/process.h>
#include <wx/utils.h>

#include "pluginhost/ExtensionPoint.h"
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
    if (m_process)
        m_process->Abandon();
}

bool CCScopeAdapter::Start()
{
    m_process = new CProcessExecuter(wxNewId(), m_command, true);
    m_process->SetWorkingDirectory(m_directory);
    if (m_process->Start(true) == 0)
    {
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
        m_output += out;
    }
}

void CCScopeAdapter::Terminate()
{
    m_stop = true;
    m_timer->Stop();
    if (m_process)
        m_process->Abandon();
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
        wxCriticalSectionLocker lock(m_outputLock);
        m_process->ReadAll(out, err);
        m_output += out;
    }
    m_process->Terminate();  // children the tool left behind
    if (!m_stop)
        ParseOutput(m_output, m_errors);
}

void CCScopeAdapter::ParseOutput(const wxString& output, const wxString&)
{
    if (!output.empty())
        CExtensionPoint(wxT("quillmere.cscope.output")).Call(EFireMode::CallAll, "parse", output);
}
