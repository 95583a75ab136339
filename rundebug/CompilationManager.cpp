/*
 * Commands wait in a queue of owned adapters, and the front one runs until its process ends.
 * Compile adds to the queue, StartFront launches the front adapter and binds OnProcessEnd to its
 * process, and OnProcessEnd removes that adapter and calls StartFront again. The methods that use
 * the queue hold one lock, which is recursive, so a notification may call back in on the same
 * thread.
 */
#include "rundebug/CompilationManager.h"

#include <algorithm>
#include <wx/process.h>

#include "panes/BuildLogView.h"
#include "platform/LuaText.h"
#include "rundebug/CommandAdapter.h"
#include "rundebug/ProcessExecuter.h"
#include "rundebug/RunDebugViews.h"
#include "base/ProgramObjects.h"
#include "base/TestHooks.h"

namespace
{
// Where the adapters send their events.
wxEvtHandler* BuildLogView()
{
    if (STestHooks::OutputTarget hooked = TestHooks().buildOutputTarget)
        return hooked();
    return CRunDebugViews::BuildLog();
}
}

CCompilationManager* CCompilationManager::QueryInstance()
{
    return &CProgramObjects::Get<CCompilationManager>(EProgramObject::CompilationManager,
                                                      [] { return new CCompilationManager; });
}

void CCompilationManager::DeleteInstance()
{
    CProgramObjects::Reset(EProgramObject::CompilationManager);
}

CCompilationManager::~CCompilationManager()
{
    // The end handler is unbound before its adapter goes, so a late process end cannot call into a
    // destroyed manager.
    for (CCommandAdapter* adapter : m_queue)
    {
        if (CProcessExecuter* process = adapter->GetProcess())
            process->Unbind(wxEVT_END_PROCESS, &CCompilationManager::OnProcessEnd, this, process->GetUid());
        delete adapter;
    }
}

void CCompilationManager::Compile(const std::string& command)
{
    wxCriticalSectionLocker lock(m_lock);
    m_queue.push_back(new CCommandAdapter(BuildLogView(), CLuaText::ToWx(command)));
    // A size of 1 means nothing ran or waited before. With more entries, the new command is
    // reached later by StartFront.
    if (m_queue.size() == 1)
        StartFront();
}

bool CCompilationManager::IsBusy()
{
    wxCriticalSectionLocker lock(m_lock);
    return !m_queue.empty();
}

void CCompilationManager::Stop()
{
    wxCriticalSectionLocker lock(m_lock);
    CCommandAdapter* running = nullptr;
    for (CCommandAdapter* adapter : m_queue)
    {
        // Only the started adapter survives; waiting ones are deleted here and their stale
        // pointers cleared below.
        if (adapter->HasStarted() && !running)
            running = adapter;
        else
            delete adapter;
    }
    m_queue.clear();
    if (running)
    {
        // The running adapter goes back so that OnProcessEnd can still find it by id; until then
        // IsBusy stays true.
        m_queue.push_back(running);
        running->Stop();
    }
}

void CCompilationManager::OnProcessEnd(wxProcessEvent& event)
{
    wxCriticalSectionLocker lock(m_lock);
    CCommandAdapter* ended = FindRunning(event.GetId());
    if (!ended)
        return;
    // The entry leaves the queue before ENDED goes out. If it was the last, a Compile made from
    // that notification sees size 1 and starts at once, and the StartFront below then finds it
    // started and does nothing.
    m_queue.erase(std::find(m_queue.begin(), m_queue.end(), ended));

    CProcessExecuter* process = ended->GetProcess();
    process->Unbind(wxEVT_END_PROCESS, &CCompilationManager::OnProcessEnd, this, process->GetUid());
    ended->ProcessEnd(event);
    ended->Terminate();
    delete ended;
    StartFront();
}

void CCompilationManager::StartFront()
{
    while (!m_queue.empty() && !m_queue.front()->HasStarted())
    {
        CCommandAdapter* adapter = m_queue.front();
        adapter->Execute(true, true);
        if (CProcessExecuter* process = adapter->GetProcess())
        {
            process->Bind(wxEVT_END_PROCESS, &CCompilationManager::OnProcessEnd, this, process->GetUid());
            return;
        }
        // Its ENDED has been sent; a Stop from that notification may have
        // emptied the queue already.
        const auto position = std::find(m_queue.begin(), m_queue.end(), adapter);
        if (position != m_queue.end())
        {
            m_queue.erase(position);
            delete adapter;
        }
    }
}

CCommandAdapter* CCompilationManager::FindRunning(int processId) const
{
    // Adapters without a process are still waiting and are passed over.
    for (CCommandAdapter* adapter : m_queue)
        if (adapter->GetProcess() && adapter->GetProcess()->GetUid() == processId)
            return adapter;
    return nullptr;
}
