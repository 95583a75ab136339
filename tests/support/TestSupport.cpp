/*
 * Gives tests their file helpers, event pumping, message box recording and folder locking.
 * Temporary folders are made under HOME, and paths are narrowed with the libc locale conversion,
 * so both the variable and the locale must be set before these helpers run. PumpUntil and
 * PumpPending drive the active wx event loop; PumpUntil can also work with only a console
 * application.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <fcntl.h>
#include <time.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TestsOnly.h"

namespace qmtest
{
wxString TestHome()
{
    const char* home = std::getenv("HOME");
    return home ? wxString(home, wxConvLibc) : wxString();
}

wxString MakeTempDir(const wxString& prefix)
{
    static int counter = 0;
    wxString dir;
    // The counter lasts for the whole process, so calls with the same prefix give dir-1, then
    // dir-2; a name already on disk is passed over.
    do
    {
        dir = TestHome() + wxString::Format(wxT("/tmp/%s-%d"), prefix, ++counter);
    } while (wxFileName::DirExists(dir));
    wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL);
    return dir;
}

std::string Narrow(const wxString& text)
{
    return std::string(text.mb_str(wxConvLibc));
}

bool WriteFile(const wxString& path, const std::string& bytes)
{
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
    std::ofstream out(std::string(path.mb_str(wxConvLibc)), std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

std::string ReadFile(const wxString& path)
{
    std::ifstream in(std::string(path.mb_str(wxConvLibc)), std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened reads as empty text, the same as an empty file.
    text << in.rdbuf();
    return text.str();
}

std::string BoxesLogged(const wxString& path)
{
    const std::string log = ReadFile(path);
    const std::string mark = CTestsOnly::kLogMark;
    return log.compare(0, mark.size(), mark) == 0 ? log.substr(mark.size()) : log;
}

bool MakeHoldFile(const wxString& path)
{
    return WriteFile(path, CTestsOnly::kHoldMark);
}

// The application is reached as a console one: in a group without a display
// it is one, and wxTheApp would take it for a GUI application.
std::chrono::steady_clock::time_point ThreadTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // The epoch is this thread's own processor clock: compare the result only with others from the
    // same thread, never with steady_clock::now().
    return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) +
                                                 std::chrono::nanoseconds(now.tv_nsec));
}

void PumpPending()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop)
        return;
    // Handling an event may queue more, so this runs until the queue is empty.
    while (loop->Pending())
        loop->Dispatch();
    if (wxAppConsole* app = wxAppConsole::GetInstance())
        app->ProcessPendingEvents();
    loop->ProcessIdle();
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (!done())
    {
        // Tested after done(), so a condition that already holds succeeds even with a limit of
        // zero.
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (loop)
        {
            // Waits for the next event at most a short while, so timers and
            // other threads' posts are picked up promptly.
            loop->DispatchTimeout(10);
            if (wxAppConsole* app = wxAppConsole::GetInstance())
                app->ProcessPendingEvents();
            loop->ProcessIdle();
        }
        else if (wxAppConsole* app = wxAppConsole::GetInstance())
        {
            app->ProcessPendingEvents();
        }
    }
    return true;
}

MessageBoxRecorder::MessageBoxRecorder(int answer)
    : m_answer(answer),
      m_hook(&STestHooks::messageBox, [this](const wxString& text, const wxString& caption, long style) {
          m_boxes.push_back(Box{text, caption, style});
          // The answer is read at each box, so SetAnswer changes the ones that follow.
          return m_answer;
      })
{
}

namespace
{
// Sets or clears the immutable flag, as chattr does.
bool SetImmutable(const std::string& folder, bool immutable)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Only the one bit changes and the folder's other flags are kept; if reading them failed,
    // nothing is written back.
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
}
}

LockedFolder::LockedFolder(const wxString& folder) : m_folder(folder.fn_str())
{
    if (geteuid() == 0)
        m_locked = SetImmutable(m_folder, true);
    else
        m_locked = chmod(m_folder.c_str(), 0555) == 0;
}

LockedFolder::~LockedFolder()
{
    if (!m_locked)
        return;
    // The flag must be cleared before the folder can be deleted: it stops root too.
    if (geteuid() == 0)
        SetImmutable(m_folder, false);
    else
        chmod(m_folder.c_str(), 0755);
}
}
