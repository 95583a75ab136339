#include "modules/qmsave/FolderLister.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

struct CFolderLister::SShared
{
    std::mutex mutex;
    std::condition_variable answered;
    SListing listing;
};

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

CFolderLister::CFolderLister(const std::string& folder, std::size_t limit) : m_shared(std::make_shared<SShared>())
{
    const char* stall = std::getenv(kStallVariable);
    std::thread([shared = m_shared, folder, limit, stall = std::string(stall ? stall : "")] {
        StallForTest(stall);
        SListing listing = List(folder, limit);
        const std::lock_guard<std::mutex> lock(shared->mutex);
        shared->listing = std::move(listing);
        shared->answered.notify_all();
    }).detach();
}

CFolderLister::~CFolderLister() = default;

CFolderLister::SListing CFolderLister::Wait(std::chrono::milliseconds deadline)
{
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    m_shared->answered.wait_for(lock, deadline, [this] { return m_shared->listing.done; });
    if (!m_shared->listing.done)
        return SListing();
    return m_shared->listing;
}
