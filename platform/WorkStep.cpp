/*
 * Computes a step's percentage, with an empty total counting as finished.
 */
#include "platform/WorkStep.h"

int SWorkStep::Percent() const
{
    if (total == 0 || done >= total)
        return 100;
    return static_cast<int>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
}
