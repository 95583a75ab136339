#pragma once

#include <functional>
#include <wx/gdicmn.h>

// The user's input waiting in the toolkit's queue, taken out of it before
// any window sees it: while a load holds the UI thread, the toolkit's yield
// lets window events through (exposure, size, focus) and puts keys and
// mouse buttons back in the queue for later, where they would reach
// whatever window has the keyboard once the load has ended (the new tab).
//
// Take reads what the display has sent (the last take of a load first
// makes a round trip to it: every key pressed before the call is then in
// the queue, and the presses taken are then forgotten), hands each key
// press, key release, button press, double click and button release to the
// taker, drops it, and leaves every other event queued in its order. The
// wheel and touches are dropped unheard. A release whose press was not
// taken (it came before) is left queued for its window, which would
// otherwise hold the button or key down.
//
// Without the toolkit's GTK (a test without a display) nothing is taken.
class CInputQueue
{
public:
    struct SInput
    {
        enum class EKind
        {
            KeyPress,
            KeyRelease,
            ButtonPress,
            DoubleClick,
            ButtonRelease
        };
        EKind kind = EKind::KeyPress;
        // Keys: the toolkit's key code (an upper-case letter or digit for
        // those keys, WXK_F1 and so on), 0 for a key the program binds no
        // command to; a modifier key alone is no press.
        int keyCode = 0;
        // wxACCEL_CTRL, wxACCEL_ALT and wxACCEL_SHIFT held with it.
        int modifiers = 0;
        // Buttons: 1 left, 2 middle, 3 right; where, on the screen.
        unsigned button = 0;
        wxPoint screen;
    };
    using Taker = std::function<void(const SInput&)>;

    static void Take(const Taker& taker, bool last);
};
