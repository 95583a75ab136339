#pragma once

#include <wx/string.h>

class CMainFrm;

namespace apptest
{
// Makes the settings file the frame reads, scans the plugin folder (none when
// empty) and builds a shown main frame.
CMainFrm* MakeFrame(const wxString& pluginFolder = wxString());
// Closes the frame for good (no tab may refuse) and waits until it is gone.
void DestroyFrame(CMainFrm* frame);
}
