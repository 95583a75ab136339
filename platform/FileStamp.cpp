#include "platform/FileStamp.h"

#include <sys/stat.h>

SFileStamp SFileStamp::Of(const std::string& path)
{
    SFileStamp stamp;
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.valid = true;
    stamp.modified = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    stamp.size = static_cast<long long>(info.st_size);
    return stamp;
}

bool SFileStamp::operator==(const SFileStamp& other) const
{
    return valid == other.valid && modified == other.modified && size == other.size;
}
