#include "modules/qmsave/FolderLister.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Tests stand in a folder that does not answer: with this variable naming
// a FIFO, each worker first waits for a writer of that FIFO to come and go.
const char kStallVariable[] = "QM_TEST_STALL_LISTING";

void StallForTest(const std::string& fifo)
{
    if (fifo.empty())
        return;
    const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char byte;
    while (::read(fd, &byte, 1) > 0)
    {
    }
    ::close(fd);
}

std::string StallFifo()
{
    const char* fifo = std::getenv(kStallVariable);
    return fifo ? fifo : "";
}

bool IsRegularFile(int folder, const char* name)
{
    struct stat status;
    return ::fstatat(folder, name, &status, 0) == 0 && S_ISREG(status.st_mode);
}
}

CFolderLister::SListing CFolderLister::List(const std::string& folder, std::size_t limit)
{
    SListing listing;
    listing.done = true;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir)
    {
        listing.error = errno;
        if (fd >= 0)
            ::close(fd);
        return listing;
    }
    while (const dirent* entry = ::readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            continue;
        // Only links and entries of a file system that does not say what
        // they are need a look of their own.
        if (entry->d_type != DT_REG && !IsRegularFile(::dirfd(dir), entry->d_name))
            continue;
        if (listing.names.size() == limit)
        {
            listing.more = true;
            break;
        }
        listing.names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(listing.names.begin(), listing.names.end());
    return listing;
}

CFolderLister::CFolderLister(const std::string& folder, std::size_t limit)
    : m_worker([folder, limit, stall = StallFifo()] {
          StallForTest(stall);
          return List(folder, limit);
      })
{
}

CFolderLister::~CFolderLister() = default;

CFolderLister::SListing CFolderLister::Wait(std::chrono::milliseconds deadline)
{
    return m_worker.Wait(deadline).value_or(SListing());
}
