#include "app/InstanceLock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/utils.h>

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
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            Platform::DebugOutput("Quillmere: running without the single-instance lock " + m_path + ": " +
                                  std::strerror(errno));
            return;
        }
        if (!LockWhole(fd))
        {
            const int error = errno;
            ::close(fd);
            m_anotherRuns = error == EACCES || error == EAGAIN;
            if (!m_anotherRuns)
                Platform::DebugOutput("Quillmere: running without the single-instance lock " + m_path + ": " +
                                      std::strerror(error));
            return;
        }
        if (!StillAt(fd, m_path))
        {
            ::close(fd);
            continue;
        }
        m_fd = fd;
        // For the toolkit's checker, which reads the holder's id; not
        // flushed: nothing depends on it surviving a crash.
        char id[32];
        const int length = std::snprintf(id, sizeof id, "%d", static_cast<int>(::getpid())) + 1;
        if (::ftruncate(fd, 0) != 0 || ::write(fd, id, static_cast<size_t>(length)) != length)
            Platform::DebugOutput("Quillmere: the single-instance lock " + m_path + " holds no process id");
        return;
    }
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
