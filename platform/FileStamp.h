#pragma once

#include <string>

// What tells one version of a file from another: its modification time at
// the file system's full resolution, and its size. Two writes within the
// same second differ in the first; on a file system whose times are coarse,
// a change usually shows in the second.
struct SFileStamp
{
    bool valid = false;      // false: the file could not be read
    long long modified = 0;  // nanoseconds since the epoch
    long long size = 0;

    // The stamp of the file a path names, symbolic links followed; not
    // valid when there is no such file.
    static SFileStamp Of(const std::string& path);

    bool operator==(const SFileStamp& other) const;
    bool operator!=(const SFileStamp& other) const { return !(*this == other); }
};
