#include "base/RegularFile.h"
#include "platform/FileBytes.h"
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
    const auto stated = static_cast<unsigned long long>(info.st_size);
    if (stated > limit)
        return EResult::TooLarge;
    // One byte over the limit tells a file that grew past it.
    const std::uint64_t most = limit == static_cast<size_t>(-1) ? limit : static_cast<std::uint64_t>(limit) + 1;
    if (!CFileBytes::ReadWhole(file.Get(), bytes, most, stated))
        return EResult::Unopenable;
    if (bytes.size() > limit)
    {
        bytes.clear();
        return EResult::TooLarge;
    }
    return EResult::Read;
}
