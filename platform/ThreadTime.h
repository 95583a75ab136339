#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <sys/types.h>

// What a thread of this process had of the machine, and what it does now,
// as a watcher on another thread sees it:
//
// - the time it ran on a processor (its CPU clock): what a stuck step, one
//   that loops, runs up, and what a step that only waits never does;
// - the time it waited for a processor, runnable while others held every
//   one (the kernel's scheduling statistics of the thread,
//   /proc/self/task/<tid>/schedstat, second field; a wait still under way
//   is counted once it ends);
// - what it is doing at this moment: running, or the state it sleeps in
//   and the system call it waits in (a reply of the display server comes
//   through poll, a page read back from a busy disk shows as a wait for the
//   disk).
//
// The last two only tell: a user's report of a thread held too long says
// where its time went.
class CThreadTime
{
public:
    // A thread as the watcher asks about it: its kernel id and its CPU clock.
    struct SThread
    {
        pid_t id = 0;
        std::optional<clockid_t> clock;
    };

    // The calling thread.
    static SThread Calling();
    // The thread's time on a processor so far; nothing where the system does
    // not tell it, and the caller then counts the time that passed.
    static std::optional<std::chrono::nanoseconds> Ran(const SThread& thread);
    // The same of the calling thread.
    static std::optional<std::chrono::nanoseconds> RanByCalling();
    // The thread's wait for a processor so far; nothing where the kernel
    // keeps no scheduling statistics.
    static std::optional<std::chrono::nanoseconds> WaitedForProcessor(pid_t thread);
    // What the thread does now, in a few words: "running", "sleeping in
    // poll", "waiting for the disk in read"; "unknown" where /proc does not
    // tell.
    static std::string Doing(pid_t thread);
};
