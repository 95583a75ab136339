#include "rundebug/RunningManager.h"

CRunningManager* CRunningManager::s_instance = nullptr;

CRunningManager* CRunningManager::QueryInstance()
{
    if (!s_instance)
        s_instance = new CRunningManager;
    return s_instance;
}

void CRunningManager::DeleteInstance()
{
    delete s_instance;
    s_instance = nullptr;
}
