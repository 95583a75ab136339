#pragma once

#include <string>

class CDebugPane;
class CEditorManager;
class COutputPane;
class CWorkspacePane;
class wxCommandEvent;
class wxFrame;
class wxPanel;
class wxString;
class wxUpdateUIEvent;

// The one door through which the lower layers (the editor, the plugin UI
// builder, the workspace views, the settings dialogs and the scripting
// interface) reach the application's main frame. The frame itself lives in
// the roof and implements this; code below the roof includes this header,
// never the frame's.
//
// - GetMainFrame() gives the single frame from the start of its
//   construction to its end, and null before and after: every caller checks.
// - The frame's window is for what any window offers (parent of dialogs and
//   message boxes, menu bar, status line, keyboard accelerators); the other
//   members are what only this frame does.
// - Scripts see the frame as class "CMainFrm": the bound members are marked
//   below, and their Lua names are the names here.
// - UI thread only. The frame is destroyed by the toolkit, never through
//   this interface.
class IMainFrame
{
public:
    virtual wxFrame* GetFrameWindow() = 0;
    // The panel that the docking layout manages; the plugins' toolbars are
    // its children.
    virtual wxPanel* GetMainPanel() const = 0;
    // Bound.
    virtual CEditorManager* GetEditorManager() = 0;

    // "[ <tab text> ] - <base title>" while an editor view is selected, the
    // base title otherwise.
    virtual void UpdateFrameTitle() = 0;
    // Line and column from 0; shown from 1 in status field 1.
    virtual void UpdateCaretPosition(int line, int column) = 0;
    // The Window menu lists the editor tabs.
    virtual void UpdateWindowMenu() = 0;
    // Fires the refill of the symbol view for the selected editor view.
    virtual void UpdateSymbolView() = 0;
    // The word the caret of the file's view rests on, for the context that
    // plugins show once it has rested long enough; line from 0.
    virtual void NoteCaretWord(const wxString& file, const wxString& word, int line) = 0;
    // Shows the popup menu of the plugins under the point, at the mouse,
    // and runs the chosen item before returning.
    virtual void ShowPopupMenu(const wxString& point) = 0;
    // The three docked panes; the Debug pane is null when a plugin
    // suppresses it.
    virtual COutputPane* GetOutputPane() const = 0;
    virtual CWorkspacePane* GetWorkspacePane() const = 0;
    virtual CDebugPane* GetDebugPane() const = 0;
    // Panes go by their translated caption; an unknown name does nothing.
    virtual void ShowPane(const wxString& name, bool show) = 0;
    virtual bool IsPaneVisible(const wxString& name) = 0;
    virtual bool IsExtToolbarPaneVisible() const = 0;
    virtual void ShowExtToolbarPane(bool show) = 0;
    // Runs the New Item dialog over the frame for the folder; its modal
    // result (wxID_OK after Add, wxID_CANCEL otherwise).
    virtual int ShowAddNewItemDialog(const wxString& location) = 0;
    // The plugin suite the program was started for; empty in common mode.
    virtual wxString GetPartName() const = 0;

    // Bound. Asks the frame to close; a tab that refuses vetoes it.
    virtual void Exit() = 0;
    // Bound. The Tools menu items that scripts add.
    virtual void AppendToolsMenuItem(const std::string& label) = 0;
    virtual void ClearToolsMenu() = 0;
    virtual void UpdateToolsMenu() = 0;
    // Bound. The window's id and native handle.
    virtual int GetMainFrameId() const = 0;
    virtual void* GetMainFrameHandle() const = 0;

    // Where the plugins' menu, toolbar and popup items send their events,
    // for the plugin UI builder to connect.
    virtual void OnCommand(wxCommandEvent& event) = 0;
    virtual void OnCommandUpdateUI(wxUpdateUIEvent& event) = 0;
    virtual void OnPopup(wxCommandEvent& event) = 0;
    // Spelled so on purpose: the name is part of the interface callers use; do not correct it.
    virtual void OnPoupUpdateUI(wxUpdateUIEvent& event) = 0;

protected:
    ~IMainFrame() = default;
};

// The single main frame, set as soon as its construction begins; null
// before and after its life.
IMainFrame* GetMainFrame();
// Only the frame calls this: itself when its construction begins, null when
// it ends or its construction fails. UI thread only.
void SetMainFrame(IMainFrame* frame);

// The frame's window, or null when there is no frame: the parent of dialogs
// and message boxes.
inline wxFrame* GetMainFrameWindow()
{
    IMainFrame* frame = GetMainFrame();
    return frame ? frame->GetFrameWindow() : nullptr;
}
