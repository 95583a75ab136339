#include "platform/FileBytes.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace
{
// The least buffer a reading starts with: a file that states no size
// holds a few lines more often than not.
constexpr std::size_t kLeastBuffer = 4096;

// One loop for every reading: `once` reads at most `length` bytes at a
// given distance from where the reading began.
template <typename ReadOnce>
long long Fill(char* bytes, std::size_t length, ReadOnce once)
{
    std::size_t filled = 0;
    while (filled < length)
    {
        const ssize_t got = once(bytes + filled, length - filled, filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(filled);
}

// File systems whose files are made up by the kernel as they are read.
bool MakesFilesUp(unsigned long type)
{
    switch (type)
    {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
        return true;
    default:
        return false;
    }
}
}

long long CFileBytes::ReadAt(int fd, char* bytes, std::size_t length, std::uint64_t offset)
{
    return Fill(bytes, length, [fd, offset](char* at, std::size_t count, std::size_t done) {
        return ::pread(fd, at, count, static_cast<off_t>(offset + done));
    });
}

long long CFileBytes::Read(int fd, char* bytes, std::size_t length)
{
    return Fill(bytes, length, [fd](char* at, std::size_t count, std::size_t) { return ::read(fd, at, count); });
}

bool CFileBytes::EachPiece(int fd, const Take& take)
{
    struct stat info;
    const std::uint64_t stated = ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    std::string piece(static_cast<std::size_t>(std::clamp<std::uint64_t>(stated + 1, kLeastBuffer, kPiece)), '\0');
    for (std::uint64_t at = 0;;)
    {
        const long long got = ReadAt(fd, &piece[0], piece.size(), at);
        if (got < 0)
            return false;
        if (got > 0 && !take(piece.data(), static_cast<std::size_t>(got)))
        {
            errno = 0;
            return false;
        }
        if (static_cast<std::size_t>(got) < piece.size())
            return true;
        at += static_cast<std::uint64_t>(got);
    }
}

bool CFileBytes::ReadWhole(int fd, std::string& bytes, std::uint64_t most, std::uint64_t stated)
{
    bytes.clear();
    // One byte beyond the stated size: the end is known without a second
    // read, and a file that grew is read on.
    std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(std::max<std::uint64_t>(stated + 1, kLeastBuffer), most));
    std::size_t filled = 0;
    for (;;)
    {
        bytes.resize(room);
        const long long got = ReadAt(fd, &bytes[filled], room - filled, filled);
        if (got < 0)
        {
            bytes.clear();
            return false;
        }
        filled += static_cast<std::size_t>(got);
        if (filled < room || room >= most)
            break;
        room = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(room) * 2, most));
    }
    bytes.resize(filled);
    return true;
}

bool CFileBytes::ReadFile(const char* path, std::string& bytes)
{
    bytes.clear();
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat status;
    const std::uint64_t stated = ::fstat(fd, &status) == 0 && status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    const bool read = ReadWhole(fd, bytes, std::numeric_limits<std::uint64_t>::max(), stated);
    const int failure = errno;
    ::close(fd);
    errno = failure;
    return read;
}

bool CFileBytes::StatesItsSize(int fd)
{
    struct statfs system;
    return ::fstatfs(fd, &system) != 0 || !MakesFilesUp(static_cast<unsigned long>(system.f_type));
}
