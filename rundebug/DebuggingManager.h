#pragma once

// The debugging manager: the debugger link and the commands sent over it.
// Created on first use; the main frame deletes it when it goes.
class CDebuggingManager
{
public:
    static CDebuggingManager* QueryInstance();
    static void DeleteInstance();

    bool IsDebugging() const { return m_debugging; }

private:
    CDebuggingManager() = default;
    static CDebuggingManager* s_instance;
    bool m_debugging = false;
};
