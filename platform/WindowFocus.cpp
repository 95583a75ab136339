#include "platform/WindowFocus.h"

#include "platform/ToolkitCalls.h"

namespace
{
// The X11 types, as far as they are used here.
using XWindow = unsigned long;
const XWindow kNone = 0;
const XWindow kPointerRoot = 1;

// The leading members of a focus event of the core protocol
// (XFocusChangeEvent), which the toolkit takes where it does not use the
// input extension.
struct SFocusEvent
{
    int type;
    unsigned long serial;
    int sendEvent;
    void* display;
    XWindow window;
    int mode;
    int detail;
};
const int kFocusIn = 9;
const int kFocusOut = 10;

// An event of an extension whose data the toolkit has fetched
// (XGenericEventCookie), and the input extension's focus event in it
// (XIFocusInEvent), as far as it is read.
const int kGenericEvent = 35;
struct SGenericEvent
{
    int type;
    unsigned long serial;
    int sendEvent;
    void* display;
    int extension;
    int evtype;
    unsigned cookie;
    void* data;
};
struct SInputFocusEvent
{
    int type;
    unsigned long serial;
    int sendEvent;
    void* display;
    int extension;
    int evtype;
    unsigned long time;
    int deviceid;
    int sourceid;
    int detail;
    XWindow root;
    XWindow event;
    XWindow child;
    double rootX;
    double rootY;
    double eventX;
    double eventY;
    int mode;
};
const int kInputFocusIn = 9;
const int kInputFocusOut = 10;

// Modes, the same in both: the focus moved (NotifyNormal), a grab began or
// ended (NotifyGrab, NotifyUngrab, and the input extension's passive
// grabs), or the focus moved while the keyboard was grabbed
// (NotifyWhileGrabbed).
const int kNotifyNormal = 0;
const int kNotifyWhileGrabbed = 3;
// Details, the same in both: the focus came to or left the window or a window
// inside it from outside (NotifyAncestor, NotifyVirtual, NotifyNonlinear,
// NotifyNonlinearVirtual). The others tell of moves inside the window
// (NotifyInferior) or of the keys following the pointer.
const int kNotifyInferior = 2;
const int kNotifyNonlinearVirtual = 4;

bool MovesTheFocus(int mode, int detail)
{
    return (mode == kNotifyNormal || mode == kNotifyWhileGrabbed) && detail != kNotifyInferior &&
           detail >= 0 && detail <= kNotifyNonlinearVirtual;
}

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
    using Filter = int (*)(void*, void*, void*);
    void (*addFilter)(void*, Filter, void*) =
        CToolkitCalls::Lookup<void (*)(void*, Filter, void*)>("gdk_window_add_filter");
    void (*removeFilter)(void*, Filter, void*) =
        CToolkitCalls::Lookup<void (*)(void*, Filter, void*)>("gdk_window_remove_filter");
    XWindow (*xid)(void*) = CToolkitCalls::Lookup<XWindow (*)(void*)>("gdk_x11_window_get_xid");
    int (*queryExtension)(void*, const char*, int*, int*, int*) =
        CToolkitCalls::Lookup<int (*)(void*, const char*, int*, int*, int*)>("XQueryExtension");
    void (*userData)(void*, void**) = CToolkitCalls::Lookup<void (*)(void*, void**)>("gdk_window_get_user_data");

    bool CanAskTheServer() const
    {
        return defaultDisplay && x11DisplayType && isA && xDisplay && trapPush && trapPop && inputFocus &&
               queryTree && xFree && rootWindow && queryPointer && lookupWindow && toplevelOf && widgetWindow;
    }
    bool CanWatch() const
    {
        return widgetType && signalLookup && addHook && removeHook && valueObject && isToplevel && isVisible;
    }
    bool CanFollowServer() const
    {
        return CanAskTheServer() && CanWatch() && addFilter && removeFilter && xid && userData && queryExtension;
    }
};

const SToolkit& Toolkit()
{
    static const SToolkit toolkit;
    return toolkit;
}

