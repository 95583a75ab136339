#pragma once

#include <chrono>
#include <cstddef>
#include <string>

// Makes a new file holding the given bytes only where nothing at all is:
// the name is opened with O_CREAT | O_EXCL | O_NOFOLLOW, so an existing
// file, folder or link (even a dangling one) is refused and never followed.
// A file whose bytes could not all be written is removed again. Returns 0,
// or the errno of the failure (EEXIST when something is there).
//
// CreateWithin does it on a worker thread (CDeadlineWorker) and waits at
// most until the deadline: a folder that does not answer gives ETIMEDOUT,
// and the file may still be made once it answers.
class CFileCreator
{
public:
    static int Create(const char* path, const char* bytes, std::size_t length);
    static int CreateWithin(const std::string& path, const std::string& bytes, std::chrono::milliseconds deadline);
};
