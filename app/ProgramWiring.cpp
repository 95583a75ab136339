#include "app/ProgramWiring.h"

#include <string>
#include <wx/frame.h>
#include <wx/weakref.h>

#include "app/StatusLine.h"
#include "base/IMainFrame.h"
#include "base/OutputNotices.h"
#include "editor/EditorManager.h"
#include "editor/NavigateManager.h"
#include "panes/PluginsOutput.h"
#include "platform/ProcessDeadline.h"
#include "platform/TestHold.h"
#include "platform/WorkProgress.h"
#include "pluginhost/LuaErrorLog.h"
#include "pluginhost/LuaInterpreter.h"
#include "rundebug/RunDebugViews.h"
#include "scripting/CoreBindings.h"
#include "scripting/GlobalWindows.h"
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

// The frame's editor manager, handed down as the frame makes it; gone
// with the frame.
wxWeakRef<CEditorManager> g_editors;

// Program tests click the tabs where the program says they are
// (platform/TestHold.h): the editor manager says so once, when the tab row
// has drawn the close button of the tab a held work fills or saves. Without
// a hold, nothing is looked at.
void TellHeldTestWhereTheTabsAre(const SWorkStep& step)
{
    static std::string told;
    if (step.Ends())
        told.clear();
    if (step.Ends() || told == step.path || !CTestHold::Asked())
        return;
    if (g_editors && g_editors->TellHeldTestWhereTheTabsAre(step.path))
        told = step.path;
}

// A work held for a test goes on once a request to end has come, as it
// would have without the hold.
void EndTheHoldAtARequest()
{
    if (CTestHold::Asked() && CProcessDeadline::RequestPending())
        CTestHold::RequestToEnd();
}

// Program tests see what the user reads in the status line while they
// hold a work: "status <text>" at each change.
void TellHeldTestTheMessage(const wxString& text)
{
    if (CTestHold::Asked())
        CTestHold::Tell("status " + std::string(text.utf8_str()));
}

// Loads and saves before the frame or after it go unshown.
void ShowWorkProgress(const SWorkStep& step)
{
    wxFrame* frame = GetMainFrameWindow();
    if (auto* line = frame ? dynamic_cast<CStatusLine*>(frame->GetStatusBar()) : nullptr)
        line->ShowWork(step);
    TellHeldTestWhereTheTabsAre(step);
    EndTheHoldAtARequest();
}
}

void CProgramWiring::Install()
{
    CLuaInterpreter::SetSurface(qmscript::ProgramSurface());
    CLuaErrorLog::SetSink(&WriteToPluginsOutput);
    COutputNotices::SetSink(&SayToUser);
    CWorkProgress::Listen(&ShowWorkProgress);
    CStatusLine::ListenToMessages(&TellHeldTestTheMessage);
}

void CProgramWiring::HandEditors(CEditorManager& editors)
{
    g_editors = &editors;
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
