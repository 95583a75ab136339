#pragma once

#include <wx/string.h>

// The workspace views' own notes on the Plugins Output view (the debug
// output while there is no main frame).
class CViewLog
{
public:
    // A plugin's XML text was nested too deeply to be read; `view` names the
    // view or dialog that refused it.
    static void TooDeep(const wxString& view);
};
