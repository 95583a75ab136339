#include "WindowManager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/utils.h>

#include "support/ScreenHasManager.h"
#include "support/TestSupport.h"

namespace notebooktest
{
namespace
{
Display* AsDisplay(void* display)
{
    return static_cast<Display*>(display);
}
}

WindowManager::WindowManager() : m_display(XOpenDisplay(nullptr))
{
    wxString openbox;
    if (!m_display || !wxFindFileInPath(&openbox, wxGetenv(wxT("PATH")) ? wxString(wxGetenv(wxT("PATH"))) : wxString(),
                                        wxT("openbox")))
        return;
    // Its own configuration only: a user's could bind the test's keys.
    const wxString config = qmtest::MakeTempDir(wxT("openbox"));
    const std::string path(openbox.fn_str());
    m_pid = fork();
    if (m_pid == 0)
    {
        setenv("XDG_CONFIG_HOME", std::string(config.fn_str()).c_str(), 1);
        // Its notices (no menu file, say) are not the test's output.
        if (FILE* quiet = freopen("/dev/null", "w", stderr))
            (void)quiet;
        execl(path.c_str(), path.c_str(), "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    m_running = m_pid > 0 && qmtest::PumpUntil([this] { return HasManager(); }) && FramesWindows();
}

bool WindowManager::FramesWindows() const
{
    // The manager owns the screen's manager selection before it redirects
    // the screen's windows to itself: a window mapped in between stays
    // unmanaged for good (no frame, no maximising, no focus). A probe mapped
    // again until the manager frames it shows that every later one will be.
    Display* display = AsDisplay(m_display);
    const Window root = DefaultRootWindow(display);
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    const auto framed = [&] {
        Window top = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, probe, &top, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        return parent != root;
    };
    const auto deadline = std::chrono::steady_clock::now() + qmtest::kHangBound;
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < deadline)
    {
        // An unmanaged map is undone and asked for again: once the screen is
        // redirected, the manager gets the request and frames the probe.
        XUnmapWindow(display, probe);
        XMapWindow(display, probe);
        XFlush(display);
        done = qmtest::PumpUntil(framed, std::chrono::milliseconds(200));
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    return done;
}

WindowManager::~WindowManager()
{
    if (m_pid > 0)
    {
        kill(static_cast<pid_t>(m_pid), SIGTERM);
        waitpid(static_cast<pid_t>(m_pid), nullptr, 0);
        // The next group starts on a display without a manager.
        qmtest::PumpUntil([this] { return !HasManager(); });
    }
    if (m_display)
        XCloseDisplay(AsDisplay(m_display));
}

namespace
{
// The window's name as UTF-8: the legacy name holds a title that is not
// Latin-1 text in another encoding, or not at all.
std::string NameOf(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 4096, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &left,
                           &data) == Success &&
        data)
    {
        name.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return name;
}

// The viewable client window of the process (this one for 0) whose name
// is the title, else the first whose name holds it (a box titled with the
// program's name beside its frame, whose title holds that name too), from
// the manager's list of the windows it manages; None while there is none.
Window ViewableClientNamed(Display* display, const wxString& title, long process)
{
    const unsigned long wantedPid = static_cast<unsigned long>(process ? process : getpid());
    const Window root = DefaultRootWindow(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), 0, 1024, False,
                           XA_WINDOW, &type, &format, &count, &left, &data) != Success || !data)
        return None;
    const std::string wanted(title.utf8_str());
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window found = None;
    bool whole = false;
    for (unsigned long i = 0; i < count && !whole; ++i)
    {
        const Window client = reinterpret_cast<Window*>(data)[i];
        unsigned char* pid = nullptr;
        unsigned long pids = 0;
        const bool ours = XGetWindowProperty(display, client, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                             &pids, &left, &pid) == Success && pid && pids == 1 &&
                          *reinterpret_cast<unsigned long*>(pid) == wantedPid;
        if (pid)
            XFree(pid);
        XWindowAttributes attributes;
        if (!ours || !XGetWindowAttributes(display, client, &attributes) || attributes.map_state != IsViewable)
            continue;
        const std::string name = NameOf(display, client);
        whole = name == wanted;
        if (whole || (found == None && name.find(wanted) != std::string::npos))
            found = client;
    }
    XFree(data);
    return found;
}

int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Asks the window manager to make the window the active one, as a pager or
// taskbar does for the user (source 2).
void AskToActivate(Display* display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

// The window the manager has made the active one, None while there is none.
Window ActiveWindow(Display* display)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    Window active = None;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0,
                           1, False, XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
        data)
    {
        if (count == 1)
            active = *reinterpret_cast<Window*>(data);
        XFree(data);
    }
    return active;
}

