#pragma once

#include <set>
#include <vector>
#include <wx/gdicmn.h>
#include <wx/image.h>

class wxWindow;

namespace notebooktest
{
// Real pointer and key input through the X server's test extension: the
// events reach the program exactly as a user's would. Xvfb runs no window
// manager, so the pointer is put over a window before its keys are typed.
// Two presses on one window within the double-click time and distance make a
// double click: tests press a second time a few pixels away.
// (The X headers stay in the source: their macros clash with the toolkit's.)
class RealInput
{
public:
    enum MouseButton
    {
        Left = 1,
        Middle = 2,
        Right = 3
    };

    RealInput();
    ~RealInput();
    RealInput(const RealInput&) = delete;
    RealInput& operator=(const RealInput&) = delete;

    bool IsOk() const { return m_display != nullptr; }
    // Moves the pointer to a point given in the window's client coordinates.
    void MoveTo(wxWindow* window, const wxPoint& point);
    void MoveToScreen(const wxPoint& point);
    void Button(MouseButton button, bool press);
    // WXK_CONTROL, WXK_SHIFT, WXK_ALT, WXK_TAB, the arrows, Home, End, Page
    // Up and Down, Backspace,
    // Delete, Return, Escape, and the keys of ASCII letters, digits and signs
    // (a letter's key, unshifted: hold WXK_SHIFT for capitals).
    void Key(int wxKeyCode, bool press);
    // Presses and releases a key.
    void Tap(int wxKeyCode);
    // Holds the modifiers down in order, taps the key, lets them go in reverse.
    void Chord(const std::vector<int>& modifiers, int wxKeyCode);
    // Whether a window manager runs on the display.
    bool Managed() const;
    // What the server shows in a rectangle of the screen.
    wxImage Capture(const wxRect& rect);

private:
    void Flush();

    void* m_display;
    // What is held down, let go at the end: a button left pressed would
    // leave the server grabbing the pointer for a window long gone.
    std::set<unsigned> m_buttonsDown;
    std::set<int> m_keysDown;
};
}
