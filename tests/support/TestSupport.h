#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>
#include <wx/string.h>
#include <wx/window.h>

#include "base/MessageBox.h"
#include "base/TestHooks.h"

namespace qmtest
{
// Private home of this test process (HOME and the XDG variables point below it).
wxString TestHome();

// A fresh empty folder below the test home.
wxString MakeTempDir(const wxString& prefix = wxT("dir"));

// A wide string in the locale's multibyte form, as the program narrows paths.
std::string Narrow(const wxString& text);

// Writes a file (creating its folders); returns false on failure.
bool WriteFile(const wxString& path, const std::string& bytes);
std::string ReadFile(const wxString& path);
// The boxes a program logged at `path` (CTestsOnly::kLogBoxes), one a line,
// without the mark the log begins with: empty while none was logged. A file
// without the mark is no box log and is given whole.
std::string BoxesLogged(const wxString& path);

// Makes `path` a file for a hold (CTestsOnly::kHoldWork): the mark alone,
// after which the program writes what it holds.
bool MakeHoldFile(const wxString& path);

// How long a test waits for a condition (a window, a line, a worker, a
// process's end) before it counts the wait as hung: far above what any
// machine, however busy, takes for what tests wait on. It only ends a test
// that would otherwise hang; no test passes or fails by it.
constexpr std::chrono::seconds kHangBound{60};

// Runs the event loop until the condition holds or the limit passes; returns
// whether the condition held. Never sleeps a fixed time: it waits for events.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kHangBound);

// Handles pending events once (timers, posted events, idle).
void PumpPending();

// The processor time this thread has spent, read as a steady clock: a stall
// or a plugin that never returns spends it, while a machine busy with other
// work, or a wait on the display, does not count. Budgets and stalls that
// tests prove are measured by it.
std::chrono::steady_clock::time_point ThreadTime();

// Every window of the type below `root`, depth first in creation order.
template <typename T>
std::vector<T*> Controls(wxWindow* root)
{
    std::vector<T*> found;
    for (wxWindow* child : root->GetChildren())
    {
        if (T* control = dynamic_cast<T*>(child))
            found.push_back(control);
        for (T* inner : Controls<T>(child))
            found.push_back(inner);
    }
    return found;
}

// A folder nothing may be created in while this lives: read-only for a plain
// user, immutable for root (whom permission bits do not stop). Locked() is
// false where the file system cannot do that; such tests skip.
class LockedFolder
{
public:
    explicit LockedFolder(const wxString& folder);
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    bool Locked() const { return m_locked; }

private:
    std::string m_folder;
    bool m_locked = false;
};

// Records every message box shown while it lives and answers each with the
// given button (wxOK by default).
class MessageBoxRecorder
{
public:
    struct Box
    {
        wxString text;
        wxString caption;
        long style;
    };

    explicit MessageBoxRecorder(int answer = wxOK);
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<Box>& Boxes() const { return m_boxes; }
    void SetAnswer(int answer) { m_answer = answer; }

private:
    std::vector<Box> m_boxes;
    int m_answer;
    CScopedTestHook<CMessageBox::Interceptor> m_hook;
};
}
