#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "base/FileChooser.h"
#include "base/MessageBox.h"
#include "base/NavigationEditor.h"

class wxEvtHandler;
class wxMenu;
class wxWindow;

// The places where tests stand in for what would block, reach the desktop or
// wait for real time. Production code reads them; an empty hook (null,
// zero) leaves the program's own behaviour. Tests set one through
// CScopedTestHook, which puts the previous one back; a benchmark may set one
// for its whole run.
struct STestHooks
{
    using OutputTarget = wxEvtHandler* (*)();
    using DebuggingProbe = bool (*)();
    using ClockReader = std::chrono::steady_clock::time_point (*)();

    // Answers every message box instead of showing it.
    CMessageBox::Interceptor messageBox;
    // Answers every file dialog instead of showing it.
    CFileChooser::Interceptor fileChooser;
    // Shows a plugin popup menu instead of the toolkit's modal popup, which
    // would wait for a click.
    std::function<void(wxWindow* window, wxMenu* menu, const wxPoint& position)> popupShower;
    // Receive the output events of the build queue and of the runner instead
    // of their log views.
    OutputTarget buildOutputTarget = nullptr;
    OutputTarget runOutputTarget = nullptr;
    // Tells the runner whether a debugging session is on, instead of the
    // debugging manager.
    DebuggingProbe debuggingProbe = nullptr;
    // The editor the navigation history reads and moves instead of the main
    // frame's.
    INavigationEditor* navigationEditor = nullptr;
    // Opens a welcome-page link instead of the desktop's browser.
    std::function<void(const wxString& url)> linkLauncher;
    // How long a debugger exchange started from now on waits for an answer;
    // read on the debugger link's thread.
    std::atomic<std::chrono::milliseconds> debuggerAnswerDeadline{std::chrono::milliseconds::zero()};
    // The time that passed and the UI thread's time on a processor, as the
    // plugin call budget reads them, instead of the steady clock and the
    // thread's CPU clock; read on the UI thread.
    ClockReader budgetClock = nullptr;
    ClockReader budgetProcessorClock = nullptr;
    // How long a load or save runs before the status line shows how far it
    // has come, instead of the program's half second.
    std::optional<std::chrono::milliseconds> workProgressDelay;
    // How long the status line still says what a load did not take, once
    // it has ended, instead of its few seconds.
    std::optional<std::chrono::milliseconds> noticeShownFor;
    // The program's folder (its resources and plugins), instead of the
    // executable's, which every test of the build shares.
    wxString programDirectory;
};

STestHooks& TestHooks();

// Installs a hook for its lifetime and then puts the previous one back:
//     CScopedTestHook shower(&STestHooks::popupShower, [&](wxWindow*, wxMenu*, const wxPoint&) { ... });
template <class T>
class CScopedTestHook
{
public:
    template <class V>
    CScopedTestHook(T STestHooks::*hook, V&& value)
        : m_hook(hook),
          m_previous(std::exchange(TestHooks().*hook, T(std::forward<V>(value))))
    {
    }
    ~CScopedTestHook() { TestHooks().*m_hook = std::move(m_previous); }
    CScopedTestHook(const CScopedTestHook&) = delete;
    CScopedTestHook& operator=(const CScopedTestHook&) = delete;

private:
    T STestHooks::*m_hook;
    T m_previous;
};

template <class T>
class CScopedTestHook<std::atomic<T>>
{
public:
    CScopedTestHook(std::atomic<T> STestHooks::*hook, T value)
        : m_hook(hook),
          m_previous((TestHooks().*hook).exchange(value))
    {
    }
    ~CScopedTestHook() { (TestHooks().*m_hook).store(m_previous); }
    CScopedTestHook(const CScopedTestHook&) = delete;
    CScopedTestHook& operator=(const CScopedTestHook&) = delete;

private:
    std::atomic<T> STestHooks::*m_hook;
    T m_previous;
};

template <class T, class V>
CScopedTestHook(T STestHooks::*, V&&) -> CScopedTestHook<T>;