// The toolkit's X11 display, or null on any other window system.
void* X11Display()
{
    const SToolkit& gtk = Toolkit();
    if (!gtk.CanAskTheServer())
        return nullptr;
    void* display = gtk.defaultDisplay();
    return display && gtk.isA(display, gtk.x11DisplayType()) ? display : nullptr;
}

// Where no window manager sets the focus, the keys follow the pointer.
bool KeysFollowPointer(void* display)
{
    const SToolkit& gtk = Toolkit();
    XWindow focus = kNone;
    int revert = 0;
    gtk.inputFocus(gtk.xDisplay(display), &focus, &revert);
    return focus == kPointerRoot;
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
    // A filter of every window sees the server's events before the toolkit
    // makes its own of them.
    m_followsServer = gtk.CanFollowServer() && X11Display();
    if (!m_followsServer)
        return;
    // The toolkit hears the focus through the input extension where the
    // server has it.
    int event = 0, error = 0;
    if (!gtk.queryExtension(gtk.xDisplay(X11Display()), "XInputExtension", &m_inputExtension, &event, &error))
        m_inputExtension = -1;
    gtk.addFilter(nullptr, &CWindowFocus::OnServerEvent, this);
}

CWindowFocus::~CWindowFocus()
{
    const SToolkit& gtk = Toolkit();
    if (m_followsServer)
        gtk.removeFilter(nullptr, &CWindowFocus::OnServerEvent, this);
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
    if (!widget || !gtk.isToplevel(widget))
        return 1;
    const bool gained = *static_cast<const unsigned*>(hint) == self->m_inSignal;
    // The server's events have told of every move of the focus already; the
    // toolkit's signal that is left is its reading of a grab.
    if (self->m_followsServer && !KeysFollowPointer(X11Display()))
    {
        if (!gained && self->Holds(widget))
            self->m_listener(widget, EChange::Grabbed);
        return 1;
    }
    if (gained || gtk.isVisible(widget))
        self->m_listener(widget, gained ? EChange::Gained : EChange::Lost);
    return 1;
}

// Returns GDK_FILTER_CONTINUE: the toolkit goes on with every event.
int CWindowFocus::OnServerEvent(void* serverEvent, void*, void* data)
{
    auto* self = static_cast<CWindowFocus*>(data);
    const auto* focus = static_cast<const SFocusEvent*>(serverEvent);
    if ((focus->type == kFocusIn || focus->type == kFocusOut) && MovesTheFocus(focus->mode, focus->detail))
        self->FocusMoved(focus->window, focus->type == kFocusIn);
    if (focus->type != kGenericEvent)
        return 0;
    const auto* generic = static_cast<const SGenericEvent*>(serverEvent);
    if (generic->extension != self->m_inputExtension || !generic->data ||
        (generic->evtype != kInputFocusIn && generic->evtype != kInputFocusOut))
        return 0;
    const auto* input = static_cast<const SInputFocusEvent*>(generic->data);
    if (MovesTheFocus(input->mode, input->detail))
        self->FocusMoved(input->event, input->evtype == kInputFocusIn);
    return 0;
}

void CWindowFocus::FocusMoved(unsigned long window, bool gained)
{
    const SToolkit& gtk = Toolkit();
    // Only the server's window of a top-level window of the toolkit's is
    // followed: it hears every move into or out of the windows inside it,
    // the toolkit's own focus window among them, which hear their moves
    // between each other too.
    void* own = gtk.lookupWindow(X11Display(), window);
    if (!own || gtk.toplevelOf(own) != own || gtk.xid(own) != window)
    {
        if (!gained && window == m_focused)
            m_focused = 0;
        return;
    }
    if (gained == (window == m_focused))
        return;
    m_focused = gained ? window : 0;
    void* widget = nullptr;
    gtk.userData(own, &widget);
    if (widget && gtk.isToplevel(widget) && (gained || gtk.isVisible(widget)))
        m_listener(widget, gained ? EChange::Gained : EChange::Lost);
}

bool CWindowFocus::Holds(void* window) const
{
    const SToolkit& gtk = Toolkit();
    void* own = window && m_followsServer ? gtk.widgetWindow(window) : nullptr;
    return own && m_focused != 0 && gtk.xid(own) == m_focused;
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
