#pragma once

#include <string>

class wxCommandEvent;
class wxEvent;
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
// - This is for what a lower layer asks of the frame. What the editor has
//   to tell the frame goes through the editor manager's observer
//   (editor/IEditorObserver.h), and the frame hands its editor manager and
//   its docked panes down from the wiring (app/ProgramWiring.h): nothing
//   below asks the frame for them.
// - UI thread only. The frame is destroyed by the toolkit, never through
//   this interface.
class IMainFrame
{
public:
    virtual wxFrame* GetFrameWindow() = 0;
    // The panel that the docking layout manages; the plugins' toolbars are
    // its children.
    virtual wxPanel* GetMainPanel() const = 0;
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

    // Bound (as are the frame's editor manager, which the scripting
    // interface is handed, and the members below). Asks the frame to close; a tab that refuses vetoes it.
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
// before and after its life. The one register of the frame: the roof, which
// needs the frame's own members, casts what it gives.
IMainFrame* GetMainFrame();
// Only the frame calls this: itself when its construction begins, null when
// it ends or its construction fails. UI thread only.
void SetMainFrame(IMainFrame* frame);

// Queues the event on the main frame from any thread, with the frame as its
// event object; false when there is no frame. Holds off the frame's
// destruction while it posts (SetMainFrame waits for it), so a thread never
// posts to a frame that is going away.
bool PostToMainFrame(wxEvent& event);

// The frame's window, or null when there is no frame: the parent of dialogs
// and message boxes.
inline wxFrame* GetMainFrameWindow()
{
    IMainFrame* frame = GetMainFrame();
    return frame ? frame->GetFrameWindow() : nullptr;
}
