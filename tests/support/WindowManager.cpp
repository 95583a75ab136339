#include "WindowManager.h"

#include <X11/Xlib.h>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/utils.h>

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
    // The manager owns the screen's manager selection once it has taken over.
    m_running = m_pid > 0 && qmtest::PumpUntil([this] { return HasManager(); });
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

bool WindowManager::HasManager() const
{
    Display* display = AsDisplay(m_display);
    const std::string name = "WM_S" + std::to_string(DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != 0;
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

wxPoint ForeignWindow::Middle() const
{
    Display* display = AsDisplay(m_display);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, m_window, DefaultRootWindow(display), m_size.x / 2, m_size.y / 2, &x, &y, &child);
    return wxPoint(x, y);
}
}
