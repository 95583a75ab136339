/*
 * Drives another program's windows through the X server, as a user at the keyboard and mouse
 * would, and counts the bells it rings. KeyInput finds a window by name or type together with its
 * process id, checks that it is on top or has the focus, and then sends fake key and pointer
 * events through XTest. Characters missing from the keyboard map are typed by lending them an
 * empty key code, which the destructor gives back. Apart from construction and destruction,
 * KeyInput's methods need its display connection to have opened. Bells listens on a second
 * connection of its own.
 */
#include "KeyInput.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace suitetest
{
namespace
{
Display* AsDisplay(void* display)
{
    return static_cast<Display*>(display);
}

// The keysym of a Unicode code point: Latin-1 code points are their own
// keysyms, every other one is 0x1000000 plus the code point.
unsigned long KeysymOf(unsigned long codePoint)
{
    if (codePoint == '\n')
        return XK_Return;
    if (codePoint == '\t')
        return XK_Tab;
    if ((codePoint >= 0x20 && codePoint <= 0x7E) || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return codePoint;
    // For example the euro sign, U+20AC, becomes 0x10020AC. Code points end at 0x10FFFF, below the
    // added bit, so the OR is the same as a sum.
    return 0x1000000 | codePoint;
}

std::vector<unsigned long> CodePoints(const std::string& utf8)
{
    std::vector<unsigned long> points;
    for (size_t i = 0; i < utf8.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length, and the mask keeps its payload bits. For C3 A9 the
        // length is 2 and the mask 0x1F, so C3 leaves 3, and (3 << 6) | 0x29 gives 0xE9. If the
        // text ends inside a character, the inner loop stops at the last byte and the outer one
        // ends.
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        unsigned long point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

long PidOf(Display* display, Window window)
{
    // True asks for the atom only if it already exists. If it does not, no window can carry the
    // property, and 0 stands for an unknown process.
    const Atom property = XInternAtom(display, "_NET_WM_PID", True);
    if (property == None)
        return 0;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long pid = 0;
    // Xlib hands back 32-bit properties as an array of long, whatever the size of long, hence the
    // cast to unsigned long. A property of another type comes back with a count of 0.
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success && data && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// The window's name as UTF-8: the toolkit's UTF-8 name where it set one (a
// name Latin-1 cannot hold has no plain-text form), else the plain name.
std::string NameOf(Display* display, Window window)
{
    std::string name;
    const Atom property = XInternAtom(display, "_NET_WM_NAME", True);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", True);
    if (property != None && utf8 != None)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, so up to 4096 bytes of the name are read. An
        // empty or wrongly typed property leaves `name` empty and falls through to the plain name.
        if (XGetWindowProperty(display, window, property, 0, 1024, False, utf8, &type, &format, &count, &after,
                               &data) == Success && data && type == utf8 && format == 8)
            name.assign(reinterpret_cast<const char*>(data), count);
        if (data)
            XFree(data);
    }
    if (!name.empty())
        return name;
    char* plain = nullptr;
    if (XFetchName(display, window, &plain) && plain)
        name = plain;
    if (plain)
        XFree(plain);
    return name;
}

// Whether the window is what is looked for.
using Wanted = std::function<bool(Display*, Window)>;

// The window of the process that is wanted: the top-level window itself or,
// under a window manager, the client in the frame it put around it, a few
// levels down.
Window WantedWindowIn(Display* display, Window window, const Wanted& wanted, long pid, int depth = 3)
{
    // The name or type and the process id must match on the same window. The window itself is
    // tried before its children, and the first match ends the search. A depth of 0 looks at this
    // window alone, while the default of 3 reaches three levels below it.
    if (wanted(display, window) && PidOf(display, window) == pid)
        return window;
    Window root, parent, *children = nullptr, found = None;
    unsigned count = 0;
    if (depth > 0 && XQueryTree(display, window, &root, &parent, &children, &count))
        for (unsigned i = 0; i < count && found == None; ++i)
            found = WantedWindowIn(display, children[i], wanted, pid, depth - 1);
    if (children)
        XFree(children);
    return found;
}

Wanted NameHolds(const char* text)
{
    // The function keeps the bare pointer, so the text must outlive it. The callers here use it up
    // before their own argument goes away.
    return [text](Display* display, Window window) { return NameOf(display, window).find(text) != std::string::npos; };
}

// The window of the process whose name holds the text.
Window NamedWindowIn(Display* display, Window window, const char* nameContains, long pid, int depth = 3)
{
    return WantedWindowIn(display, window, NameHolds(nameContains), pid, depth);
}

// Whether the window says it is a dialog (the toolkit's message boxes do).
bool IsDialog(Display* display, Window window)
{
    const Atom property = XInternAtom(display, "_NET_WM_WINDOW_TYPE", True);
    const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", True);
    if (property == None || dialog == None)
        return false;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool is = false;
    // The property is a list of types in order of preference, and up to eight are read. One dialog
    // entry among them is enough.
    if (XGetWindowProperty(display, window, property, 0, 8, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success && data && format == 32)
        for (unsigned long i = 0; i < count && !is; ++i)
            is = reinterpret_cast<unsigned long*>(data)[i] == dialog;
    if (data)
        XFree(data);
    return is;
}

// The screen rectangle of the first viewable top-level window of the
// process that is wanted.
wxRect FindViewable(Display* display, const Wanted& wanted, long pid)
{
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    wxRect found;
    // An empty rectangle means that nothing was found, both here and at the end.
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count && found.IsEmpty(); ++i)
    {
        const Window window = WantedWindowIn(display, children[i], wanted, pid);
        XWindowAttributes attributes;
        int x = 0, y = 0;
        Window child;
        // A client inside a window manager's frame has attributes relative to that frame, so its
        // origin is translated to the root. The size comes from the attributes and leaves out the
        // border. A match that is not viewable is passed over, and the search goes on with the
        // next top-level window.
        if (window != None && XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable && XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
            found = wxRect(x, y, attributes.width, attributes.height);
    }
    if (children)
        XFree(children);
    return found;
}
}

KeyInput::KeyInput()
    : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        return;
    // A key code with no keysyms at all serves for characters the map lacks.
    Display* display = AsDisplay(m_display);
    int low = 0, high = 0, perCode = 0;
    XDisplayKeycodes(display, &low, &high);
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &perCode);
    // The map is one flat array with perCode entries for each key code, starting at `low`. The
    // search runs down from the highest code and stops at 16 spares, and a code counts as empty
    // only if all its entries are NoSymbol.
    for (int code = high; code >= low && m_spareKeycodes.size() < 16; --code)
    {
        bool empty = true;
        for (int k = 0; k < perCode; ++k)
            empty = empty && map[(code - low) * perCode + k] == NoSymbol;
        if (empty)
            m_spareKeycodes.push_back(static_cast<unsigned>(code));
    }
    XFree(map);
}

KeyInput::~KeyInput()
{
    if (!m_display)
        return;
    // The keyboard map belongs to the server and would keep the lent keysyms after this program
    // ends. Closing the display also sends the requests still waiting.
    KeySym none[2] = {NoSymbol, NoSymbol};
    for (const auto& lent : m_lent)
        XChangeKeyboardMapping(AsDisplay(m_display), static_cast<int>(lent.second), 2, none, 1);
    XCloseDisplay(AsDisplay(m_display));
}

wxRect KeyInput::FindWindow(const std::string& nameContains, long pid)
{
    return FindViewable(AsDisplay(m_display), NameHolds(nameContains.c_str()), pid);
}

wxRect KeyInput::FindDialog(long pid)
{
    return FindViewable(AsDisplay(m_display), IsDialog, pid);
}

bool KeyInput::IsOnTop(const wxPoint& screen, const std::string& nameContains, long pid)
{
    Display* display = AsDisplay(m_display);
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return false;
    // The tree lists the windows bottom first: the first viewable one from
    // the top that holds the point takes the click.
    bool onTop = false;
    for (unsigned i = count; i-- > 0;)
    {
        XWindowAttributes attributes;
        // Input-only windows draw nothing and are looked through, as are windows that are not
        // viewable. The children of the root have positions that are already screen coordinates.
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
            attributes.c_class != InputOutput ||
            !wxRect(attributes.x, attributes.y, attributes.width, attributes.height).Contains(screen))
            continue;
        onTop = NamedWindowIn(display, children[i], nameContains.c_str(), pid) != None;
        // Just the topmost window under the point counts: if it is another one, the answer is
        // false even when the wanted window lies beneath it.
        break;
    }
    if (children)
        XFree(children);
    return onTop;
}

bool KeyInput::HasFocus(const std::string& nameContains, long pid)
{
    const std::string text = nameContains;
    return KeysReach([text](void* display, unsigned long window) {
        return NameOf(AsDisplay(display), window).find(text) != std::string::npos;
    }, pid);
}

bool KeyInput::DialogHasFocus(const std::string& title, long pid)
{
    // The whole title must match here, while HasFocus is content with a part of the name.
    return KeysReach([title](void* display, unsigned long window) {
        return IsDialog(AsDisplay(display), window) && NameOf(AsDisplay(display), window) == title;
    }, pid);
}

bool KeyInput::KeysReach(const std::function<bool(void*, unsigned long)>& wantedWindow, long pid)
{
    Display* display = AsDisplay(m_display);
    const Wanted wanted = [&wantedWindow](Display* d, Window w) { return wantedWindow(d, w); };
    const Window root = DefaultRootWindow(display);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == None)
        return false;
    // With the focus on PointerRoot or the root, no single window holds it. If the pointer is over
    // the bare root, `under` is None and the keys reach nothing that is wanted.
    if (focus == PointerRoot || focus == root)
    {
        // Keys go to the window under the pointer.
        Window rootUnder, under = None;
        int x, y, wx, wy;
        unsigned mask;
        XQueryPointer(display, root, &rootUnder, &under, &x, &y, &wx, &wy, &mask);
        return under != None && WantedWindowIn(display, under, wanted, pid) != None;
    }
    // The focus lies in the window or in one inside it.
    for (Window window = focus; window != None && window != root;)
    {
        if (WantedWindowIn(display, window, wanted, pid, 0) != None)
            return true;
        Window top, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &top, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        window = parent;
    }
    return false;
}

void KeyInput::MoveTo(const wxPoint& screen)
{
    // Screen -1 stands for the screen the pointer is on now.
    XTestFakeMotionEvent(AsDisplay(m_display), -1, screen.x, screen.y, CurrentTime);
    Flush();
}

// Sends a press and a release wherever the pointer is, without flushing. The callers move the
// pointer first and flush afterwards.
void KeyInput::Button(unsigned button)
{
    XTestFakeButtonEvent(AsDisplay(m_display), button, True, CurrentTime);
    XTestFakeButtonEvent(AsDisplay(m_display), button, False, CurrentTime);
}

void KeyInput::Click(const wxPoint& screen, unsigned button)
{
    MoveTo(screen);
    Button(button);
    Flush();
}

// The server stamps both clicks as they come, one right after the other:
// well within any double-click time.
void KeyInput::DoubleClick(const wxPoint& screen)
{
    MoveTo(screen);
    Button(1);
    Button(1);
    Flush();
}

void KeyInput::Type(const std::string& utf8)
{
    for (unsigned long point : CodePoints(utf8))
        TypeKeysym(KeysymOf(point));
}

void KeyInput::TypeKeysym(unsigned long keysym)
{
    Display* display = AsDisplay(m_display);
    KeyCode code = XKeysymToKeycode(display, keysym);
    if (code != 0)
    {
        // The keysym may sit on the shifted level of its key.
        const bool shift = XkbKeycodeToKeysym(display, code, 0, 0) != keysym &&
                           XkbKeycodeToKeysym(display, code, 0, 1) == keysym;
        Tap(code, shift);
        return;
    }
    auto lent = m_lent.find(keysym);
    if (lent == m_lent.end())
    {
        // Without a spare key code the character is left out and nothing is typed for it.
        if (m_spareKeycodes.empty())
            return;
        // The spares are used in turn. With 16 of them, the seventeenth new character takes the
        // first one again.
        const unsigned spare = m_spareKeycodes[m_nextSpare++ % m_spareKeycodes.size()];
        // The reused key no longer gives its earlier keysym, so that entry must go. Otherwise the
        // next use of the old character would type the new one.
        for (auto it = m_lent.begin(); it != m_lent.end(); ++it)
            if (it->second == spare)
            {
                m_lent.erase(it);
                break;
            }
        // Both levels get the keysym, so the key gives the same character with or without Shift,
        // and Tap is called without it.
        KeySym symbols[2] = {keysym, keysym};
        XChangeKeyboardMapping(display, static_cast<int>(spare), 2, symbols, 1);
        // XSync waits until the server has taken the new mapping, so the tap below comes after it.
        XSync(display, False);
        lent = m_lent.emplace(keysym, spare).first;
    }
    Tap(lent->second, false);
}

void KeyInput::Tap(unsigned keycode, bool shift)
{
    Display* display = AsDisplay(m_display);
    const KeyCode shiftCode = XKeysymToKeycode(display, XK_Shift_L);
    // Shift goes down before the key and comes up after it, so it covers both the press and the
    // release.
    if (shift)
        XTestFakeKeyEvent(display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(display, shiftCode, False, CurrentTime);
    Flush();
}

// Presses the modifiers, taps the key and lets the modifiers go in reverse order. Modifiers are
// found by searching the text, so "ctrl+shift" and "shift ctrl" do the same, and they go down in
// the order of the table. The key is an X keysym name such as "Return" or "s".
void KeyInput::Chord(const std::string& modifiers, const std::string& key)
{
    Display* display = AsDisplay(m_display);
    std::vector<KeyCode> held;
    const struct
    {
        const char* name;
        KeySym keysym;
    } known[] = {{"ctrl", XK_Control_L}, {"shift", XK_Shift_L}, {"alt", XK_Alt_L}};
    for (const auto& modifier : known)
        if (modifiers.find(modifier.name) != std::string::npos)
            held.push_back(XKeysymToKeycode(display, modifier.keysym));
    for (KeyCode code : held)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key.c_str()));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
    Flush();
}

