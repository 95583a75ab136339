#include "platform/ThreadTime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Read without a buffered stream or an allocation: the watcher that asks
// may be the only thread left running while the others are stuck, holding
// who knows what. The text ends with a NUL; false when nothing was read.
bool ReadSmallFile(const char* path, char* text, size_t size)
{
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return false;
    ssize_t length = -1;
    do
        length = read(file, text, size - 1);
    while (length < 0 && errno == EINTR);
    close(file);
    if (length <= 0)
        return false;
    text[length] = '\0';
    return true;
}

bool ReadTaskFile(pid_t thread, const char* name, char* text, size_t size)
{
    char path[96];
    std::snprintf(path, sizeof path, "/proc/self/task/%ld/%s", static_cast<long>(thread), name);
    return ReadSmallFile(path, text, size);
}

// The state letter of /proc/<tid>/stat, after the command name's closing
// parenthesis (the name itself may hold one).
char StateLetter(pid_t thread)
{
    char text[512];
    if (!ReadTaskFile(thread, "stat", text, sizeof text))
        return '?';
    const char* close = std::strrchr(text, ')');
    return close && close[1] == ' ' && close[2] ? close[2] : '?';
}

// The system calls a UI thread is found held in: what the display, the
// disk, a pipe or a lock make it wait for.
struct SCallName
{
    long number;
    const char* name;
};

const SCallName kCallNames[] = {
    {SYS_read, "read"},
    {SYS_write, "write"},
    {SYS_pread64, "pread64"},
    {SYS_pwrite64, "pwrite64"},
    {SYS_readv, "readv"},
    {SYS_writev, "writev"},
#ifdef SYS_poll
    {SYS_poll, "poll"},
#endif
    {SYS_ppoll, "ppoll"},
#ifdef SYS_select
    {SYS_select, "select"},
#endif
    {SYS_pselect6, "pselect6"},
#ifdef SYS_epoll_wait
    {SYS_epoll_wait, "epoll_wait"},
#endif
    {SYS_epoll_pwait, "epoll_pwait"},
    {SYS_futex, "futex"},
    {SYS_recvfrom, "recvfrom"},
    {SYS_recvmsg, "recvmsg"},
    {SYS_sendto, "sendto"},
    {SYS_sendmsg, "sendmsg"},
    {SYS_connect, "connect"},
    {SYS_nanosleep, "nanosleep"},
    {SYS_clock_nanosleep, "clock_nanosleep"},
    {SYS_fsync, "fsync"},
    {SYS_fdatasync, "fdatasync"},
    {SYS_openat, "openat"},
#ifdef SYS_open
    {SYS_open, "open"},
#endif
    {SYS_close, "close"},
    {SYS_fstat, "fstat"},
    {SYS_newfstatat, "newfstatat"},
    {SYS_renameat2, "renameat2"},
#ifdef SYS_rename
    {SYS_rename, "rename"},
#endif
    {SYS_wait4, "wait4"},
    {SYS_flock, "flock"},
    {SYS_fcntl, "fcntl"},
    {SYS_mmap, "mmap"},
    {SYS_munmap, "munmap"},
    {SYS_madvise, "madvise"},
    {SYS_ioctl, "ioctl"},
};

// The system call the thread is in, from /proc/<tid>/syscall: empty where
// it runs in user space or the kernel does not tell.
std::string SystemCall(pid_t thread)
{
    char text[256];
    if (!ReadTaskFile(thread, "syscall", text, sizeof text))
        return std::string();
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end == text || number < 0)
        return std::string();
    for (const SCallName& call : kCallNames)
        if (call.number == number)
            return call.name;
    return "system call " + std::to_string(number);
}

// Where in the kernel the thread sleeps, where the kernel names it.
std::string KernelWait(pid_t thread)
{
    char text[128];
    if (!ReadTaskFile(thread, "wchan", text, sizeof text))
        return std::string();
    const std::string name(text, std::strcspn(text, "\n"));
    return name == "0" ? std::string() : name;
}

const char* StateWords(char state)
{
    switch (state)
    {
    case 'R':
        return "running";
    case 'S':
        return "sleeping";
    case 'D':
        return "waiting for the disk";
    case 'T':
    case 't':
        return "stopped";
    default:
        return nullptr;
    }
}
}

CThreadTime::SThread CThreadTime::Calling()
{
    SThread thread;
    thread.id = static_cast<pid_t>(syscall(SYS_gettid));
    clockid_t clock = 0;
    if (pthread_getcpuclockid(pthread_self(), &clock) == 0)
        thread.clock = clock;
    return thread;
}

std::optional<std::chrono::nanoseconds> CThreadTime::Ran(const SThread& thread)
{
    timespec now = {};
    if (!thread.clock || clock_gettime(*thread.clock, &now) != 0)
        return std::nullopt;
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::optional<std::chrono::nanoseconds> CThreadTime::RanByCalling()
{
    SThread thread;
    thread.clock = CLOCK_THREAD_CPUTIME_ID;
    return Ran(thread);
}

std::optional<std::chrono::nanoseconds> CThreadTime::WaitedForProcessor(pid_t thread)
{
    char text[128];
    if (!ReadTaskFile(thread, "schedstat", text, sizeof text))
        return std::nullopt;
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

std::string CThreadTime::Doing(pid_t thread)
{
    const char* state = StateWords(StateLetter(thread));
    if (!state)
        return "unknown";
    std::string doing = state;
    if (doing == "running")
        return doing;
    const std::string call = SystemCall(thread);
    if (!call.empty())
        doing += " in " + call;
    const std::string wait = KernelWait(thread);
    if (!wait.empty())
        doing += " (" + wait + ")";
    return doing;
}
