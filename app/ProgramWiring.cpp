#include "app/ProgramWiring.h"

#include "editor/NavigateManager.h"
#include "rundebug/RunDebugViews.h"
#include "scripting/CoreBindings.h"
#include "scripting/GlobalWindows.h"
#include "panes/PluginsOutput.h"
#include "pluginhost/LuaErrorLog.h"
#include "pluginhost/LuaInterpreter.h"
#include "scripting/ProgramSurface.h"

namespace
{
// The view exists with the main frame only.
bool WriteToPluginsOutput(const std::string& text)
{
    CPluginsOutput* output = CGlobalWindows::GetPluginsOutput();
    if (!output)
        return false;
    output->AppendLog(text, 0);
    return true;
}
}

void CProgramWiring::Install()
{
    CLuaInterpreter::SetSurface(qmscript::ProgramSurface());
    CLuaErrorLog::SetSink(&WriteToPluginsOutput);
}

void CProgramWiring::HandEditors(CEditorManager& editors)
{
    CNavigateManager::QueryInstance()->SetEditors(&editors);
    qmscript::SetFrameEditors(&editors);
}

void CProgramWiring::HandPanes(COutputPane* output, CWorkspacePane* workspace, CDebugPane* debug)
{
    CRunDebugViews::SetPanes(output, debug);
    CGlobalWindows::SetPanes(output, workspace, debug);
}
