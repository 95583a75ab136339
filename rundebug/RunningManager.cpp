/*
 * Starts child processes for the plugins and follows each to its end. StartRun has Supersede move
 * the adapter of a running program to m_ending, then makes a new adapter the current one.
 * OnProcessEnd later finds the adapter by the uid in the end event, lets it finish and deletes it.
 * The manager owns its adapters, and m_running changes together with m_current.
 */
#include "rundebug/RunningManager.h"

#include <algorithm>
#include <wx/process.h>

#include "platform/LuaText.h"
#include "pluginhost/ExtensionPoints.h"
#include "pluginhost/FiredPoint.h"
#include "rundebug/CommandAdapter.h"
#include "rundebug/DebugRunLogView.h"
#include "rundebug/DebuggingManager.h"
#include "rundebug/ProcessExecuter.h"
#include "rundebug/RunDebugViews.h"
#include "base/ProgramObjects.h"
#include "base/QuillmereConstants.h"
#include "base/TestHooks.h"

namespace
{
// Where the adapters send their events.
wxEvtHandler* DebugRunLogView()
{
    // A hook set in TestHooks() takes the place of the log view, and the panes are not asked at
    // all.
    if (STestHooks::OutputTarget hooked = TestHooks().runOutputTarget)
        return hooked();
    return CRunDebugViews::RunLog();
}

bool DebuggingManagerIsDebugging()
{
    if (STestHooks::DebuggingProbe hooked = TestHooks().debuggingProbe)
        return hooked();
    return CDebuggingManager::QueryInstance()->IsDebugging();
}
}

CRunningManager* CRunningManager::QueryInstance()
{
    return &CProgramObjects::Get<CRunningManager>(EProgramObject::RunningManager, [] { return new CRunningManager; });
}

void CRunningManager::DeleteInstance()
{
    CProgramObjects::Reset(EProgramObject::RunningManager);
}

CRunningManager::~CRunningManager()
{
    // Supersede clears m_current as it moves the adapter to m_ending, so the two never share one
    // here and none is released twice.
    std::vector<CCommandAdapter*> adapters = m_ending;
    if (m_current)
        adapters.push_back(m_current);
    for (CCommandAdapter* adapter : adapters)
        Release(adapter);
}

void CRunningManager::Run(const std::string& command)
{
    StartRun(command, wxString(), true, true);
}

void CRunningManager::CustomRun(const std::string& command, bool hide, bool redirect)
{
    StartRun(command, wxString(), hide, redirect);
}

void CRunningManager::ExternalToolRun(const std::string& command, const std::string& directory, bool showOutput,
                                      bool, bool)
{
    StartRun(command, CLuaText::PathToWx(directory), showOutput, showOutput);
}

void CRunningManager::StartRun(const std::string& command, const wxString& directory, bool hide, bool redirect)
{
    // The old adapter has to be moved aside before m_current is overwritten; otherwise it would be
    // lost and its end event would match nothing.
    Supersede();
    m_running = true;
    auto* adapter = new CCommandAdapter(DebugRunLogView(), CLuaText::ToWx(command), directory);
    m_current = adapter;
    adapter->Execute(hide, redirect);
    if (CProcessExecuter* process = adapter->GetProcess())
    {
        // Bound under this process's own uid, so that the ends of several processes can be told
        // apart. OnProcessEnd or Release undoes it with the same arguments.
        process->Bind(wxEVT_END_PROCESS, &CRunningManager::OnProcessEnd, this, process->GetUid());
        return;
    }
    // Nothing started; its ENDED has been sent.
    if (m_current == adapter)
    {
        m_current = nullptr;
        m_running = false;
    }
    delete adapter;
}

void CRunningManager::Supersede()
{
    if (!m_current)
        return;
    m_current->Stop();
    // The adapter is kept after Stop because its end event comes later. When B is requested while
    // A runs, m_ending receives A and StartRun then makes B current.
    m_ending.push_back(m_current);
    m_current = nullptr;
    m_running = false;
}

void CRunningManager::OnProcessEnd(wxProcessEvent& event)
{
    CCommandAdapter* ended = nullptr;
    const bool current = m_current && m_current->GetProcess()->GetUid() == event.GetId();
    if (current)
    {
        ended = m_current;
        // Cleared before ProcessEnd is called, so that a run started from there would not
        // supersede the program that has just ended.
        m_current = nullptr;
        m_running = false;
    }
    else
    {
        const auto position = std::find_if(m_ending.begin(), m_ending.end(), [&event](CCommandAdapter* adapter) {
            return adapter->GetProcess()->GetUid() == event.GetId();
        });
        if (position == m_ending.end())
            return;
        ended = *position;
        m_ending.erase(position);
    }

    CProcessExecuter* process = ended->GetProcess();
    process->Unbind(wxEVT_END_PROCESS, &CRunningManager::OnProcessEnd, this, process->GetUid());
    ended->ProcessEnd(event);
    ended->Terminate();
    delete ended;
    // Uses the flag taken at the top, as m_current is already null. If B has replaced A, A's late
    // end tells the plugins nothing and leaves B current.
    if (current && DebuggingManagerIsDebugging())
        NotifyDebuggingEnded();
}

// Abandons an adapter whose end has not been handled.
void CRunningManager::Release(CCommandAdapter* adapter)
{
    if (CProcessExecuter* process = adapter->GetProcess())
        process->Unbind(wxEVT_END_PROCESS, &CRunningManager::OnProcessEnd, this, process->GetUid());
    delete adapter;
}

// The response result that tells the debugger plugins their session is over
// is the one they know from the scripting module.
void CRunningManager::NotifyDebuggingEnded()
{
    CFiredPoint(ExtensionPoints::kDebugResponse).Call(static_cast<double>(qmc::RR_EXIT), 0, 0.0, std::string());
}
