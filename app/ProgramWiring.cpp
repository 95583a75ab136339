#include "app/ProgramWiring.h"

#include <string>
#include <wx/frame.h>

#include "app/MainFrm.h"
#include "app/StatusLine.h"
#include "base/IMainFrame.h"
#include "base/OutputNotices.h"
#include "editor/EditorManager.h"
#include "editor/NavigateManager.h"
#include "rundebug/RunDebugViews.h"
#include "scripting/CoreBindings.h"
#include "scripting/GlobalWindows.h"
#include "panes/PluginsOutput.h"
#include "pluginhost/LuaErrorLog.h"
#include "pluginhost/LuaInterpreter.h"
#include "platform/TestHold.h"
#include "platform/WorkProgress.h"
#include "platform/wxFlatNotebook.h"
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

// Program tests click the close button of the tab a held work fills or
// saves where the program says it is (platform/TestHold.h): "tab <path>
// <x> <y>", the button's middle on the screen, once the tab row has drawn
// it. Without a hold, nothing is looked at.
void TellHeldTestWhereTheTabIs(const SWorkStep& step)
{
    static std::string told;
    if (step.Ends())
        told.clear();
    if (step.Ends() || told == step.path || !CTestHold::Asked())
        return;
    auto* frame = dynamic_cast<CMainFrm*>(GetMainFrameWindow());
    wxFlatNotebook* book = frame ? frame->GetNotebook() : nullptr;
    const int index = book ? frame->GetEditorManager()->GetIndexByFilePath(step.path) : -1;
    const wxRect button = index >= 0 ? book->CloseButtonOf(book->GetPage(static_cast<size_t>(index))) : wxRect();
    if (button.IsEmpty())
        return;
    const wxPoint middle(button.x + button.width / 2, button.y + button.height / 2);
    if (CTestHold::Tell("tab " + step.path + " " + std::to_string(middle.x) + " " + std::to_string(middle.y)))
        told = step.path;
}

// Loads and saves before the frame or after it go unshown.
void ShowWorkProgress(const SWorkStep& step)
{
    wxFrame* frame = GetMainFrameWindow();
    if (auto* line = frame ? dynamic_cast<CStatusLine*>(frame->GetStatusBar()) : nullptr)
        line->ShowWork(step);
    TellHeldTestWhereTheTabIs(step);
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
