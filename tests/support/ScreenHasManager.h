#pragma once

// Included only by sources kept out of unity builds: the X headers' macros
// must not meet the toolkit's.
#include <X11/Xlib.h>
#include <string>

namespace notebooktest
{
// Whether a window manager runs on the display's default screen: one owns
// the screen's manager selection from the moment it takes over.
inline bool ScreenHasManager(Display* display)
{
    const std::string name = "WM_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != 0;
}
}
