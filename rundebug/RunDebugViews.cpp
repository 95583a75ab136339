/*
 * Keeps weak references to the output and debug panes and asks them for a view at each call, so a
 * destroyed pane gives null instead of a dangling pointer.
 */
#include "rundebug/RunDebugViews.h"

// The toolkit's weak reference needs the window declarations before it.
#include <wx/window.h>
#include <wx/weakref.h>

#include "panes/OutputPane.h"
#include "rundebug/DebugPane.h"

namespace
{
wxWeakRef<COutputPane>& Output()
{
    static wxWeakRef<COutputPane> output;
    return output;
}

wxWeakRef<CDebugPane>& Debug()
{
    static wxWeakRef<CDebugPane> debug;
    return debug;
}
}

// Each call replaces both references, so a null for either pane makes its views null from then on.
void CRunDebugViews::SetPanes(COutputPane* output, CDebugPane* debug)
{
    Output() = output;
    Debug() = debug;
}

CBuildLogView* CRunDebugViews::BuildLog()
{
    COutputPane* output = Output().get();
    return output ? output->GetBuildLogView() : nullptr;
}

CDebugRunLogView* CRunDebugViews::RunLog()
{
    CDebugPane* debug = Debug().get();
    return debug ? debug->GetDebugRunLogView() : nullptr;
}

CPluginsOutput* CRunDebugViews::PluginsOutput()
{
    COutputPane* output = Output().get();
    return output ? output->GetPluginsOutput() : nullptr;
}
