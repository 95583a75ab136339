#pragma once

class CBuildLogView;
class CDebugRunLogView;
class CPluginsOutput;

// The panes' views that the run, build and debug managers write to. They
// belong to the main frame, which this subsystem does not know: the program
// installs the lookups, and each view is looked up again at every use, since
// the frame and its panes come and go.
class CRunDebugViews
{
public:
    struct SLookups
    {
        CBuildLogView* (*buildLog)() = nullptr;       // a build's output
        CDebugRunLogView* (*runLog)() = nullptr;      // a run's output
        CPluginsOutput* (*pluginsOutput)() = nullptr; // the debugger's own reports
    };
    static void Install(const SLookups& lookups);

    // Each view, or null while its lookup is not installed or finds none
    // (no main frame, or a Debug pane a plugin suppressed).
    static CBuildLogView* BuildLog();
    static CDebugRunLogView* RunLog();
    static CPluginsOutput* PluginsOutput();

private:
    static SLookups s_lookups;
};
