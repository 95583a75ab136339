#include "app/ProgramWiring.h"

#include <string>
#include <wx/frame.h>

#include "app/MainFrm.h"
#include "app/StatusLine.h"
#include "base/IMainFrame.h"
#include "base/OutputNotices.h"
#include "editor/EditorManager.h"
#include "editor/NavigateManager.h"
#include "editor/ScintillaView.h"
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

// What a program test knows a tab by: its file's path, or the tab's text.
std::string TabName(CEditorManager& editors, wxFlatNotebook& book, size_t index)
{
    const CScintillaView* view = editors.GetScintillaView(static_cast<int>(index));
    return view ? std::string(view->GetFileFullPath().fn_str()) : std::string(book.GetPageText(index).utf8_str());
}

// Program tests click the tabs where the program says they are
// (platform/TestHold.h): once the tab row has drawn the close button of the
// tab a held work fills or saves, a line "tab <name> <x> <y> <tab x> <tab
// y>" for each tab, the middle of its close button on the screen (0 0
// where it shows none) and a point on the tab left of the button. Without
// a hold, nothing is looked at.
void TellHeldTestWhereTheTabsAre(const SWorkStep& step)
{
    static std::string told;
    if (step.Ends())
        told.clear();
    if (step.Ends() || told == step.path || !CTestHold::Asked())
        return;
    auto* frame = dynamic_cast<CMainFrm*>(GetMainFrameWindow());
    wxFlatNotebook* book = frame ? frame->GetNotebook() : nullptr;
    CEditorManager* editors = book ? frame->GetEditorManager() : nullptr;
    const int index = editors ? editors->GetIndexByFilePath(step.path) : -1;
    if (index < 0 || book->CloseButtonOf(book->GetPage(static_cast<size_t>(index))).IsEmpty())
        return;
    std::string lines;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
    {
        const wxRect button = book->CloseButtonOf(book->GetPage(i));
        const wxRect tab = book->TabOf(book->GetPage(i));
        const wxPoint middle = button.IsEmpty() ? wxPoint() : button.GetPosition() + button.GetSize() / 2;
        const int tabRight = button.IsEmpty() ? tab.GetRight() : button.x;
        lines += (i ? "\ntab " : "tab ") + TabName(*editors, *book, i) + " " + std::to_string(middle.x) + " " +
                 std::to_string(middle.y) + " " + std::to_string((tab.x + tabRight) / 2) + " " +
                 std::to_string(tab.y + tab.height / 2);
    }
    if (CTestHold::Tell(lines))
        told = step.path;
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
