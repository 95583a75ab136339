#pragma once

// The program runner: programs run as child processes with their output in the
// Debug & Run log.
// Created on first use; the main frame deletes it when it goes.
class CRunningManager
{
public:
    static CRunningManager* QueryInstance();
    static void DeleteInstance();

    bool IsRunning() const { return false; }

private:
    CRunningManager() = default;
    static CRunningManager* s_instance;
};
