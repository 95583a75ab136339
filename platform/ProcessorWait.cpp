#include "platform/ProcessorWait.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

pid_t CProcessorWait::CallingThread()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// Read without a buffered stream: the watcher that asks may be the only
// thread left running while the others are stuck, holding who knows what.
std::optional<std::chrono::nanoseconds> CProcessorWait::Of(pid_t thread)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/schedstat", static_cast<long>(thread));
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    char text[128];
    ssize_t length = -1;
    do
        length = read(file, text, sizeof text - 1);
    while (length < 0 && errno == EINTR);
    close(file);
    if (length <= 0)
        return std::nullopt;
    text[length] = '\0';
    unsigned long long ran = 0;
    unsigned long long waited = 0;
    if (std::sscanf(text, "%llu %llu", &ran, &waited) != 2)
        return std::nullopt;
    // A kernel that keeps no statistics says "0 0 0"; a thread that asks
    // about itself, or that anything waits for, has run.
    if (ran == 0 && waited == 0)
        return std::nullopt;
    return std::chrono::nanoseconds(static_cast<long long>(waited));
}
