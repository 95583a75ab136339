/*
 * Turns toolkit key codes and window points into fake X events, sent over a display connection of
 * its own. Button and Key record what is down before sending, and the destructor releases whatever
 * is left. Tap and Chord are built from Key, and MoveTo from MoveToScreen. Each event is synced
 * before the call returns. Apart from IsOk and destruction, the methods need an open display.
 */
#include "RealInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <wx/defs.h>
#include <wx/window.h>

#include "support/ScreenHasManager.h"

namespace notebooktest
{
namespace
{
Display* AsDisplay(void* display)
{
    return static_cast<Display*>(display);
}

// Named keys are matched first, then printable ASCII; other codes give NoSymbol.
KeySym KeySymOf(int wxKeyCode)
{
    switch (wxKeyCode)
    {
    case WXK_CONTROL:
        return XK_Control_L;
    case WXK_SHIFT:
        return XK_Shift_L;
    case WXK_ALT:
        return XK_Alt_L;
    case WXK_TAB:
        return XK_Tab;
    case WXK_UP:
        return XK_Up;
    case WXK_DOWN:
        return XK_Down;
    case WXK_LEFT:
        return XK_Left;
    case WXK_RIGHT:
        return XK_Right;
    case WXK_HOME:
        return XK_Home;
    case WXK_END:
        return XK_End;
    case WXK_BACK:
        return XK_BackSpace;
    case WXK_DELETE:
        return XK_Delete;
    case WXK_RETURN:
        return XK_Return;
    case WXK_ESCAPE:
        return XK_Escape;
    case WXK_PAGEUP:
        return XK_Prior;
    case WXK_PAGEDOWN:
        return XK_Next;
    // For example 'Q' (81) becomes 81 - 65 + 97 = 113, which is 'q'. The capitals must be tested
    // first, as the next range holds them too.
    default:
        // Latin-1 keys have the key symbol of their lower-case character.
        if (wxKeyCode >= 'A' && wxKeyCode <= 'Z')
            return static_cast<KeySym>(wxKeyCode - 'A' + 'a');
        if (wxKeyCode >= ' ' && wxKeyCode <= '~')
            return static_cast<KeySym>(wxKeyCode);
        return NoSymbol;
    }
}
}

// A null name means the display given by DISPLAY; the result is null when it cannot be opened.
RealInput::RealInput()
    : m_display(XOpenDisplay(nullptr))
{
}

RealInput::~RealInput()
{
    if (!m_display)
        return;
    // Loops over a copy, because Button erases from m_buttonsDown and would invalidate the
    // iterator; the keys below need the same.
    const std::set<unsigned> buttons = m_buttonsDown;
    for (unsigned button : buttons)
        Button(static_cast<MouseButton>(button), false);
    const std::set<int> keys = m_keysDown;
    for (int key : keys)
        Key(key, false);
    if (m_display)
        XCloseDisplay(AsDisplay(m_display));
}

void RealInput::MoveTo(wxWindow* window, const wxPoint& point)
{
    MoveToScreen(window->ClientToScreen(point));
}

void RealInput::MoveToScreen(const wxPoint& point)
{
    // Screen -1 means the one the pointer is on; the coordinates are absolute.
    XTestFakeMotionEvent(AsDisplay(m_display), -1, point.x, point.y, CurrentTime);
    Flush();
}

void RealInput::Button(MouseButton button, bool press)
{
    // The enumerators are the X button numbers, so no table is needed.
    const unsigned number = static_cast<unsigned>(button);
    if (press)
        m_buttonsDown.insert(number);
    else
        m_buttonsDown.erase(number);
    XTestFakeButtonEvent(AsDisplay(m_display), number, press ? True : False, CurrentTime);
    Flush();
}

void RealInput::Key(int wxKeyCode, bool press)
{
    if (press)
        m_keysDown.insert(wxKeyCode);
    else
        m_keysDown.erase(wxKeyCode);
    // XTest takes the code of a physical key, so the symbol is looked up in the keyboard mapping.
    const KeyCode code = XKeysymToKeycode(AsDisplay(m_display), KeySymOf(wxKeyCode));
    XTestFakeKeyEvent(AsDisplay(m_display), code, press ? True : False, CurrentTime);
    Flush();
}

void RealInput::Tap(int wxKeyCode)
{
    Key(wxKeyCode, true);
    Key(wxKeyCode, false);
}

void RealInput::Chord(const std::vector<int>& modifiers, int wxKeyCode)
{
    for (int modifier : modifiers)
        Key(modifier, true);
    Tap(wxKeyCode);
    // With Control and Shift around 'S': Control down, Shift down, S tapped, Shift up, Control up.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
        Key(*it, false);
}

bool RealInput::Managed() const
{
    return ScreenHasManager(AsDisplay(m_display));
}

wxImage RealInput::Capture(const wxRect& rect)
{
    Display* display = AsDisplay(m_display);
    // The rectangle must lie within the screen, or the server answers with a BadMatch error.
    XImage* shot = XGetImage(display, DefaultRootWindow(display), rect.x, rect.y, static_cast<unsigned>(rect.width),
                             static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    wxImage image(rect.width, rect.height);
    // Without a shot the caller gets a black image of the size asked for.
    if (!shot)
        return image;
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
        {
            const unsigned long pixel = XGetPixel(shot, x, y);
            // Expects eight bits a channel with red highest: 0x336699 becomes 51, 102, 153.
            image.SetRGB(x, y, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
        }
    XDestroyImage(shot);
    return image;
}

void RealInput::Flush()
{
    // Waits until the server has handled the request; the program still has to run its event loop
    // to see the event. False keeps events already queued.
    XSync(AsDisplay(m_display), False);
}
}
