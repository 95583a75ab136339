#pragma once

#include <deque>
#include <string>
#include <wx/event.h>
#include <wx/thread.h>

class CCScopeAdapter;
class wxProcessEvent;

// Runs the cross-reference tool for plugins: a complete command line in a
// directory, whose whole standard output goes to the plugins under
// "quillmere.cscope.output" when the tool ends. Only the newest request
// counts: a new one abandons the run still going (its group is killed and its
// output dropped). Nothing is shown in any view.
// Created on first use; the main frame deletes it after the other managers.
class CCScopeManager : public wxEvtHandler
{
public:
    static CCScopeManager* QueryInstance();
    static void DeleteInstance();

    // Command and directory in the local code page; true when the tool
    // started. The editor's own working directory never changes.
    bool Execute(const std::string& command, const std::string& directory);
    // Abandons the current run.
    void Stop();

    CCScopeAdapter* Front();
    void Push(CCScopeAdapter* adapter);
    void Pop();

private:
    friend class CObjectOwner;
    CCScopeManager() = default;
    ~CCScopeManager() override;

    void OnProcessEnd(wxProcessEvent& event);
    void Abandon(CCScopeAdapter* adapter);

    wxCriticalSection m_requestLock;
    wxCriticalSection m_queueLock;
    // The current run, if any; a finished run is released once its output
    // has been handed on.
    std::deque<CCScopeAdapter*> m_queue;
};
