#pragma once

// Real key input for the benchmarks, as the X server delivers it (XTest):
// the pointer is moved onto the window first, since without a window
// manager the keys go where the pointer is.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef None
#undef Status
#undef Bool

#include <wx/window.h>

namespace bench
{
class CFakeKeys
{
public:
    CFakeKeys() : m_display(XOpenDisplay(nullptr)) {}
    ~CFakeKeys()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    CFakeKeys(const CFakeKeys&) = delete;
    CFakeKeys& operator=(const CFakeKeys&) = delete;

    bool IsOk() const { return m_display != nullptr; }

    void PointAt(wxWindow* window)
    {
        const wxPoint centre = window->ClientToScreen(wxPoint(window->GetClientSize().x / 2, 20));
        XTestFakeMotionEvent(m_display, -1, centre.x, centre.y, CurrentTime);
        XSync(m_display, False);
    }

    void Tap(KeySym symbol, bool control)
    {
        const KeyCode ctrl = XKeysymToKeycode(m_display, XK_Control_L);
        const KeyCode key = XKeysymToKeycode(m_display, symbol);
        if (control)
            XTestFakeKeyEvent(m_display, ctrl, True, CurrentTime);
        XTestFakeKeyEvent(m_display, key, True, CurrentTime);
        XTestFakeKeyEvent(m_display, key, False, CurrentTime);
        if (control)
            XTestFakeKeyEvent(m_display, ctrl, False, CurrentTime);
        XFlush(m_display);
    }

private:
    Display* m_display;
};
}
