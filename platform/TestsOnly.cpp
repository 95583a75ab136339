#include "platform/TestsOnly.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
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

void CloseFolder(int folder)
{
    if (folder >= 0)
        ::close(folder);
}

// The folder that holds the path's last part, and that part. Each folder on
// the way is opened by itself, not following a link, and the next part is
// looked up in it: no part of the path can be a link. A folder that may
// only be searched is passed all the same. -1 when the path has no last
// part or a folder on the way cannot be so opened; the working folder
// (AT_FDCWD) for a relative path of one part.
int OpenFolderOf(const std::string& path, std::string& last)
{
    if (path.empty())
        return -1;
    int folder = path[0] == '/' ? OpenAt(AT_FDCWD, "/", O_PATH | O_DIRECTORY | O_CLOEXEC, 0) : AT_FDCWD;
    size_t from = path.find_first_not_of('/');
    while (folder != -1 && from != std::string::npos)
    {
        const size_t end = std::min(path.find('/', from), path.size());
        std::string part = path.substr(from, end - from);
        from = path.find_first_not_of('/', end);
        if (from == std::string::npos)
        {
            last = std::move(part);
            return folder;
        }
        const int next = OpenAt(folder, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
        CloseFolder(folder);
        folder = next;
    }
    CloseFolder(folder);
    return -1;
}

bool OfTheKind(const struct stat& info, CTestsOnly::EKind kind)
{
    const bool kindOk = kind == CTestsOnly::EKind::Fifo ? S_ISFIFO(info.st_mode) : S_ISREG(info.st_mode);
    return kindOk && info.st_uid == ::geteuid() && info.st_nlink == 1;
}

// The name in the folder, opened without following a link, when it is of
// the kind, the user's and has one name; -1 otherwise.
int OpenIn(int folder, const std::string& name, int flags, CTestsOnly::EKind kind, struct stat& info)
{
    const int file = OpenAt(folder, name.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (file < 0)
        return -1;
    if (::fstat(file, &info) != 0 || !OfTheKind(info, kind))
    {
        ::close(file);
        return -1;
    }
    return file;
}

int OpenPath(const std::string& path, int flags, CTestsOnly::EKind kind, struct stat& info)
{
    std::string name;
    const int folder = OpenFolderOf(path, name);
    if (folder == -1)
        return -1;
    const int file = OpenIn(folder, name, flags, kind, info);
    CloseFolder(folder);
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

// What the box log holds at its start: a file another program wrote first
// is not one.
bool BeginsWithTheMark(int file)
{
    const std::string mark = CTestsOnly::kLogMark;
    std::string start(mark.size(), '\0');
    ssize_t got = 0;
    do
        got = ::pread(file, &start[0], start.size(), 0);
    while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(mark.size()) && start == mark;
}

// The box log the name holds; -1 when it holds something else, and
// `missing` when it holds nothing.
int OpenExistingLog(int folder, const std::string& name, struct stat& info, bool& missing)
{
    errno = 0;
    const int file = OpenIn(folder, name, O_RDWR | O_APPEND, CTestsOnly::EKind::File, info);
    missing = file < 0 && errno == ENOENT;
    if (file >= 0 && !BeginsWithTheMark(file))
    {
        ::close(file);
        return -1;
    }
    return file;
}

// Puts the file made under the temporary name in place under the name,
// only where the name still holds nothing (not even a dangling link).
// Where the file system has no such rename, a second name made for it and
// the first taken away do the same, a moment with two names aside.
bool PutInPlace(int folder, const std::string& temporary, const std::string& name)
{
    if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return ::linkat(folder, temporary.c_str(), folder, name.c_str(), 0) == 0;
}

// A box log made: written with its mark under a name of its own in the
// same folder, then put in place, so that no box log is seen without its
// mark, by this program or another that logs at the same time; -1 when it
// cannot be made or the name was taken meanwhile.
int MakeLog(int folder, const std::string& name, struct stat& info)
{
    static std::atomic<unsigned> s_made{0};
    const std::string temporary =
        "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(s_made++) + ".new";
    const int file = OpenAt(folder, temporary.c_str(),
                            O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (file < 0)
        return -1;
    const bool placed =
        WriteAll(file, CTestsOnly::kLogMark) && ::fstat(file, &info) == 0 && PutInPlace(folder, temporary, name);
    ::unlinkat(folder, temporary.c_str(), 0);
    if (placed)
        return file;
    ::close(file);
    return -1;
}

// The box log at the name, made when missing; -1 when the name holds
// anything but a box log (then nothing is written), or one cannot be made.
int OpenLog(int folder, const std::string& name, struct stat& info)
{
    bool missing = false;
    const int file = OpenExistingLog(folder, name, info, missing);
    if (!missing)
        return file;
    const int made = MakeLog(folder, name, info);
    // Another program may have made it meanwhile.
    return made >= 0 ? made : OpenExistingLog(folder, name, info, missing);
}

// The box's text on one line of the log.
std::string Escaped(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    return escaped;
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

bool CTestsOnly::LogBox(const std::string& caption, const std::string& text)
{
    std::string name;
    const int folder = OpenFolderOf(Asked(kLogBoxes), name);
    if (folder == -1)
        return false;
    struct stat info = {};
    const int file = OpenLog(folder, name, info);
    CloseFolder(folder);
    if (file < 0)
        return false;
    const bool logged = info.st_size < kLogBound && WriteAll(file, Escaped(caption) + "\t" + Escaped(text) + "\n");
    ::close(file);
    return logged;
}
