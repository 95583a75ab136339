#include "rundebug/RunDebugViews.h"

CRunDebugViews::SLookups CRunDebugViews::s_lookups;

void CRunDebugViews::Install(const SLookups& lookups)
{
    s_lookups = lookups;
}

CBuildLogView* CRunDebugViews::BuildLog()
{
    return s_lookups.buildLog ? s_lookups.buildLog() : nullptr;
}

CDebugRunLogView* CRunDebugViews::RunLog()
{
    return s_lookups.runLog ? s_lookups.runLog() : nullptr;
}

CPluginsOutput* CRunDebugViews::PluginsOutput()
{
    return s_lookups.pluginsOutput ? s_lookups.pluginsOutput() : nullptr;
}
