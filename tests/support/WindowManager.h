#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <wx/gdicmn.h>
#include <wx/string.h>

namespace notebooktest
{
// A window manager (openbox) on the test display while this lives, so that
// real input meets the frame the way it does on a user's desktop: decorated,
// maximised, focus given by the manager. Running() is false where openbox is
// not installed; such runs skip. Only for test groups that run alone on the
// display.
class WindowManager
{
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return m_running; }

    // Asks the manager to make this program's window of that title (or that
    // of the process given) the active one, on top, as a taskbar does when
    // the user clicks its entry. A new window may come up below another one:
    // the manager keeps a window from taking the focus while the user seems
    // busy in another, and on a busy machine it judges that by stale times.
    void Activate(const wxString& title, long pid = 0) const;
    // Whether the manager holds this program's window of that title for the
    // active one. Asks the server only: it takes none of the program's events.
    bool IsActive(const wxString& title) const;
    // Whether the manager shows its window switcher (Alt+Tab held down):
    // it then holds the keyboard until Alt is let go.
    bool ShowsSwitcher() const;

private:
    bool HasManager() const;
    bool FramesWindows() const;

    void* m_display;
    long m_pid = 0;
    bool m_running = false;
};

// A window of another program, as far as the toolkit can tell: made on a
// display connection of its own, outside the toolkit. Mapped while it lives;
// a window manager places it where it likes.
class ForeignWindow
{
public:
    explicit ForeignWindow(const wxSize& size);
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    bool Viewable() const;
    // Its middle on the screen.
    wxPoint Middle() const;
    // Asks the window manager, as a taskbar does for the user, to make it the
    // active window: mapped while the user seems busy in another window, it
    // may have been kept below that one, where a click cannot reach it.
    void Activate() const;

private:
    void* m_display;
    unsigned long m_window = 0;
    wxSize m_size;
};

// A display server that makes every client wait, seconds at a time, while
// this lives: a client of its own holds the server (a server grab, as a
// screen grabber or a window manager taking a picture of the screen does)
// for `held`, lets it go for `free`, and again. A program waiting on one of
// its replies meanwhile, or with its requests piled up, waits without
// running, as it does on a server another program keeps busy. Every client
// but this one waits: the test's own too.
class SlowDisplay
{
public:
    SlowDisplay(std::chrono::milliseconds held, std::chrono::milliseconds free);
    ~SlowDisplay();
    SlowDisplay(const SlowDisplay&) = delete;
    SlowDisplay& operator=(const SlowDisplay&) = delete;

    // The holds begun so far.
    int Holds() const { return m_holds.load(); }

private:
    void Run(std::chrono::milliseconds held, std::chrono::milliseconds free);

    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::atomic<int> m_holds{0};
    std::thread m_thread;
};
}
