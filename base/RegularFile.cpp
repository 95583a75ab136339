#include "base/RegularFile.h"
#include "platform/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CRegularFile::EResult CRegularFile::Read(const std::string& path, std::string& bytes, size_t limit)
{
    bytes.clear();
    // Opening a pipe for reading waits for a writer unless it is non-blocking.
    const CFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0)
        return errno == EISDIR ? EResult::NotRegular : EResult::Unopenable;
    struct stat info;
    if (::fstat(file.Get(), &info) != 0)
        return EResult::Unopenable;
    if (!S_ISREG(info.st_mode))
        return EResult::NotRegular;
    if (static_cast<unsigned long long>(info.st_size) > limit)
        return EResult::TooLarge;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return EResult::Unopenable;
        if (got == 0)
            return EResult::Read;
        if (bytes.size() + static_cast<size_t>(got) > limit)
            return EResult::TooLarge;
        bytes.append(buffer, static_cast<size_t>(got));
    }
}
