#include "modules/qmsave/FolderLister.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TestsOnly.h"

namespace
{
// The regular file a name leads to, links followed; false for anything else.
bool StatRegularFile(int folder, const char* name, struct stat& status)
{
    return ::fstatat(folder, name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

bool IsRegularFile(int folder, const char* name)
{
    struct stat status;
    return StatRegularFile(folder, name, status);
}

void Count(std::atomic<std::size_t>* read)
{
    if (read)
        read->fetch_add(1, std::memory_order_relaxed);
}

// The names to list, sorted: the first `limit` by their bytes, and the
// wanted one (which may be hidden) in its place. Only the `limit` smallest
// are held while the folder is read, however many entries it has.
std::vector<std::string> FirstNames(DIR* dir, std::size_t limit, const std::string& wanted, bool& more,
                                    std::atomic<std::size_t>* read)
{
    // A heap whose top is the largest name held.
    std::vector<std::string> first;
    bool wantedFound = false;
    while (const dirent* entry = ::readdir(dir))
    {
        Count(read);
        const bool isWanted = wanted == entry->d_name;
        if (entry->d_name[0] == '.' && !isWanted)
            continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            continue;
        // Only links and entries of a file system that does not say what
        // they are need a look of their own.
        if (entry->d_type != DT_REG && !IsRegularFile(::dirfd(dir), entry->d_name))
            continue;
        wantedFound = wantedFound || isWanted;
        if (first.size() == limit)
        {
            more = true;
            // A look that wants no names (is it a folder, does it hold
            // files) has its answer at the first file.
            if (limit == 0 && wanted.empty())
                break;
            if (limit == 0 || !(entry->d_name < first.front()))
                continue;
            std::pop_heap(first.begin(), first.end());
            first.pop_back();
        }
        first.emplace_back(entry->d_name);
        std::push_heap(first.begin(), first.end());
    }
    std::sort_heap(first.begin(), first.end());
    const auto place = std::lower_bound(first.begin(), first.end(), wanted);
    if (wantedFound && (place == first.end() || *place != wanted))
        first.insert(place, wanted);
    return first;
}
}

CFolderLister::SListing CFolderLister::List(const std::string& folder, std::size_t limit, const std::string& wanted,
                                            std::atomic<std::size_t>* read)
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
    // Sizes and times are read for the names that are listed only.
    for (std::string& name : FirstNames(dir, limit, wanted, listing.more, read))
    {
        Count(read);
        struct stat status;
        if (StatRegularFile(::dirfd(dir), name.c_str(), status))
            listing.files.push_back({std::move(name), static_cast<std::int64_t>(status.st_size),
                                     static_cast<std::int64_t>(status.st_mtim.tv_sec)});
    }
    ::closedir(dir);
    return listing;
}

CFolderLister::CFolderLister(const std::string& folder, std::size_t limit, const std::string& wanted)
    : m_read(std::make_shared<std::atomic<std::size_t>>(0)),
      m_worker([folder, limit, wanted, read = m_read, stall = CTestsOnly::StallFifo()] {
          // Tests stand in a folder that does not answer (platform/TestsOnly.h).
          CTestsOnly::Stall(stall);
          return List(folder, limit, wanted, read.get());
      })
{
}

CFolderLister::~CFolderLister() = default;

CFolderLister::SListing CFolderLister::Wait(std::chrono::milliseconds deadline)
{
    if (std::optional<SListing> listing = m_worker.Wait(deadline))
        return *listing;
    const auto now = std::chrono::steady_clock::now();
    const std::size_t read = m_read->load(std::memory_order_relaxed);
    if (read != m_readSeen)
    {
        m_readSeen = read;
        m_answered = now;
    }
    SListing late;
    late.answering = read > 0;
    late.silent = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_answered);
    return late;
}
