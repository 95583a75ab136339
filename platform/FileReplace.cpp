#include "platform/FileReplace.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int kMaxLinks = 40;   // as many as the system itself follows
constexpr size_t kMaxStemLength = 200;   // leaves room for the unique suffix within a name's limit

SReplaceOutcome Failure(EReplaceResult result, int error)
{
    SReplaceOutcome outcome;
    outcome.result = result;
    outcome.error = error;
    return outcome;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows links to the file they name, so the link itself is kept. A link
// chain that ends nowhere is refused: its folder may be a drive that is not
// mounted, and a file created in its place would surprise the user.
int ResolveTarget(const std::string& path, std::string& target)
{
    target = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops)
    {
        struct stat info;
        if (::lstat(target.c_str(), &info) != 0)
            return errno == ENOENT && hops == 0 ? 0 : errno;
        if (!S_ISLNK(info.st_mode))
        {
            if (S_ISDIR(info.st_mode))
                return EISDIR;
            if (!S_ISREG(info.st_mode))
                return EINVAL;
            // A file the user marked read-only stays as it is, even where
            // the folder would allow replacing it.
            if ((info.st_mode & 0222) == 0)
                return EACCES;
            return ::access(target.c_str(), W_OK) == 0 ? 0 : errno;
        }
        std::string next(static_cast<size_t>(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
        const ssize_t length = ::readlink(target.c_str(), &next[0], next.size());
        if (length < 0)
            return errno;
        if (static_cast<size_t>(length) >= next.size())
            return ENAMETOOLONG;
        next.resize(static_cast<size_t>(length));
        target = next.front() == '/' ? next : FolderOf(target) + "/" + next;
    }
    return ELOOP;
}

std::string UniqueSuffix()
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    std::mt19937 mix(seed ^ (static_cast<unsigned>(::getpid()) << 16) ^ counter.fetch_add(1));
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(8, '0');
    for (char& c : suffix)
        c = digits[mix() % (sizeof digits - 1)];
    return suffix;
}

// Creates the temporary file beside the target, never opening one that
// exists: the name is new or the attempt is repeated under another.
int CreateTemporary(const std::string& target, std::string& temp)
{
    const std::string stem = FolderOf(target) + "/." + NameOf(target).substr(0, kMaxStemLength) + ".";
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temp = stem + UniqueSuffix();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
        {
            errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Makes the rename itself survive a crash.
void SyncFolderOf(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes, flushes and closes; gives the first error.
int Fill(int fd, const std::string& target, const std::string& bytes)
{
    int error = 0;
    struct stat old;
    if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        error = errno;
    if (error == 0 && !WriteAll(fd, bytes))
        error = errno;
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}
}

std::string SReplaceOutcome::ErrorText() const
{
    return std::strerror(error);
}

SReplaceOutcome ReplaceFileContents(const std::string& path, const std::string& bytes)
{
    std::string target;
    if (const int refused = ResolveTarget(path, target))
        return Failure(EReplaceResult::CannotOpen, refused);
    std::string temp;
    const int fd = CreateTemporary(target, temp);
    if (fd < 0)
        return Failure(EReplaceResult::CannotOpen, errno);
    int error = Fill(fd, target, bytes);
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
    {
        ::unlink(temp.c_str());
        return Failure(EReplaceResult::WriteFailed, error);
    }
    SyncFolderOf(target);
    return SReplaceOutcome();
}
