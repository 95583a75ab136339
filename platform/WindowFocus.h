#pragma once

#include <functional>

// Where the keyboard of the display goes, told in terms of this program's
// windows: every top-level window of the toolkit's, whether the program made
// it through the toolkit (frames, dialogs, the splash) or the toolkit made it
// itself (a message box, a popup menu, the list of a drop-down).
//
// A keyboard grab, by the window manager (its Alt+Tab switcher) or by any
// program, sends the keys elsewhere for a while but moves no focus: the
// toolkit tells of it as a loss and a gain of the keyboard, so on the X11
// display the focus is followed in the server's own events, where a grab is
// told apart. Only where the keys follow the pointer (no window manager sets
// the focus) are the toolkit's signals taken as they come: the server then
// moves no focus as the pointer goes from window to window.
//
// Windows are the toolkit's own handles (GtkWidget). Without the toolkit's
// X11 display there is no telling: the keys are taken to have gone
// elsewhere, and the toolkit's signals are taken as they come.
class CWindowFocus
{
public:
    enum class EChange
    {
        // The window has the display's focus.
        Gained,
        // The display's focus has left it. A window losing it as it is
        // hidden or destroyed is not told: nothing was left for another window.
        Lost,
        // The toolkit took the keyboard from it for a grab while the
        // display's focus stays with it: no window was left.
        Grabbed
    };
    // Told each time one of the program's top-level windows gains or loses
    // the display's focus.
    using Listener = std::function<void(void* window, EChange change)>;

    // Reports to the listener while this lives. UI thread only.
    explicit CWindowFocus(Listener listener);
    ~CWindowFocus();
    CWindowFocus(const CWindowFocus&) = delete;
    CWindowFocus& operator=(const CWindowFocus&) = delete;

    // Whether the keys go now to a window of this program other than `left`:
    // a popup of the program's that holds the keyboard (a menu, a drop-down
    // list), or another of its windows that has the display's focus. Asked
    // as `left` loses the keyboard, the answer is where the server has put
    // it, whatever the toolkit has yet to hear of. False when the keys are
    // with another program's window, with none, or with `left` itself again
    // (the user went and came back before the program heard of it).
    static bool KeysStayInProgram(void* left);

    // Whether a popup of the program's (a menu, the list of a drop-down)
    // holds the keyboard: the server then sends the keys to it, wherever the
    // focus is.
    static bool KeyboardHeldByProgram();

    // Whether the display's focus is in the window, as the server's events
    // taken so far tell (a grab aside). False where they are not followed.
    bool Holds(void* window) const;

private:
    static int OnFocusSignal(void* hint, unsigned count, const void* values, void* data);
    static int OnServerEvent(void* serverEvent, void* event, void* data);
    void FocusMoved(unsigned long window, bool gained);

    Listener m_listener;
    bool m_followsServer = false;
    // The input extension's major opcode; -1 where the server has none.
    int m_inputExtension = -1;
    // The server's window of the program's top-level window that has the
    // display's focus; 0 for none of them.
    unsigned long m_focused = 0;
    unsigned m_inSignal = 0;
    unsigned m_outSignal = 0;
    unsigned long m_inHook = 0;
    unsigned long m_outHook = 0;
};
