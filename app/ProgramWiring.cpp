#include "app/ProgramWiring.h"

#include <wx/frame.h>

#include "app/StatusLine.h"
#include "base/IMainFrame.h"
#include "base/OutputNotices.h"
#include "editor/NavigateManager.h"
#include "rundebug/RunDebugViews.h"
#include "scripting/CoreBindings.h"
#include "scripting/GlobalWindows.h"
#include "panes/PluginsOutput.h"
#include "pluginhost/LuaErrorLog.h"
#include "pluginhost/LuaInterpreter.h"
#include "platform/WorkProgress.h"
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

// A notice about the user's own files (one kept aside, one left alone)
// matters to the user more than the page shown: mostly said at start-up,
// when the context view is in front, it brings its page forward.
bool SayToUser(const std::string& text)
{
    if (!WriteToPluginsOutput(text))
        return false;
    CGlobalWindows::SelectPluginsOutput();
    return true;
}

// Loads and saves before the frame or after it go unshown.
void ShowWorkProgress(const SWorkStep& step)
{
    wxFrame* frame = GetMainFrameWindow();
    if (auto* line = frame ? dynamic_cast<CStatusLine*>(frame->GetStatusBar()) : nullptr)
        line->ShowWork(step);
}
}

void CProgramWiring::Install()
{
    CLuaInterpreter::SetSurface(qmscript::ProgramSurface());
    CLuaErrorLog::SetSink(&WriteToPluginsOutput);
    COutputNotices::SetSink(&SayToUser);
    CWorkProgress::Listen(&ShowWorkProgress);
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
    // What was found about the user's files before the view existed.
    COutputNotices::Flush();
}
