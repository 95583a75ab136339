#include "rundebug/RunDebugViews.h"

#include "base/IMainFrame.h"
#include "panes/OutputPane.h"
#include "rundebug/DebugPane.h"

namespace
{
COutputPane* Output()
{
    IMainFrame* frame = GetMainFrame();
    return frame ? frame->GetOutputPane() : nullptr;
}
}

CBuildLogView* CRunDebugViews::BuildLog()
{
    COutputPane* output = Output();
    return output ? output->GetBuildLogView() : nullptr;
}

CDebugRunLogView* CRunDebugViews::RunLog()
{
    IMainFrame* frame = GetMainFrame();
    CDebugPane* debug = frame ? frame->GetDebugPane() : nullptr;
    return debug ? debug->GetDebugRunLogView() : nullptr;
}

CPluginsOutput* CRunDebugViews::PluginsOutput()
{
    COutputPane* output = Output();
    return output ? output->GetPluginsOutput() : nullptr;
}
