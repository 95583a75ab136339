#pragma once

#include <string>

// The debugging manager: the debugger link and the commands sent over it.
// Created on first use; the main frame deletes it when it goes.
class CDebuggingManager
{
public:
    static CDebuggingManager* QueryInstance();
    static void DeleteInstance();

    bool IsDebugging() const { return m_debugging; }

    // Until the debugger link is built, no server starts and no command is
    // queued.
    void Start() {}
    void StopServer() {}
    void AddBreakpoint(const std::string&, long) {}
    void DisableBreakpoint(const std::string&, long) {}
    void DisableAllBreakpoints() {}
    void RemoveBreakpoint(const std::string&, long) {}
    void ClearAllBreakpoints() {}
    void StepOver() {}
    void StepInto() {}
    void StepOut() {}
    void WatchLocal() {}
    void WatchGlobal() {}
    void SetLocal(const std::string&, const std::string&) {}
    void SetGlobal(const std::string&, const std::string&) {}
    void CallStack() {}
    void Stop() {}
    void SuspendThread(long) {}
    void ResumeThread(long) {}
    void ListThreads() {}
    void Execute(const std::string&) {}
    void Continue() {}

private:
    CDebuggingManager() = default;
    static CDebuggingManager* s_instance;
    bool m_debugging = false;
};
