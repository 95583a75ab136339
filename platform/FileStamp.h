#pragma once

#include <string>

struct stat;

// What tells one version of a file from another: the file itself (device and
// inode: a file renamed over it is another), its modification time at the
// file system's full resolution, its size, and its change time. Two writes
// within the same second differ in the modification time; on a file system
// whose times are coarse, a change usually shows in the size. A writer that
// keeps the size and sets the old modification time back (touch -r) still
// moves the change time, which no user can set.
struct SFileStamp
{
    bool valid = false;      // false: the file could not be read
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long modified = 0;  // nanoseconds since the epoch
    long long changed = 0;   // nanoseconds since the epoch: the inode's change time
    long long size = 0;

    // The stamp of the file a path names, symbolic links followed; not
    // valid when there is no such file.
    static SFileStamp Of(const std::string& path);
    // The stamp of a file already examined.
    static SFileStamp Of(const struct stat& info);
    // Whether two paths reach one file now, links followed: the same device
    // and inode. False where either names no file.
    static bool ReachOneFile(const std::string& first, const std::string& second);

    bool operator==(const SFileStamp& other) const;
    bool operator!=(const SFileStamp& other) const { return !(*this == other); }
};
