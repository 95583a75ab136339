/*
 * Gives static access to the panes, their views and the main frame's toolbar and dialog calls.
 * SetPanes stores the three panes as weak references; the getters and selectors read them at each
 * call and pass through From or Select, which handle a missing pane. Showing panes and asking for
 * their visibility go another way: they ask the main frame and name the pane by its translated
 * caption, so they do not use the stored references. Without a pane or frame, getters give null,
 * queries give false and commands do nothing.
 */
#include "scripting/GlobalWindows.h"

#include <wx/intl.h>
#include <wx/weakref.h>

#include "panes/OutputPane.h"
#include "platform/LuaText.h"
#include "rundebug/DebugPane.h"
#include "base/IMainFrame.h"
#include "workspace/WorkspacePane.h"

namespace
{
// A weak reference turns null by itself when its window is destroyed, so a pane that goes without
// a new SetPanes call leaves no dangling pointer.
struct SPanes
{
    wxWeakRef<COutputPane> output;
    wxWeakRef<CWorkspacePane> workspace;
    wxWeakRef<CDebugPane> debug;
};

// Built at the first call, so it does not depend on the order in which static objects of different
// source files are initialized. CRunDebugViews keeps references of its own, so a new output or
// debug pane must be handed to both classes.
SPanes& Panes()
{
    static SPanes panes;
    return panes;
}

COutputPane* Output()
{
    return Panes().output.get();
}

CWorkspacePane* Workspace()
{
    return Panes().workspace.get();
}

CDebugPane* Debug()
{
    return Panes().debug.get();
}

// Calls a getter on the pane when there is one, else gives null.
template <class Pane, class Result>
Result* From(Pane* pane, Result* (Pane::*getter)() const)
{
    // Pane is deduced from both arguments, so the getter must be declared in the pane class
    // itself; one inherited from a base has the base's member type and would not compile.
    return pane ? (pane->*getter)() : nullptr;
}

// The same for a pane that builds its views when first asked.
template <class Pane, class Result>
Result* From(Pane* pane, Result* (Pane::*getter)())
{
    // The compiler picks this overload or the const one by how the getter is declared, so the
    // callers below look the same for both.
    return pane ? (pane->*getter)() : nullptr;
}

// For selectors, which return nothing: without a pane the call is dropped, and the caller is not
// told.
template <class Pane>
void Select(Pane* pane, void (Pane::*selector)())
{
    if (pane)
        (pane->*selector)();
}

// Pane names are the translated captions, looked up at each call so that
// they follow the catalogs loaded at that moment.
void ShowPane(const char* caption, bool show)
{
    if (IMainFrame* frame = GetMainFrame())
        frame->ShowPane(wxGetTranslation(caption), show);
}

// False can mean a hidden pane or no main frame; callers cannot tell the two apart.
bool IsPaneVisible(const char* caption)
{
    IMainFrame* frame = GetMainFrame();
    return frame && frame->IsPaneVisible(wxGetTranslation(caption));
}
}

// Replaces all three references at once: a null argument makes the program forget that pane, even
// if it still exists.
void CGlobalWindows::SetPanes(COutputPane* output, CWorkspacePane* workspace, CDebugPane* debug)
{
    Panes().output = output;
    Panes().workspace = workspace;
    Panes().debug = debug;
}

COutputPane* CGlobalWindows::GetOutputPane() { return Output(); }
CPluginsOutput* CGlobalWindows::GetPluginsOutput() { return From(Output(), &COutputPane::GetPluginsOutput); }
CBuildLogView* CGlobalWindows::GetBuildLogView() { return From(Output(), &COutputPane::GetBuildLogView); }
CSearchResultView* CGlobalWindows::GetSearchResultView() { return From(Output(), &COutputPane::GetSearchResultView); }
CContextView* CGlobalWindows::GetContextView() { return From(Output(), &COutputPane::GetContextView); }
void CGlobalWindows::SelectPluginsOutput() { Select(Output(), &COutputPane::SelectPluginsOutput); }
void CGlobalWindows::SelectBuildLogView() { Select(Output(), &COutputPane::SelectBuildLogView); }
void CGlobalWindows::SelectSearchResultView() { Select(Output(), &COutputPane::SelectSearchResultView); }
void CGlobalWindows::SelectContextView() { Select(Output(), &COutputPane::SelectContextView); }
// The argument is the untranslated caption; ShowPane translates it before the frame sees it. It
// must stay the same text as in the visibility query below, or the two would address different
// panes.
void CGlobalWindows::ShowOutputPane(bool show) { ShowPane("Output", show); }
bool CGlobalWindows::IsOutputPaneVisible() { return IsPaneVisible("Output"); }

