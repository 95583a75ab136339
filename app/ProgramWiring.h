#pragma once

class CDebugPane;
class CEditorManager;
class COutputPane;
class CWorkspacePane;

// Hands the plugin host what it cannot reach from below: the Lua surface the
// interpreter lays out, and the Plugins Output view as the sink of plugin
// errors and of the notices about the user's files (COutputNotices, said
// once the view is handed down when found before it, their page brought
// forward). (The layers above the plugin UI are handed the frame's panes by
// the frame, below.) The program does it
// first thing at start-up, before any Lua state exists; so does every other
// program that runs the interpreter (the test and benchmark mains).
class CProgramWiring
{
public:
    static void Install();
    // Hands the main frame's editor manager to those below the frame that
    // work on the open documents: the navigation history and the scripting
    // interface (what scripts get from the frame, the dialogs they open).
    // They hold it weakly: it is gone for them when the frame goes.
    static void HandEditors(CEditorManager& editors);
    // Hands the frame's docked panes, each as soon as it is made (null
    // before; the Debug pane stays null when a plugin suppresses it), to the
    // run, build and debug managers and the scripting interface; all null
    // once the frame goes.
    static void HandPanes(COutputPane* output, CWorkspacePane* workspace, CDebugPane* debug);
};
