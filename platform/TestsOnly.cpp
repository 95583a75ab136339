#include "platform/TestsOnly.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
int OpenAt(int folder, const char* name, int flags, mode_t mode)
{
    int file = -1;
    do
        file = ::openat(folder, name, flags, mode);
    while (file < 0 && errno == EINTR);
    return file;
}

// Each folder on the way is opened by itself, not following a link, and the
// next part is looked up in it: no part of the path can be a link. A
// folder that may only be searched is passed all the same.
int OpenFollowingNoLink(const std::string& path, int flags, mode_t mode)
{
    if (path.empty())
        return -1;
    int folder = path[0] == '/' ? OpenAt(AT_FDCWD, "/", O_PATH | O_DIRECTORY | O_CLOEXEC, 0) : AT_FDCWD;
    const auto release = [&folder] {
        if (folder >= 0)
            ::close(folder);
    };
    size_t from = path.find_first_not_of('/');
    while (folder != -1 && from != std::string::npos)
    {
        const size_t end = std::min(path.find('/', from), path.size());
        const std::string part = path.substr(from, end - from);
        from = path.find_first_not_of('/', end);
        const bool last = from == std::string::npos;
        const int next = last ? OpenAt(folder, part.c_str(), flags | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode)
                              : OpenAt(folder, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
        release();
        folder = next;
        if (last)
            return next;
    }
    release();
    return -1;
}

bool OfTheKind(const struct stat& info, CTestsOnly::EKind kind)
{
    const bool kindOk = kind == CTestsOnly::EKind::Fifo ? S_ISFIFO(info.st_mode) : S_ISREG(info.st_mode);
    return kindOk && info.st_uid == ::geteuid() && info.st_nlink == 1;
}

int OpenPath(const std::string& path, int flags, CTestsOnly::EKind kind, struct stat& info)
{
    const int file = OpenFollowingNoLink(path, flags | O_NONBLOCK, 0600);
    if (file < 0)
        return -1;
    if (::fstat(file, &info) != 0 || !OfTheKind(info, kind))
    {
        ::close(file);
        return -1;
    }
    return file;
}

bool WriteAll(int file, const std::string& text)
{
    size_t written = 0;
    while (written < text.size())
    {
        const ssize_t wrote = ::write(file, text.data() + written, text.size() - written);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        written += static_cast<size_t>(wrote);
    }
    return true;
}
}

std::string CTestsOnly::Asked(const char* variable)
{
    const char* value = std::getenv(variable);
    return value ? value : "";
}

int CTestsOnly::Open(const char* variable, int flags, EKind kind, struct stat& info)
{
    return OpenPath(Asked(variable), flags, kind, info);
}

// A FIFO opened to read without waiting tells of a writer gone only once
// one has come since: until then nothing is to be read and no hang-up is
// told.
void CTestsOnly::Stall(const std::string& fifo, std::chrono::milliseconds bound)
{
    if (fifo.empty())
        return;
    struct stat info = {};
    const int file = OpenPath(fifo, O_RDONLY, EKind::Fifo, info);
    if (file < 0)
        return;
    const auto until = std::chrono::steady_clock::now() + bound;
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd wait = {file, POLLIN, 0};
        const int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left, 60000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        char bytes[64];
        const ssize_t got = ::read(file, bytes, sizeof bytes);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            break;
    }
    ::close(file);
}

bool CTestsOnly::LogBox(const std::string& line)
{
    struct stat info = {};
    const int file = Open(kLogBoxes, O_WRONLY | O_APPEND | O_CREAT, EKind::File, info);
    if (file < 0)
        return false;
    const bool logged = info.st_size < kLogBound && WriteAll(file, line + "\n");
    ::close(file);
    return logged;
}
