/*
 * Judges a step against two bounds, processor time and time passed, both methods sharing
 * LongBoundFor so they agree.
 */
#include "platform/StuckStep.h"

#include <algorithm>

CStuckStep::Duration CStuckStep::LongBoundFor(std::chrono::milliseconds bound)
{
    return std::max<Duration>(kLongBound, bound);
}

CStuckStep::EReached CStuckStep::Reached(std::chrono::milliseconds bound, const SHad& had)
{
    // Tested first: a step past both bounds reports LongBound.
    if (had.passed >= LongBoundFor(bound))
        return EReached::LongBound;
    // Untold, the time that passed is what the step had.
    if (had.ran.value_or(had.passed) >= bound)
        return EReached::RunBound;
    return EReached::Nothing;
}

CStuckStep::Duration CStuckStep::AtLeastLeft(std::chrono::milliseconds bound, const SHad& had)
{
    const Duration toRun = Duration(bound) - had.ran.value_or(had.passed);
    const Duration toPass = LongBoundFor(bound) - had.passed;
    // Bound 10 s, passed 58 s, ran 3 s: min(7, 2) leaves 2 s.
    return std::min(toRun, toPass);
}
