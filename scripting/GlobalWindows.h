#pragma once

#include <string>

class COutputPane;
class CPluginsOutput;
class CBuildLogView;
class CSearchResultView;
class CContextView;
class CWorkspacePane;
class CSolutionView;
class CProjectView;
class CFilelistView;
class CSymbolView;
class CSnippetView;
class CPropertyView;
class CRelationView;
class CExplorerView;
class CDebugPane;
class CBreakpointView;
class CCallStackView;
class CVariableView;
class CThreadView;
class CDebugRunLogView;

// Reaches the panes and views of the main frame from the application and,
// as class "CGW", from plugins. The frame hands its panes down as it makes
// them and takes them back when it goes (they are held weakly besides); the
// rest starts from the main frame, through its interface. While there is no
// frame, getters give null and the other calls do nothing.
class CGlobalWindows
{
public:
    static void SetPanes(COutputPane* output, CWorkspacePane* workspace, CDebugPane* debug);

    static COutputPane* GetOutputPane();
    // Null while no main frame (and so no Output pane) exists; callers then
    // send their text to the debug output.
    static CPluginsOutput* GetPluginsOutput();
    static CBuildLogView* GetBuildLogView();
    static CSearchResultView* GetSearchResultView();
    static CContextView* GetContextView();
    static void SelectPluginsOutput();
    static void SelectBuildLogView();
    static void SelectSearchResultView();
    static void SelectContextView();
    static void ShowOutputPane(bool show);
    static bool IsOutputPaneVisible();

    static CWorkspacePane* GetWorkspacePane();
    static CSolutionView* GetSolutionView();
    static CProjectView* GetProjectView();
    static CFilelistView* GetFilelistView();
    static CSymbolView* GetSymbolView();
    static CSnippetView* GetSnippetView();
    static CPropertyView* GetPropertyView();
    static CRelationView* GetRelationView();
    static CExplorerView* GetExplorerView();
    static void SelectSolutionView();
    static void SelectProjectView();
    static void SelectFilelistView();
    static void SelectSymbolView();
    static void SelectSnippetView();
    static void SelectPropertyView();
    static void SelectRelationView();
    static void SelectExplorerView();
    static void ShowWorkspacePane(bool show);
    static bool IsWorkspacePaneVisible();

    // The Debug pane is absent when a plugin suppresses it: getters give null
    // and selectors do nothing then.
    static CDebugPane* GetDebugPane();
    static CBreakpointView* GetBreakpointView();
    static CCallStackView* GetCallStackView();
    static CVariableView* GetVariableView();
    static CThreadView* GetThreadView();
    static CDebugRunLogView* GetDebugRunLogView();
    static void SelectBreakpointView();
    static void SelectCallStackView();
    static void SelectVariableView();
    static void SelectThreadView();
    static void SelectDebugRunLogView();
    static void ShowDebugPane(bool show);
    static bool IsDebugPaneVisible();

    static bool IsExtToolBarsVisible();
    static void ShowExtToolBars(bool show);

    // Runs the New Item dialog over the main frame with the location (local
    // code page) filled in; the dialog's modal result (wxID_OK after Add,
    // wxID_CANCEL otherwise, and without a frame).
    static int ShowAddNewItemDialog(const std::string& location);
};
