#include "editor/NativeWindow.h"

#include <wx/popupwin.h>
#include <wx/window.h>

#include "platform/ToolkitCalls.h"

namespace
{
// The two window-system calls needed, from the toolkit's own GTK.
using MoveFunction = void (*)(void* window, int x, int y);
using PositionFunction = void (*)(void* window, int* x, int* y);

// The native handle of a window that is a GTK window of its own (a frame, a
// dialog or a popup); null for child windows.
void* NativeTopWindow(wxWindow* window)
{
    if (!window || !(window->IsTopLevel() || wxDynamicCast(window, wxPopupWindow)))
        return nullptr;
    return window->GetHandle();
}
}

void CNativeWindow::MoveTo(wxWindow* window, const wxPoint& screenPos)
{
    static const MoveFunction move = CToolkitCalls::Lookup<MoveFunction>("gtk_window_move");
    if (void* native = NativeTopWindow(window))
    {
        if (move)
            move(native, screenPos.x, screenPos.y);
    }
}

wxPoint CNativeWindow::ScreenPosition(wxWindow* window)
{
    static const PositionFunction position = CToolkitCalls::Lookup<PositionFunction>("gtk_window_get_position");
    void* native = NativeTopWindow(window);
    if (!native || !position)
        return wxDefaultPosition;
    int x = 0;
    int y = 0;
    position(native, &x, &y);
    return wxPoint(x, y);
}
