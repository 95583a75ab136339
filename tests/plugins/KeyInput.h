#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>
#include <wx/gdicmn.h>

namespace suitetest
{
// Real key and pointer input through the X server's test extension, for a
// program that runs in a process of its own: the events reach it exactly as
// a user's would. Xvfb runs no window manager, so keys go to the window
// under the pointer; tests click into the editor first. Windows are found
// with or without a window manager's frames around them.
// (The X headers stay in the source: their macros clash with the toolkit's.)
class KeyInput
{
public:
    KeyInput();
    ~KeyInput();
    KeyInput(const KeyInput&) = delete;
    KeyInput& operator=(const KeyInput&) = delete;

    bool IsOk() const { return m_display != nullptr; }

    // The screen rectangle of the top-level window whose name holds the text
    // and which belongs to the process; an empty rectangle when none does.
    wxRect FindWindow(const std::string& nameContains, long pid);
    // The same for a dialog of the process (a message box, whatever its title).
    wxRect FindDialog(long pid);

    // Whether that window is the one a click at the screen point reaches:
    // the topmost window there (a splash screen, say, covers the frame).
    bool IsOnTop(const wxPoint& screen, const std::string& nameContains, long pid);

    // Whether keys typed now reach the window whose name holds the text: the
    // focus lies in it, or follows the pointer and the pointer is over it.
    bool HasFocus(const std::string& nameContains, long pid);
    // The same for a dialog of the process whose name is the title, whole: a
    // box titled with the program's name, which the frame's title holds too.
    bool DialogHasFocus(const std::string& title, long pid);

    void MoveTo(const wxPoint& screen);
    // A click of the button (1 left, 2 middle, 3 right) at the point.
    void Click(const wxPoint& screen, unsigned button = 1);
    // Two left clicks at the point, as quick as a user's double click.
    void DoubleClick(const wxPoint& screen);

    // Types UTF-8 text, one key press per character; characters the keyboard
    // map lacks are put on a spare key code for the moment they are typed.
    void Type(const std::string& utf8);
    // A key by its X name ("Return", "End", "s"), with modifiers held:
    // any of "ctrl", "shift", "alt" joined by "+", e.g. Chord("ctrl+shift", "s").
    void Chord(const std::string& modifiers, const std::string& key);
    void Press(const std::string& key) { Chord(std::string(), key); }
    // A key by its X name held down, or let go.
    void Hold(const std::string& key, bool down);

private:
    void Button(unsigned button);
    bool KeysReach(const std::function<bool(void*, unsigned long)>& wanted, long pid);
    void TypeKeysym(unsigned long keysym);
    void Tap(unsigned keycode, bool shift);
    void Flush();

    void* m_display;
    // Key codes without keysyms, lent to characters the map lacks; a lent
    // code keeps its character until the codes run out, so that the program
    // has read the new map before the key arrives. All are given back at the end.
    std::vector<unsigned> m_spareKeycodes;
    std::map<unsigned long, unsigned> m_lent;
    size_t m_nextSpare = 0;
};

// The bells rung on the display (a program's beep: the server's keyboard
// extension tells every client that asks of each), counted from the
// object's making. Not ok where the server has no such extension.
class Bells
{
public:
    Bells();
    ~Bells();
    Bells(const Bells&) = delete;
    Bells& operator=(const Bells&) = delete;

    bool IsOk() const { return m_display != nullptr; }
    // The bells rung so far (those the server has sent by now).
    int Rung();

private:
    void* m_display = nullptr;
    int m_eventBase = 0;
    int m_rung = 0;
};
}
