#pragma once

class CPluginsOutput;

// Reaches the panes and views of the main frame from anywhere.
class CGlobalWindows
{
public:
    // The Plugins Output view, or null while no main frame (and so no Output
    // pane) exists; callers then send their text to the debug output.
    static CPluginsOutput* GetPluginsOutput();
};
