/*
 * Turns what stat reports about a file into a stamp that can be compared field by field, with both
 * timestamps flattened to single nanosecond counts and a default stamp, not valid, standing for a
 * failed lookup.
 */
#include "platform/FileStamp.h"

#include <sys/stat.h>

namespace
{
long long Nanoseconds(const struct timespec& time)
{
    return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}
}

SFileStamp SFileStamp::Of(const std::string& path)
{
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return SFileStamp();
    return Of(info);
}

SFileStamp SFileStamp::Of(const struct stat& info)
{
    SFileStamp stamp;
    stamp.valid = true;
    stamp.device = static_cast<unsigned long long>(info.st_dev);
    stamp.inode = static_cast<unsigned long long>(info.st_ino);
    stamp.modified = Nanoseconds(info.st_mtim);
    stamp.changed = Nanoseconds(info.st_ctim);
    stamp.size = static_cast<long long>(info.st_size);
    return stamp;
}

bool SFileStamp::ReachOneFile(const std::string& first, const std::string& second)
{
    const SFileStamp a = Of(first);
    const SFileStamp b = Of(second);
    // Both must be valid first: two failed lookups each hold device 0 and inode 0 and would
    // otherwise count as one file.
    return a.valid && b.valid && a.device == b.device && a.inode == b.inode;
}

bool SFileStamp::operator==(const SFileStamp& other) const
{
    return valid == other.valid && device == other.device && inode == other.inode && modified == other.modified &&
           changed == other.changed && size == other.size;
}
