#pragma once

#include <deque>
#include <string>
#include <wx/event.h>
#include <wx/thread.h>

class CCommandAdapter;
class wxProcessEvent;

// The build queue: build commands that plugins hand over run one at a time,
// in order, with their output in the Build Log view.
//
// The queue advances before a command's ENDED event is sent, so that a
// plugin that queues a further build from its end notification has it
// started exactly once. A command that cannot be started sends its STARTED,
// error and ENDED events and the next one starts.
// Created on first use; the main frame deletes it when it goes, which kills
// the running command's process group without a further event.
class CCompilationManager : public wxEvtHandler
{
public:
    static CCompilationManager* QueryInstance();
    static void DeleteInstance();

    // Queues the command (a command line in the local code page) and starts
    // it when nothing else runs.
    void Compile(const std::string& command);
    // True while a command runs or waits.
    bool IsBusy();
    // Drops the waiting commands without an event and stops the running one,
    // whose ENDED event follows when its end arrives.
    void Stop();
    void OnProcessEnd(wxProcessEvent& event);

private:
    friend class CObjectOwner;
    CCompilationManager() = default;
    ~CCompilationManager() override;

    // Starts the front command unless it runs already; a command that fails
    // to start is taken off and the next one tried.
    void StartFront();
    CCommandAdapter* FindRunning(int processId) const;

    std::deque<CCommandAdapter*> m_queue;
    wxCriticalSection m_lock;
};
