#pragma once

class CBuildLogView;
class CDebugRunLogView;
class CPluginsOutput;

// The panes' views that the run, build and debug managers write to. They
// belong to the main frame, reached through its interface; each view is
// looked up again at every use, since the frame and its panes come and go.
class CRunDebugViews
{
public:
    // Each view, or null while there is no main frame (or, for the run log,
    // no Debug pane because a plugin suppressed it).
    static CBuildLogView* BuildLog();
    static CDebugRunLogView* RunLog();
    static CPluginsOutput* PluginsOutput();
};
