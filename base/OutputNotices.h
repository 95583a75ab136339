#pragma once

#include <string>

// Notices about the user's own files (a recent list that is no file, one
// kept aside) for the Plugins Output view, which the layers that find them
// cannot reach and which does not exist yet when most of them are found: at
// start-up, before the main frame's panes. A notice goes to the sink the
// program installs; one the sink cannot take yet is kept, in order, until
// Flush is called once the view exists. Each is also written at once to the
// debug output (standard error).
class COutputNotices
{
public:
    // Takes one notice; false when it cannot take it now.
    using Sink = bool (*)(const std::string& text);
    static void SetSink(Sink sink);

    static void Say(const std::string& text);
    // Hands the kept notices to the sink, as far as it takes them.
    static void Flush();
};
