#pragma once

#include <functional>

// Where the keyboard of the display goes, told in terms of this program's
// windows: every top-level window of the toolkit's, whether the program made
// it through the toolkit (frames, dialogs, the splash) or the toolkit made it
// itself (a message box, a popup menu, the list of a drop-down).
//
// Windows are the toolkit's own handles (GtkWidget). Without the toolkit's
// X11 display there is no telling: the keys are taken to have gone
// elsewhere, and no focus change is reported.
class CWindowFocus
{
public:
    // Told each time one of the program's top-level windows gains (true) or
    // loses (false) the keyboard. A window losing it as it is hidden or
    // destroyed is not told: nothing was left for another window.
    using Listener = std::function<void(void* window, bool gained)>;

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

private:
    static int OnFocusSignal(void* hint, unsigned count, const void* values, void* data);

    Listener m_listener;
    unsigned m_inSignal = 0;
    unsigned m_outSignal = 0;
    unsigned long m_inHook = 0;
    unsigned long m_outHook = 0;
};
