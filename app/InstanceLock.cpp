#include "app/InstanceLock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include "base/OutputNotices.h"
#include "platform/LuaText.h"
#include "platform/Platform.h"

namespace
{
// A write lock of the whole file, the kind the toolkit's checker takes.
bool LockWhole(int fd)
{
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_SETLK, &whole) == 0;
}

// Whether the open file is still the one at the path: a lock taken on a
// file its holder removed meanwhile locks nothing another start would find.
bool StillAt(int fd, const std::string& path)
{
    struct stat mine;
    struct stat there;
    return ::fstat(fd, &mine) == 0 && ::stat(path.c_str(), &there) == 0 && mine.st_dev == there.st_dev &&
           mine.st_ino == there.st_ino;
}

// What follows for the user, the same whatever kept the lock from being used.
wxString WhatFollows()
{
    return _("files given to a later start will not be handed over to this editor but open in an editor of their "
             "own, and two editors save your settings, shortcuts and recent files over each other's.");
}

void Say(const wxString& text)
{
    COutputNotices::Say(CLuaText::ToLua(text));
}
}

std::string CInstanceLock::PathOf(const std::string& name)
{
    std::string home(wxGetHomeDir().fn_str());
    if (home.empty() || home.back() != '/')
        home += '/';
    return home + name;
}

CInstanceLock::CInstanceLock(const std::string& name) : m_path(PathOf(name))
{
    // A holder that ends removes the file while it still holds the lock, so
    // a start may open that file just before it goes and then lock a file
    // no one else can find: it opens the new one and tries again. Each
    // editor that ends meanwhile costs a start at most one such turn, so a
    // start takes as many turns as editors end while it starts, a handful
    // at most; the bound of 100 ends the loop only where something
    // replaces the file at every try (a program of someone else's, a file
    // system whose files do not keep their identity).
    for (int attempt = 0; attempt < kTries; ++attempt)
    {
        const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            SayUnusable(errno);
            return;
        }
        if (!LockWhole(fd))
        {
            const int error = errno;
            ::close(fd);
            m_anotherRuns = error == EACCES || error == EAGAIN;
            if (!m_anotherRuns)
                SayUnusable(error);
            return;
        }
        if (!StillAt(fd, m_path))
        {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        // For the toolkit's checker, which reads the holder's id; not
        // flushed: nothing depends on it surviving a crash. The `+ 1` writes
        // the terminating zero too: the checker writes its id so ("4242\0"),
        // and either reads a file the other left as it reads its own.
        char id[32];
        const int length = std::snprintf(id, sizeof id, "%d", static_cast<int>(::getpid())) + 1;
        if (::ftruncate(fd, 0) != 0 || ::write(fd, id, static_cast<size_t>(length)) != length)
            Platform::DebugOutput("Quillmere: the single-instance lock " + m_path + " holds no process id");
        return;
    }
    SayReplacedAtEveryTry();
}

// Something in the lock's place is the user's to move; where nothing is,
// the home folder takes no new file.
void CInstanceLock::SayUnusable(int error) const
{
    const wxString path = CLuaText::PathToWx(m_path);
    struct stat there;
    const bool inTheWay = ::lstat(m_path.c_str(), &there) == 0;
    wxString why;
    if (inTheWay && S_ISDIR(there.st_mode))
        why = _("it is a folder");
    else if (inTheWay && S_ISLNK(there.st_mode))
        why = _("it is a symbolic link");
    else
        why = CLuaText::ToWx(std::strerror(error));
    const wxString remedy =
        inTheWay ? wxString::Format(_("Move %s out of the way, and the next start makes the lock a file of its own."),
                                    path)
                 : wxString::Format(_("Let your home folder %s take a new file, then start the editor again."),
                                    CLuaText::PathToWx(m_path.substr(0, m_path.rfind('/'))));
    Say(wxString::Format(_("The single-instance lock %s cannot be used (%s): "), path, why) + WhatFollows() + wxT(" ") +
        remedy);
}

pid_t CInstanceLock::Holder() const
{
    // Non-blocking: whatever sits at the path, opening it must not hang.
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // A holder that ends removes the file first.
    if (fd < 0)
        return errno == ENOENT ? 0 : -1;
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const bool asked = ::fcntl(fd, F_GETLK, &whole) == 0;
    ::close(fd);
    if (!asked)
        return -1;
    if (whole.l_type == F_UNLCK)
        return 0;
    return whole.l_pid > 0 ? whole.l_pid : -1;
}

void CInstanceLock::SayHeldWithoutAnEditor(pid_t holder) const
{
    const wxString path = CLuaText::PathToWx(m_path);
    const wxString by = holder > 0 ? wxString::Format(_("process %d"), static_cast<int>(holder))
                                   : wxString(_("another process"));
    Say(wxString::Format(_("The single-instance lock %s is held by %s, and no running editor answers there: "), path,
                         by) +
        WhatFollows() + wxT(" ") +
        wxString::Format(_("If another program holds that file (a backup or indexing tool, a stale lock of a network "
                           "file system), remove %s once no editor of yours runs, and the next start takes the lock "
                           "afresh."),
                         path));
}

void CInstanceLock::SayReplacedAtEveryTry() const
{
    Say(wxString::Format(_("The single-instance lock %s was replaced each of the %d times this start took it: "),
                         CLuaText::PathToWx(m_path), kTries) +
        WhatFollows() + wxT(" ") +
        _("Close this editor and start it again; should this recur, something keeps replacing that file."));
}

CInstanceLock::~CInstanceLock()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: a start that opened it meanwhile finds it
    // gone once it holds the lock, and makes a new one.
    ::unlink(m_path.c_str());
    ::close(m_fd);
}