// A window the manager's list still holds may be gone already: the errors
// that asking about it raises are no fault.
Window ClientNamed(Display* display, const wxString& title, long pid = 0)
{
    XSync(display, False);
    auto* const previous = XSetErrorHandler(IgnoreError);
    const Window found = ViewableClientNamed(display, title, pid);
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}
}

void WindowManager::Activate(const wxString& title, long pid) const
{
    if (!m_running)
        return;
    Display* display = AsDisplay(m_display);
    Window client = None;
    // The manager lists the window once it has taken it on.
    qmtest::PumpUntil([&] {
        client = ClientNamed(display, title, pid);
        return client != None;
    });
    if (client == None)
        return;
    AskToActivate(display, client);
    // The manager acts on the request in its own time: a click sent before
    // it has would land on whatever window was on top until then.
    qmtest::PumpUntil([&] { return ActiveWindow(display) == client; });
}

bool WindowManager::IsActive(const wxString& title) const
{
    if (!m_running)
        return false;
    Display* display = AsDisplay(m_display);
    const Window client = ClientNamed(display, title);
    return client != None && ActiveWindow(display) == client;
}

bool WindowManager::ShowsSwitcher() const
{
    Display* display = AsDisplay(m_display);
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i)
    {
        XWindowAttributes attributes;
        XClassHint hint = {nullptr, nullptr};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
            !XGetClassHint(display, children[i], &hint))
            continue;
        shown = hint.res_class && std::string(hint.res_class) == "OPENBOX_FOCUS_CYCLE_POPUP";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    if (children)
        XFree(children);
    return shown;
}

bool WindowManager::HasManager() const
{
    return ScreenHasManager(AsDisplay(m_display));
}

ForeignWindow::ForeignWindow(const wxSize& size) : m_display(XOpenDisplay(nullptr)), m_size(size)
{
    Display* display = AsDisplay(m_display);
    if (!display)
        return;
    const int screen = DefaultScreen(display);
    m_window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(size.x),
                                   static_cast<unsigned>(size.y), 0, BlackPixel(display, screen),
                                   WhitePixel(display, screen));
    XStoreName(display, m_window, "another program");
    XMapRaised(display, m_window);
    XFlush(display);
}

ForeignWindow::~ForeignWindow()
{
    if (!m_display)
        return;
    if (m_window)
        XDestroyWindow(AsDisplay(m_display), m_window);
    XCloseDisplay(AsDisplay(m_display));
}

bool ForeignWindow::Viewable() const
{
    XWindowAttributes attributes;
    return m_window && XGetWindowAttributes(AsDisplay(m_display), m_window, &attributes) &&
           attributes.map_state == IsViewable;
}

void ForeignWindow::Activate() const
{
    Display* display = AsDisplay(m_display);
    if (!m_window)
        return;
    AskToActivate(display, m_window);
    // Waited for without taking the program's events: this may run inside
    // the program's long work. The manager gives this window the focus
    // itself, with nothing asked of the program.
    const auto end = std::chrono::steady_clock::now() + qmtest::kHangBound;
    while (ActiveWindow(display) != m_window && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

wxPoint ForeignWindow::Middle() const
{
    Display* display = AsDisplay(m_display);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, m_window, DefaultRootWindow(display), m_size.x / 2, m_size.y / 2, &x, &y, &child);
    return wxPoint(x, y);
}

SlowDisplay::SlowDisplay(std::chrono::milliseconds held, std::chrono::milliseconds free)
    : m_thread([this, held, free] { Run(held, free); })
{
}

SlowDisplay::~SlowDisplay()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    m_thread.join();
}

// The connection is the thread's own: Xlib needs no locking for it.
void SlowDisplay::Run(std::chrono::milliseconds held, std::chrono::milliseconds free)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping)
    {
        XGrabServer(display);
        XSync(display, False);
        ++m_holds;
        m_stop.wait_for(lock, held, [this] { return m_stopping; });
        XUngrabServer(display);
        XSync(display, False);
        m_stop.wait_for(lock, free, [this] { return m_stopping; });
    }
    XCloseDisplay(display);
}
}
