#pragma once

#include <chrono>
#include <optional>
#include <sys/types.h>

// How long a thread of this process has waited for a processor: runnable,
// but not running, because others held every processor (a machine loaded
// past its processors). The kernel counts it for each thread as it puts the
// thread on a processor, into the thread's scheduling statistics
// (/proc/self/task/<tid>/schedstat, the second field, in nanoseconds); a
// thread that runs, or sleeps in a kernel wait, adds nothing to it.
//
// So the time a piece of work had on a thread, busy machine or not, is the
// time that passed less what this grew by meanwhile: a slow step starved
// by the machine is charged what it ran, a thread held in a kernel wait or
// in a loop of its own all the time that passed. The one wait still under
// way when it is read is counted only once it ends: a reading may be short
// of the truth by one turn in the run queue: milliseconds, tens on a
// machine loaded far past its processors.
class CProcessorWait
{
public:
    // The calling thread's id, as the kernel names threads.
    static pid_t CallingThread();
    // The thread's wait so far; nothing where the kernel does not tell it
    // (no /proc, or a kernel that keeps no scheduling statistics), and the
    // caller then charges all the time that passed.
    static std::optional<std::chrono::nanoseconds> Of(pid_t thread);
};
