/*
 * Drains the toolkit's event queue through GDK functions looked up by name at run time. Take pulls
 * the events out one at a time, and Read decides for each whether it goes back in the queue, is
 * thrown away or is handed to the taker as an SInput. The presses met are remembered in one static
 * record that outlives a call, so that a release read by a later Take still finds its press.
 */
#include "platform/InputQueue.h"

#include <vector>
#include <wx/accel.h>
#include <wx/defs.h>

#include "platform/ToolkitCalls.h"

namespace
{
// GDK's event types and modifier bits (its interface is fixed).
enum : int
{
    kButtonPress = 4,
    kDoubleClick = 5,
    kTripleClick = 6,
    kButtonRelease = 7,
    kKeyPress = 8,
    kKeyRelease = 9,
    kScroll = 31,
    kTouchBegin = 37,
    kTouchCancel = 40,
};
enum : unsigned
{
    kShiftMask = 1u << 0,
    kControlMask = 1u << 2,
    kAltMask = 1u << 3,
};

struct SGdk
{
    void* (*displayDefault)() = CToolkitCalls::Lookup<void* (*)()>("gdk_display_get_default");
    void (*sync)(void*) = CToolkitCalls::Lookup<void (*)(void*)>("gdk_display_sync");
    void* (*next)(void*) = CToolkitCalls::Lookup<void* (*)(void*)>("gdk_display_get_event");
    void (*put)(void*, void*) = CToolkitCalls::Lookup<void (*)(void*, void*)>("gdk_display_put_event");
    void (*free)(void*) = CToolkitCalls::Lookup<void (*)(void*)>("gdk_event_free");
    int (*type)(void*) = CToolkitCalls::Lookup<int (*)(void*)>("gdk_event_get_event_type");
    int (*keyval)(void*, unsigned*) = CToolkitCalls::Lookup<int (*)(void*, unsigned*)>("gdk_event_get_keyval");
    int (*state)(void*, unsigned*) = CToolkitCalls::Lookup<int (*)(void*, unsigned*)>("gdk_event_get_state");
    int (*button)(void*, unsigned*) = CToolkitCalls::Lookup<int (*)(void*, unsigned*)>("gdk_event_get_button");
    int (*root)(void*, double*, double*) =
        CToolkitCalls::Lookup<int (*)(void*, double*, double*)>("gdk_event_get_root_coords");

    // Read and Take call these pointers without testing them again, so a single missing function
    // must rule out the whole set.
    bool Whole() const
    {
        return displayDefault && sync && next && put && free && type && keyval && state && button && root;
    }
};

// The lookups run once, at the first call, and their result is kept even when the set is not
// whole.
const SGdk& Gdk()
{
    static const SGdk gdk;
    return gdk;
}

bool IsModifierKey(unsigned keyval)
{
    return (keyval >= 0xffe1 && keyval <= 0xffee) || (keyval >= 0xfe01 && keyval <= 0xfe0f) || keyval == 0xff7e ||
           keyval == 0xff7f;
}

// The key codes a shortcut may name among those the keyboard gives:
// characters, function keys and the keys that move or edit.
int KeyCodeOf(unsigned keyval)
{
    // Letters come before the printable range below, which would give them back in lower case: 'a'
    // (0x61) becomes 'A' (0x41), while '7' keeps its own value.
    if (keyval >= 'a' && keyval <= 'z')
        return static_cast<int>(keyval - 'a' + 'A');
    if (keyval >= 0x20 && keyval <= 0x7e)
        return static_cast<int>(keyval);
    // The function keys are consecutive on both sides: 0xffbe gives WXK_F1, and 0xffd5, 23 further
    // on, gives WXK_F1 + 23.
    if (keyval >= 0xffbe && keyval <= 0xffd5)
        return WXK_F1 + static_cast<int>(keyval - 0xffbe);
    static const struct
    {
        unsigned keyval;
        int code;
    } named[] = {
        {0xff08, WXK_BACK},   {0xff09, WXK_TAB},    {0xff0d, WXK_RETURN}, {0xff1b, WXK_ESCAPE},
        {0xffff, WXK_DELETE}, {0xff63, WXK_INSERT}, {0xff50, WXK_HOME},   {0xff57, WXK_END},
        {0xff55, WXK_PAGEUP}, {0xff56, WXK_PAGEDOWN}, {0xff51, WXK_LEFT}, {0xff52, WXK_UP},
        {0xff53, WXK_RIGHT},  {0xff54, WXK_DOWN},
    };
    for (const auto& key : named)
        if (key.keyval == keyval)
            return key.code;
    return 0;
}

// Bits other than these three are ignored: a state of 5 (bits 0 and 2) gives wxACCEL_CTRL |
// wxACCEL_SHIFT.
int ModifiersOf(unsigned state)
{
    return ((state & kControlMask) ? wxACCEL_CTRL : 0) | ((state & kAltMask) ? wxACCEL_ALT : 0) |
           ((state & kShiftMask) ? wxACCEL_SHIFT : 0);
}

// Which presses were taken, so that their releases are too.
struct SPressed
{
    std::vector<unsigned> keys;
    std::vector<unsigned> buttons;

