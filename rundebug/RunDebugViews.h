#pragma once

class CBuildLogView;
class CDebugPane;
class CDebugRunLogView;
class COutputPane;
class CPluginsOutput;

// The panes' views that the run, build and debug managers write to. They
// belong to the main frame, which hands its panes down as it makes them and
// takes them back when it goes (the panes are held weakly besides); each
// view is looked up again at every use, since the frame and its panes come
// and go.
class CRunDebugViews
{
public:
    static void SetPanes(COutputPane* output, CDebugPane* debug);

    // Each view, or null while there is no main frame (or, for the run log,
    // no Debug pane because a plugin suppressed it).
    static CBuildLogView* BuildLog();
    static CDebugRunLogView* RunLog();
    static CPluginsOutput* PluginsOutput();
};
