#pragma once

class CEditorManager;

// Hands the plugin host what it cannot reach from below: the Lua surface the
// interpreter lays out, and the Plugins Output view as the sink of plugin
// errors. (The layers above the plugin UI reach the frame's panes through
// its interface instead.) The program does it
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
};
