#include "rundebug/CompilationManager.h"

CCompilationManager* CCompilationManager::s_instance = nullptr;

CCompilationManager* CCompilationManager::QueryInstance()
{
    if (!s_instance)
        s_instance = new CCompilationManager;
    return s_instance;
}

void CCompilationManager::DeleteInstance()
{
    delete s_instance;
    s_instance = nullptr;
}
