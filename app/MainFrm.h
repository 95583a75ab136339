#pragma once

#include <functional>
#include <string>
#include <vector>
#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "app/AnsweredFiles.h"
#include "app/UserReturn.h"
#include "base/IMainFrame.h"
#include "editor/EditorManager.h"
#include "editor/IEditorObserver.h"
#include "rundebug/DebugQueuePump.h"

class wxFileHistory;
class wxFlatNotebook;
class wxFlatNotebookEvent;
class wxHtmlLinkEvent;
class wxHtmlWindow;
class wxMenuBar;
class wxPanel;
class wxSpinEvent;
class CExtToolbarPane;
class COutputPane;
class CWorkspacePane;
class CDebugPane;

// The program's one main window: the docking layout with the Output,
// Workspace and Debug panes around the editor notebook (with the extension
// toolbar strip above it), the menus, the status line and the welcome page.
// The layers below reach it through IMainFrame; the editor tells it what
// changed through IEditorObserver. GetMainFrame() is its one register.
class CMainFrm : public wxFrame, public IMainFrame, private IEditorObserver
{
public:
    explicit CMainFrm(const wchar_t* title);
    ~CMainFrm() override;

    // The Debug pane is null when a plugin suppresses it.
    COutputPane* GetOutputPane() const { return m_outputPane; }
    CWorkspacePane* GetWorkspacePane() const { return m_workspacePane; }
    CDebugPane* GetDebugPane() const { return m_debugPane; }
    wxFrame* GetFrameWindow() override { return this; }
    wxPanel* GetMainPanel() const override { return m_mainPanel; }
    wxFlatNotebook* GetNotebook() const { return m_notebook; }
    wxAuiManager& GetAuiManager() { return m_auiManager; }
    CEditorManager* GetEditorManager() { return &m_editorManager; }
    int GetMainFrameId() const override { return GetId(); }
    void* GetMainFrameHandle() const override { return GetHandle(); }

    // Panes go by their translated caption; an unknown name does nothing.
    void ShowPane(const wxString& name, bool show) override;
    bool IsPaneVisible(const wxString& name) override;
    bool IsExtToolbarPaneVisible() const override;
    void ShowExtToolbarPane(bool show) override;
    int ShowAddNewItemDialog(const wxString& location) override;

    // "[ <tab text> ] - <base title>" while an editor view is selected, the
    // base title on the welcome page.
    void UpdateFrameTitle();
    // Field 0's messages go through the status line (CStatusLine::SetMessage).
    void SetStatusText(const wxString& text, int number = 0) override;
    // Line and column from 0; shown from 1 in status field 1.
    void UpdateCaretPosition(int line, int column);
    // Asks the frame to close; a tab that refuses vetoes it.
    void Exit() override;

    // Calls the method, without arguments and without a result, of every
    // extension under the point; the first Lua error goes to Plugins Output.
    // Fire "quillmere.ui.symbol.view" / "quillmere.ui.snippet.list" fill.
    void UpdateSymbolView();
    void UpdateSnippetView();
    // The application's part; empty under another application object.
    wxString GetPartName() const override;

    // The Window menu lists the tabs as the tab row holds them (the welcome
    // page included), the first ten, as "1 name" to "10 name", each with its
    // tab's text; it is made again whenever a tab comes, goes or changes its
    // text.
    void UpdateWindowMenu();
    static wxString WindowMenuLabel(size_t page, const wxString& tabText);
    // The Tools menu items that Lua adds; their clicks reach the extensions
    // under "quillmere.ui.tools.menu.item" with the item's index.
    void AppendToolsMenuItem(const std::string& label) override;
    void ClearToolsMenu() override;
    void UpdateToolsMenu() override;

    // Plugin items' events, handed to the plugin UI builder.
    void OnCommand(wxCommandEvent& event) override;
    void OnCommandUpdateUI(wxUpdateUIEvent& event) override;
    void OnPopup(wxCommandEvent& event) override;
    // Spelled so on purpose: the name is part of the interface callers use; do not correct it.
    void OnPoupUpdateUI(wxUpdateUIEvent& event) override;

    void OpenSolution(const wxString& path);
    void CreateSolution();

    // Splits the rest of an "action:" link: the action runs to the first
    // colon, the argument is everything after it (further colons included).
    static void SplitLinkAction(const wxString& rest, wxString& action, wxString& argument);

private:
    // What the editor announces.
    void OnTabTextChanged() override;
    void OnCaretMoved(int line, int column) override;
    void OnLinesChanged() override;
    // Hands the word to the context dwell timer.
    void OnCaretWord(const wxString& file, const wxString& word, int line) override;
    void OnPopupMenuAsked(const wxString& point) override;
    void OnTabsChanged() override;
    void OnInputNotTaken(const wxString& loading) override;

