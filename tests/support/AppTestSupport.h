#pragma once

#include <wx/string.h>

class CMainFrm;

namespace apptest
{
// Makes the settings file the frame reads, scans the plugin folder (none when
// empty) and builds a shown main frame. Groups that run beside the start-up
// tests, which find the program's windows by title, give theirs another.
CMainFrm* MakeFrame(const wxString& pluginFolder = wxString(), const wxString& title = wxT("Vantrel Quillmere"));
// Closes the frame for good (no tab may refuse) and waits until it is gone.
void DestroyFrame(CMainFrm* frame);
// Whether the running instance's listener has taken up the hand-over
// channel (it is published earlier, while the instance still starts).
bool ChannelListens();
// Whether a path sent to the running instance waits in the hand-over
// channel, not yet taken.
bool PathWaitsInTheChannel();
// The `count` a fixture plugin keeps in its global table `table` (how often
// it heard a point); `missing` while there is no interpreter or its script
// has not run.
int FixtureCount(const char* table, int missing);
}
