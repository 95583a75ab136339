#include "platform/WindowFocus.h"

#include "platform/ToolkitCalls.h"

namespace
{
// The X11 types, as far as they are used here.
using XWindow = unsigned long;
const XWindow kNone = 0;
const XWindow kPointerRoot = 1;

// The toolkit's functions used here, looked up once.
struct SToolkit
{
    using Get = void* (*)(void*);
    using Test = int (*)(void*);

    void* (*defaultDisplay)() = CToolkitCalls::Lookup<void* (*)()>("gdk_display_get_default");
    Get defaultSeat = CToolkitCalls::Lookup<Get>("gdk_display_get_default_seat");
    Get seatKeyboard = CToolkitCalls::Lookup<Get>("gdk_seat_get_keyboard");
    int (*isGrabbed)(void*, void*) = CToolkitCalls::Lookup<int (*)(void*, void*)>("gdk_display_device_is_grabbed");
    unsigned long (*x11DisplayType)() = CToolkitCalls::Lookup<unsigned long (*)()>("gdk_x11_display_get_type");
    int (*isA)(void*, unsigned long) = CToolkitCalls::Lookup<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    Get xDisplay = CToolkitCalls::Lookup<Get>("gdk_x11_display_get_xdisplay");
    void (*trapPush)(void*) = CToolkitCalls::Lookup<void (*)(void*)>("gdk_x11_display_error_trap_push");
    void (*trapPop)(void*) = CToolkitCalls::Lookup<void (*)(void*)>("gdk_x11_display_error_trap_pop_ignored");
    int (*inputFocus)(void*, XWindow*, int*) = CToolkitCalls::Lookup<int (*)(void*, XWindow*, int*)>("XGetInputFocus");
    int (*queryTree)(void*, XWindow, XWindow*, XWindow*, XWindow**, unsigned*) =
        CToolkitCalls::Lookup<int (*)(void*, XWindow, XWindow*, XWindow*, XWindow**, unsigned*)>("XQueryTree");
    int (*xFree)(void*) = CToolkitCalls::Lookup<int (*)(void*)>("XFree");
    XWindow (*rootWindow)(void*) = CToolkitCalls::Lookup<XWindow (*)(void*)>("XDefaultRootWindow");
    int (*queryPointer)(void*, XWindow, XWindow*, XWindow*, int*, int*, int*, int*, unsigned*) =
        CToolkitCalls::Lookup<int (*)(void*, XWindow, XWindow*, XWindow*, int*, int*, int*, int*, unsigned*)>(
            "XQueryPointer");
    void* (*lookupWindow)(void*, XWindow) =
        CToolkitCalls::Lookup<void* (*)(void*, XWindow)>("gdk_x11_window_lookup_for_display");
    Get toplevelOf = CToolkitCalls::Lookup<Get>("gdk_window_get_toplevel");
    Get widgetWindow = CToolkitCalls::Lookup<Get>("gtk_widget_get_window");
    Test isToplevel = CToolkitCalls::Lookup<Test>("gtk_widget_is_toplevel");
    Test isVisible = CToolkitCalls::Lookup<Test>("gtk_widget_get_visible");
    unsigned long (*widgetType)() = CToolkitCalls::Lookup<unsigned long (*)()>("gtk_widget_get_type");
    unsigned (*signalLookup)(const char*, unsigned long) =
        CToolkitCalls::Lookup<unsigned (*)(const char*, unsigned long)>("g_signal_lookup");
    unsigned long (*addHook)(unsigned, unsigned, int (*)(void*, unsigned, const void*, void*), void*, void (*)(void*)) =
        CToolkitCalls::Lookup<unsigned long (*)(unsigned, unsigned, int (*)(void*, unsigned, const void*, void*),
                                                void*, void (*)(void*))>("g_signal_add_emission_hook");
    void (*removeHook)(unsigned, unsigned long) =
        CToolkitCalls::Lookup<void (*)(unsigned, unsigned long)>("g_signal_remove_emission_hook");
    void* (*valueObject)(const void*) = CToolkitCalls::Lookup<void* (*)(const void*)>("g_value_get_object");