    void Construct();
    void Initialize();
    void InitializePanes();
    // The panes made so far go to the layers below that use them.
    void HandDownPanes();
    void InitializeFlatNotebook();
    void InitializeStatusBar();
    void InitializeExttoolbarPane();
    void InitializeMainMenu();
    void InitializeFileHistoryMenuItems(wxMenuBar* bar);
    void InitializeSolutionHistoryMenuItems(wxMenuBar* bar);
    void InitializeKeyboardShortcuts();
    // Drops the plugin items and shortcut entries that name this frame's
    // windows and ids.
    void ForgetPluginItems();
    // About 1000 x 700, within the screen.
    static wxSize DefaultFrameSize();
    // The recent lists: the editor manager's files and the project view's
    // solutions; null while their keeper does not exist.
    wxFileHistory* GetFileHistory();
    wxFileHistory* GetSolutionHistory();
    // The menu of the menu bar with this (translated) title, or null.
    wxMenu* FindMenu(const wxString& title) const;
    void CreateWelcomePage();
    // Fills the welcome page's template from the recent lists as they are
    // now; the page is filled again each time it is shown.
    void FillWelcomePage();
    void ShowSelectedCaret();
    void ShowSelectedSaveOutcome();
    // Closes every tab that agrees; false when a tab stayed open.
    ECloseAnswer CloseAllTabs();
    void CheckExternalModification();
    // Asks about the files a return's check left out while their bytes were
    // read, once they are read and the program is at rest.
    void OnChangesRead(wxTimerEvent& event);
    void AskToReload(const std::vector<wxString>& changed, const std::vector<bool>& unsaved);
    // Whether the frame may be destroyed now: no box or dialog is open and
    // the main loop itself runs.
    static bool MayCloseNow();
    void QueueClose();
    void CloseWhenItMay();
    // The check and the activation point, when the user came back and the
    // program is at rest.
    void TakeUpUserReturn();

    void OnPageChanging(wxFlatNotebookEvent& event);
    void OnPageChanged(wxFlatNotebookEvent& event);
    void OnPageClosing(wxFlatNotebookEvent& event);
    void OnPageClosed(wxFlatNotebookEvent& event);
    void OnPageContextMenu(wxFlatNotebookEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnFrameActivate(wxActivateEvent& event);
    void OnLinkClicked(wxHtmlLinkEvent& event);
    void OnStartPageEvent(wxCommandEvent& event);
    void OnSpinUp(wxSpinEvent& event);
    void OnSpinDown(wxSpinEvent& event);
    void OnMRUFile(wxCommandEvent& event);
    void TakeWindowMenuIds();
    void OnWindowMenuItemSelected(wxCommandEvent& event);
    void OnToolsMenuItemSelected(wxCommandEvent& event);
    void OnIdle(wxIdleEvent& event);

    bool m_constructed = false;
    // The close runs (asking about tabs) or has run (the frame is going).
    bool m_closing = false;
    // A close waits for the boxes on screen and the main loop.
    bool m_closeQueued = false;
    wxFlatNotebook* m_notebook = nullptr;
    CDebugPane* m_debugPane = nullptr;
    CWorkspacePane* m_workspacePane = nullptr;
    COutputPane* m_outputPane = nullptr;
    wxPanel* m_editorsPanel = nullptr;
    CExtToolbarPane* m_extToolbarPane = nullptr;
    wxPanel* m_mainPanel = nullptr;
    wxAuiManager m_auiManager;
    wxString m_baseTitle;
    CEditorManager m_editorManager;
    CDebugQueuePump m_debugQueuePump;
    CUserReturn m_userReturn{*this};
    // What the reload question last listed, for the returns made while it
    // was up.
    CAnsweredFiles m_answered;
    // Runs while a return's check waits for the bytes of large files, and
    // looks whether they are read this often.
    wxTimer m_changesRead;
    static constexpr int kChangesReadLook = 50;   // milliseconds
    // The ids of the Window menu's places, from the first: taken once.
    std::vector<int> m_windowMenuIds;
    std::vector<int> m_toolsMenuIds;
    // Null once the user closed the welcome tab.
    wxWeakRef<wxHtmlWindow> m_welcomePage;
    wxString m_welcomeTemplate;
    wxString m_welcomeShown;

    wxDECLARE_EVENT_TABLE();
};