// The workspace getters and selectors follow the same pattern, with the pane looked up anew in
// each call, so a result should not be kept beyond the life of its pane.
CWorkspacePane* CGlobalWindows::GetWorkspacePane() { return Workspace(); }
CSolutionView* CGlobalWindows::GetSolutionView() { return From(Workspace(), &CWorkspacePane::GetSolutionView); }
CProjectView* CGlobalWindows::GetProjectView() { return From(Workspace(), &CWorkspacePane::GetProjectView); }
CFilelistView* CGlobalWindows::GetFilelistView() { return From(Workspace(), &CWorkspacePane::GetFilelistView); }
CSymbolView* CGlobalWindows::GetSymbolView() { return From(Workspace(), &CWorkspacePane::GetSymbolView); }
CSnippetView* CGlobalWindows::GetSnippetView() { return From(Workspace(), &CWorkspacePane::GetSnippetView); }
CPropertyView* CGlobalWindows::GetPropertyView() { return From(Workspace(), &CWorkspacePane::GetPropertyView); }
CRelationView* CGlobalWindows::GetRelationView() { return From(Workspace(), &CWorkspacePane::GetRelationView); }
CExplorerView* CGlobalWindows::GetExplorerView() { return From(Workspace(), &CWorkspacePane::GetExplorerView); }
void CGlobalWindows::SelectSolutionView() { Select(Workspace(), &CWorkspacePane::SelectSolutionView); }
void CGlobalWindows::SelectProjectView() { Select(Workspace(), &CWorkspacePane::SelectProjectView); }
void CGlobalWindows::SelectFilelistView() { Select(Workspace(), &CWorkspacePane::SelectFilelistView); }
void CGlobalWindows::SelectSymbolView() { Select(Workspace(), &CWorkspacePane::SelectSymbolView); }
void CGlobalWindows::SelectSnippetView() { Select(Workspace(), &CWorkspacePane::SelectSnippetView); }
void CGlobalWindows::SelectPropertyView() { Select(Workspace(), &CWorkspacePane::SelectPropertyView); }
void CGlobalWindows::SelectRelationView() { Select(Workspace(), &CWorkspacePane::SelectRelationView); }
void CGlobalWindows::SelectExplorerView() { Select(Workspace(), &CWorkspacePane::SelectExplorerView); }
void CGlobalWindows::ShowWorkspacePane(bool show) { ShowPane("Workspace", show); }
bool CGlobalWindows::IsWorkspacePaneVisible() { return IsPaneVisible("Workspace"); }

// With no debug pane, GetThreadView and the other view getters here give null, and
// SelectThreadView and its like do nothing.
CDebugPane* CGlobalWindows::GetDebugPane() { return Debug(); }
CBreakpointView* CGlobalWindows::GetBreakpointView() { return From(Debug(), &CDebugPane::GetBreakpointView); }
CCallStackView* CGlobalWindows::GetCallStackView() { return From(Debug(), &CDebugPane::GetCallStackView); }
CVariableView* CGlobalWindows::GetVariableView() { return From(Debug(), &CDebugPane::GetVariableView); }
CThreadView* CGlobalWindows::GetThreadView() { return From(Debug(), &CDebugPane::GetThreadView); }
CDebugRunLogView* CGlobalWindows::GetDebugRunLogView() { return From(Debug(), &CDebugPane::GetDebugRunLogView); }
void CGlobalWindows::SelectBreakpointView() { Select(Debug(), &CDebugPane::SelectBreakpointView); }
void CGlobalWindows::SelectCallStackView() { Select(Debug(), &CDebugPane::SelectCallStackView); }
void CGlobalWindows::SelectVariableView() { Select(Debug(), &CDebugPane::SelectVariableView); }
void CGlobalWindows::SelectThreadView() { Select(Debug(), &CDebugPane::SelectThreadView); }
void CGlobalWindows::SelectDebugRunLogView() { Select(Debug(), &CDebugPane::SelectDebugRunLogView); }
void CGlobalWindows::ShowDebugPane(bool show) { ShowPane("Debug", show); }
bool CGlobalWindows::IsDebugPaneVisible() { return IsPaneVisible("Debug"); }

// The toolbars have frame calls of their own, so no caption is translated here.
bool CGlobalWindows::IsExtToolBarsVisible()
{
    IMainFrame* frame = GetMainFrame();
    return frame && frame->IsExtToolbarPaneVisible();
}

void CGlobalWindows::ShowExtToolBars(bool show)
{
    if (IMainFrame* frame = GetMainFrame())
        frame->ShowExtToolbarPane(show);
}

int CGlobalWindows::ShowAddNewItemDialog(const std::string& location)
{
    IMainFrame* frame = GetMainFrame();
    // Without a main frame the result is the same as when the user cancels, so a caller needs no
    // separate check. Passing c_str() means that a location holding a zero byte is cut off there.
    return frame ? frame->ShowAddNewItemDialog(CLuaText::PathToWx(location.c_str())) : wxID_CANCEL;
}
