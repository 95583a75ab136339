/*
 * Creates a file and fills it in one pass, either on the calling thread or on a worker with a time
 * limit.
 */
#include "modules/qmsave/FileCreator.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DeadlineWorker.h"

namespace
{
bool WriteAll(int fd, const char* bytes, std::size_t length)
{
    while (length > 0)
    {
        const ssize_t written = ::write(fd, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        // Zero bytes taken also counts as failure, or the loop might never end.
        if (written <= 0)
            return false;
        bytes += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}
}

int CFileCreator::Create(const char* path, const char* bytes, std::size_t length)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno;
    const bool written = WriteAll(fd, bytes, length);
    // Kept before close, which may overwrite errno.
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (written && closed)
        return 0;
    const int error = written ? errno : writeError;
    ::unlink(path);
    // A write that returned 0 sets no errno, and a 0 here would read as success.
    return error == 0 ? EIO : error;
}

int CFileCreator::CreateWithin(const std::string& path, const std::string& bytes, std::chrono::milliseconds deadline)
{
    // The lambda copies both strings, since it may still run after the caller has returned.
    CDeadlineWorker<int> worker([path, bytes] { return Create(path.c_str(), bytes.data(), bytes.size()); });
    return worker.Wait(deadline).value_or(ETIMEDOUT);
}
