#pragma once

#include <stdexcept>
#include <loki/Singleton.h>

// Singletons that hold windows or the Lua state must go while the toolkit is
// still alive, not at process exit when wx has already shut down. Their
// holders use ExitTeardownLifetime: the application's exit calls
// CExitTeardown::TearDown(), and whatever was never torn down that way (a
// test process, an early failure) goes at process exit as before.
class CExitTeardown
{
public:
    // Remembers a holder's destroy function; the first call also registers
    // the process-exit fallback.
    static void Schedule(Loki::atexit_pfn_t destroy);

    // Destroys every scheduled singleton, the newest first. Safe to call more
    // than once; each singleton is destroyed exactly once.
    static void TearDown();
};

// Loki lifetime policy: destruction through CExitTeardown; a use after it
// fails with "Dead Reference Detected", as with Loki's default lifetime.
template <class T>
struct ExitTeardownLifetime
{
    static void ScheduleDestruction(T*, Loki::atexit_pfn_t destroy) { CExitTeardown::Schedule(destroy); }
    static void OnDeadReference() { throw std::logic_error("Dead Reference Detected"); }
};