// Sends one half of a key stroke. A key pressed with `down` true stays down on the server until a
// second call with false.
void KeyInput::Hold(const std::string& key, bool down)
{
    Display* display = AsDisplay(m_display);
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(key.c_str())), down ? True : False,
                      CurrentTime);
    Flush();
}

void KeyInput::Flush()
{
    // XSync also waits for the server to process the requests, so the events have been handed over
    // when the caller goes on.
    XSync(AsDisplay(m_display), False);
}

Bells::Bells()
{
    Display* display = XOpenDisplay(nullptr);
    int opcode = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    // m_display is set only if the extension is there and the bell events could be selected.
    // Otherwise the connection is closed and Rung answers 0.
    if (display && XkbQueryExtension(display, &opcode, &m_eventBase, &error, &major, &minor) &&
        XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask))
    {
        // Waits until the server has taken the selection, so that a bell rung right after
        // construction is not missed.
        XSync(display, False);
        m_display = display;
    }
    else if (display)
        XCloseDisplay(display);
}

Bells::~Bells()
{
    if (m_display)
        XCloseDisplay(AsDisplay(m_display));
}

int Bells::Rung()
{
    if (!m_display)
        return 0;
    Display* display = AsDisplay(m_display);
    // Brings in the events the server has sent so far, so the loop below sees the bells rung
    // before this call.
    XSync(display, False);
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        // All XKB events share one event number, and the kind is in xkb_type. Rung adds to a
        // running total that it does not reset, so new bells are the difference between two
        // readings.
        if (event.type == m_eventBase && reinterpret_cast<XkbEvent*>(&event)->any.xkb_type == XkbBellNotify)
            ++m_rung;
    }
    return m_rung;
}
}
