#include "rundebug/DebuggingManager.h"

CDebuggingManager* CDebuggingManager::s_instance = nullptr;

CDebuggingManager* CDebuggingManager::QueryInstance()
{
    if (!s_instance)
        s_instance = new CDebuggingManager;
    return s_instance;
}

void CDebuggingManager::DeleteInstance()
{
    delete s_instance;
    s_instance = nullptr;
}