    // Removes the first entry equal to the value and no other; false means that no recorded press
    // matches the release.
    static bool TakeOut(std::vector<unsigned>& held, unsigned value)
    {
        for (auto at = held.begin(); at != held.end(); ++at)
            if (*at == value)
            {
                held.erase(at);
                return true;
            }
        return false;
    }
};

SPressed& Pressed()
{
    static SPressed pressed;
    return pressed;
}

// What becomes of an event read from the queue.
enum class ERead
{
    Kept,     // it stays queued, for its window
    Dropped,  // it goes unheard (a modifier key, the wheel, a touch)
    Taken     // it goes, handed to the taker as the input read
};

// The event's fate, and for one taken the input it is.
ERead Read(const SGdk& gdk, void* event, CInputQueue::SInput& input)
{
    using EKind = CInputQueue::SInput::EKind;
    const int type = gdk.type(event);
    unsigned state = 0;
    gdk.state(event, &state);
    input.modifiers = ModifiersOf(state);
    if (type == kKeyPress || type == kKeyRelease)
    {
        unsigned keyval = 0;
        gdk.keyval(event, &keyval);
        if (type == kKeyRelease)
        {
            // The release belongs to a press that a window has already seen, so it must stay
            // queued.
            if (!SPressed::TakeOut(Pressed().keys, keyval))
                return ERead::Kept;
            input.kind = EKind::KeyRelease;
        }
        else
        {
            // Recorded before the modifier test below, so that the release of a modifier key finds
            // its press and is dropped too, instead of being left in the queue.
            Pressed().keys.push_back(keyval);
            input.kind = EKind::KeyPress;
            input.keyCode = KeyCodeOf(keyval);
        }
        return IsModifierKey(keyval) ? ERead::Dropped : ERead::Taken;
    }
    if (type == kButtonPress || type == kDoubleClick || type == kTripleClick || type == kButtonRelease)
    {
        gdk.button(event, &input.button);
        double x = 0;
        double y = 0;
        gdk.root(event, &x, &y);
        // The cast cuts the fraction off: 100.7 becomes 100.
        input.screen = wxPoint(static_cast<int>(x), static_cast<int>(y));
        if (type == kButtonRelease)
        {
            if (!SPressed::TakeOut(Pressed().buttons, input.button))
                return ERead::Kept;
            input.kind = EKind::ButtonRelease;
        }
        else if (type == kButtonPress)
        {
            // Only the plain press is recorded. GDK sends a double or triple click in addition to
            // that click's own press, with one release for both, so recording it as well would
            // leave an entry behind.
            Pressed().buttons.push_back(input.button);
            input.kind = EKind::ButtonPress;
        }
        else
            input.kind = EKind::DoubleClick;
        // A triple click is the press of a third click, already heard.
        return type == kTripleClick ? ERead::Dropped : ERead::Taken;
    }
    return type == kScroll || (type >= kTouchBegin && type <= kTouchCancel) ? ERead::Dropped : ERead::Kept;
}
}

void CInputQueue::Take(const Taker& taker, bool last)
{
    const SGdk& gdk = Gdk();
    void* display = gdk.Whole() ? gdk.displayDefault() : nullptr;
    if (!display)
        return;
    if (last)
        gdk.sync(display);
    // Kept events are set aside until the queue is empty: put back at once, they would be read
    // again and the loop would not end.
    std::vector<void*> kept;
    while (void* event = gdk.next(display))
    {
        SInput input;
        const ERead read = Read(gdk, event, input);
        if (read == ERead::Kept)
        {
            kept.push_back(event);
            continue;
        }
        if (read == ERead::Taken)
            taker(input);
        gdk.free(event);
    }
    for (void* event : kept)
    {
        // Put back in the order they were read. GDK queues a copy, so the event read is still
        // owned here and has to be freed.
        gdk.put(display, event);
        gdk.free(event);
    }
    // Cleared only after the loop, since releases read in this same call still need their presses.
    if (last)
        Pressed() = SPressed();
}