    bool CanAskTheServer() const
    {
        return defaultDisplay && x11DisplayType && isA && xDisplay && trapPush && trapPop && inputFocus &&
               queryTree && xFree && rootWindow && queryPointer && lookupWindow && toplevelOf && widgetWindow;
    }
    bool CanWatch() const
    {
        return widgetType && signalLookup && addHook && removeHook && valueObject && isToplevel && isVisible;
    }
};

const SToolkit& Toolkit()
{
    static const SToolkit toolkit;
    return toolkit;
}

bool KeyboardHeldBy(void* display)
{
    const SToolkit& gtk = Toolkit();
    if (!display || !gtk.defaultSeat || !gtk.seatKeyboard || !gtk.isGrabbed)
        return false;
    void* seat = gtk.defaultSeat(display);
    void* keyboard = seat ? gtk.seatKeyboard(seat) : nullptr;
    return keyboard && gtk.isGrabbed(display, keyboard);
}

// The toolkit's top-level window that holds the server's window, or null
// when the window is another program's (or none). The focus may be on a
// window of the toolkit's own inside a top-level one.
void* ToplevelHolding(void* display, void* xDisplay, XWindow window)
{
    const SToolkit& gtk = Toolkit();
    while (window != kNone)
    {
        if (void* own = gtk.lookupWindow(display, window))
            return gtk.toplevelOf(own);
        XWindow root = kNone, parent = kNone, *children = nullptr;
        unsigned count = 0;
        if (!gtk.queryTree(xDisplay, window, &root, &parent, &children, &count))
            return nullptr;
        if (children)
            gtk.xFree(children);
        window = parent == root ? kNone : parent;
    }
    return nullptr;
}
}

CWindowFocus::CWindowFocus(Listener listener) : m_listener(std::move(listener))
{
    const SToolkit& gtk = Toolkit();
    if (!gtk.CanWatch())
        return;
    const unsigned long widget = gtk.widgetType();
    m_inSignal = gtk.signalLookup("focus-in-event", widget);
    m_outSignal = gtk.signalLookup("focus-out-event", widget);
    // An emission hook hears the signal of every widget, those the toolkit
    // makes for itself included, before any handler of the program's.
    if (m_inSignal)
        m_inHook = gtk.addHook(m_inSignal, 0, &CWindowFocus::OnFocusSignal, this, nullptr);
    if (m_outSignal)
        m_outHook = gtk.addHook(m_outSignal, 0, &CWindowFocus::OnFocusSignal, this, nullptr);
}

CWindowFocus::~CWindowFocus()
{
    const SToolkit& gtk = Toolkit();
    if (m_inHook)
        gtk.removeHook(m_inSignal, m_inHook);
    if (m_outHook)
        gtk.removeHook(m_outSignal, m_outHook);
}

// The hint's first member is the signal's id; the first value is the widget.
int CWindowFocus::OnFocusSignal(void* hint, unsigned count, const void* values, void* data)
{
    auto* self = static_cast<CWindowFocus*>(data);
    const SToolkit& gtk = Toolkit();
    void* widget = count > 0 ? gtk.valueObject(values) : nullptr;
    // Within a window the focus moves from control to control with the same
    // signal: only a top-level window gains or loses the keyboard.
    if (widget && gtk.isToplevel(widget))
    {
        const bool gained = *static_cast<const unsigned*>(hint) == self->m_inSignal;
        if (gained || gtk.isVisible(widget))
            self->m_listener(widget, gained);
    }
    return 1;
}

bool CWindowFocus::KeyboardHeldByProgram()
{
    const SToolkit& gtk = Toolkit();
    return gtk.defaultDisplay && KeyboardHeldBy(gtk.defaultDisplay());
}

bool CWindowFocus::KeysStayInProgram(void* left)
{
    const SToolkit& gtk = Toolkit();
    if (!gtk.CanAskTheServer())
        return false;
    void* display = gtk.defaultDisplay();
    if (!display || !gtk.isA(display, gtk.x11DisplayType()))
        return false;
    if (KeyboardHeldBy(display))
        return true;
    void* xDisplay = gtk.xDisplay(display);
    XWindow focus = kNone;
    int revert = 0;
    gtk.inputFocus(xDisplay, &focus, &revert);
    // Where no window manager sets the focus, the keys follow the pointer:
    // they go to the top-level window under it.
    if (focus == kPointerRoot)
    {
        XWindow root = kNone, child = kNone;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned buttons = 0;
        gtk.queryPointer(xDisplay, gtk.rootWindow(xDisplay), &root, &child, &rootX, &rootY, &x, &y, &buttons);
        focus = child;
    }
    if (focus == kNone)
        return false;
    // A window of another program may go while it is looked at.
    gtk.trapPush(display);
    void* holder = ToplevelHolding(display, xDisplay, focus);
    gtk.trapPop(display);
    return holder && holder != (left ? gtk.widgetWindow(left) : nullptr);
}
