#pragma once

#include <chrono>
#include <optional>

// When a step of work that should come back (a plugin's call, a step of
// the close a request to end asked for, the plugins' finalisers at exit) is
// stuck rather than slow. The one rule every bound of the program keeps:
//
// 1. a step is stuck once it has run its bound on a processor without
//    coming back: a loop, in Lua or in a plugin's native call, ends after
//    the same work on an idle or a busy machine;
// 2. or once the long bound of time that passed has gone by (never less
//    than the bound itself): a step held in a wait that never ends (a file
//    system that does not answer) ends then.
//
// What a busy machine makes a step wait for is charged to neither: a
// processor, the display server's reply, a page read back from a busy
// disk. Only the clock charges them, and nothing a loaded machine does
// reaches the long bound, which stays below the time a session manager
// gives a program at logout (90 s) before it kills it. Where the system does
// not tell a thread's time on a processor, the time that passed is charged
// against the bound itself, as an idle machine would charge it.
class CStuckStep
{
public:
    static constexpr std::chrono::seconds kLongBound{60};

    using Duration = std::chrono::nanoseconds;

    // What a step had since it began: the time that passed, and the part of
    // it the thread ran on a processor (nothing where it is not told).
    struct SHad
    {
        Duration passed{0};
        std::optional<Duration> ran;
    };

    // Which of the two bounds a stuck step reached.
    enum class EReached
    {
        Nothing,
        RunBound,
        LongBound
    };

    static EReached Reached(std::chrono::milliseconds bound, const SHad& had);
    // The least time that must still pass before the step may be stuck: a
    // thread runs no faster than the clock. Zero or less once it is.
    static Duration AtLeastLeft(std::chrono::milliseconds bound, const SHad& had);
    // The long bound for a step of `bound`.
    static Duration LongBoundFor(std::chrono::milliseconds bound);
};
