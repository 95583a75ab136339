#pragma once

#include <string>
#include <vector>
#include <wx/event.h>
#include <wx/string.h>

class CCommandAdapter;
class wxProcessEvent;

// The program runner: the program (or external tool) that a plugin names
// runs as a child process with its output in the Debug & Run log. One program
// runs at a time: a run request while one runs kills the running program's
// group (its own ENDED still appears) and starts the new one at once.
//
// When the current program ends while a debug session is under way, the
// debugger plugins are told that the session is over through the point the
// debugger link's responses go to.
// Created on first use; the main frame deletes it when it goes, which kills
// the running program's group without a further event.
class CRunningManager : public wxEvtHandler
{
public:
    static CRunningManager* QueryInstance();
    static void DeleteInstance();

    // Runs hidden with redirected output.
    void Run(const std::string& command);
    void CustomRun(const std::string& command, bool hide, bool redirect);
    // Runs in `directory`, which the editor's own working directory never
    // becomes; `showOutput` is used for both hide and redirect, the other two
    // flags have no effect.
    void ExternalToolRun(const std::string& command, const std::string& directory, bool showOutput, bool, bool);
    bool IsRunning() const { return m_running; }
    void OnProcessEnd(wxProcessEvent& event);

private:
    friend class CObjectOwner;
    CRunningManager() = default;
    ~CRunningManager() override;

    void StartRun(const std::string& command, const wxString& directory, bool hide, bool redirect);
    // Kills the running program; its adapter waits for its end.
    void Supersede();
    void Release(CCommandAdapter* adapter);
    void NotifyDebuggingEnded();

    CCommandAdapter* m_current = nullptr;
    bool m_running = false;
    // Superseded programs whose end has not arrived yet.
    std::vector<CCommandAdapter*> m_ending;
};
