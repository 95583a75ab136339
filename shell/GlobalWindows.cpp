#include "shell/GlobalWindows.h"

// Until the main frame exists there is no Output pane to reach.
CPluginsOutput* CGlobalWindows::GetPluginsOutput()
{
    return nullptr;
}
