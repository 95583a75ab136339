/*
 * Keeps at most one run going when used through Execute, which stops the current run before
 * queueing the next. A run leaves the queue in one of two ways: OnProcessEnd lets it deliver its
 * output, or Abandon silences it. Either way the end handler is unbound first and the adapter
 * deleted last.
 */
#include "rundebug/CScopeManager.h"

#include <wx/process.h>

#include "platform/LuaText.h"
#include "rundebug/CScopeAdapter.h"
#include "rundebug/ProcessExecuter.h"
#include "base/ProgramObjects.h"

CCScopeManager* CCScopeManager::QueryInstance()
{
    return &CProgramObjects::Get<CCScopeManager>(EProgramObject::CScopeManager, [] { return new CCScopeManager; });
}

void CCScopeManager::DeleteInstance()
{
    CProgramObjects::Reset(EProgramObject::CScopeManager);
}

CCScopeManager::~CCScopeManager()
{
    // Front and Pop take this lock again on the same thread, which works because wxCriticalSection
    // is recursive by default. Execute relies on the same when it calls Stop.
    wxCriticalSectionLocker lock(m_queueLock);
    while (CCScopeAdapter* adapter = Front())
    {
        Pop();
        Abandon(adapter);
    }
}

bool CCScopeManager::Execute(const std::string& command, const std::string& directory)
{
    wxCriticalSectionLocker lock(m_requestLock);
    Stop();
    auto* adapter = new CCScopeAdapter(CLuaText::ToWx(command), CLuaText::PathToWx(directory));
    // The previous run is already gone by now, so a failed start leaves nothing running.
    if (!adapter->Start())
    {
        delete adapter;
        return false;
    }
    CProcessExecuter* process = adapter->GetProcess();
    process->Bind(wxEVT_END_PROCESS, &CCScopeManager::OnProcessEnd, this, process->GetUid());
    Push(adapter);
    return true;
}

void CCScopeManager::Stop()
{
    wxCriticalSectionLocker lock(m_requestLock);
    if (CCScopeAdapter* adapter = Front())
    {
        Pop();
        Abandon(adapter);
    }
}

CCScopeAdapter* CCScopeManager::Front()
{
    wxCriticalSectionLocker lock(m_queueLock);
    return m_queue.empty() ? nullptr : m_queue.front();
}

void CCScopeManager::Push(CCScopeAdapter* adapter)
{
    wxCriticalSectionLocker lock(m_queueLock);
    m_queue.push_back(adapter);
}

void CCScopeManager::Pop()
{
    wxCriticalSectionLocker lock(m_queueLock);
    if (!m_queue.empty())
        m_queue.pop_front();
}

void CCScopeManager::OnProcessEnd(wxProcessEvent& event)
{
    // An end whose id is not that of the front run is ignored.
    CCScopeAdapter* adapter = Front();
    if (!adapter || !adapter->GetProcess() || adapter->GetProcess()->GetUid() != event.GetId())
        return;
    // Off the queue before the plugins hear of it: a `parse` may start the
    // next run.
    Pop();
    CProcessExecuter* process = adapter->GetProcess();
    process->Unbind(wxEVT_END_PROCESS, &CCScopeManager::OnProcessEnd, this, process->GetUid());
    adapter->ProcessEnd(event);
    delete adapter;
}

void CCScopeManager::Abandon(CCScopeAdapter* adapter)
{
    // Unbinding must precede Terminate, which clears the adapter's process pointer.
    if (CProcessExecuter* process = adapter->GetProcess())
        process->Unbind(wxEVT_END_PROCESS, &CCScopeManager::OnProcessEnd, this, process->GetUid());
    adapter->Terminate();
    delete adapter;
}
