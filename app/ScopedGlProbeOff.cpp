/*
 * Pairs setenv with unsetenv through m_set, so a value found beforehand, even an empty one,
 * survives.
 */
#include "app/ScopedGlProbeOff.h"

#include <cstdlib>

namespace
{
const char* const kVariable = "GDK_GL";
}

CScopedGlProbeOff::CScopedGlProbeOff()
{
    if (std::getenv(kVariable))
        return;
    m_set = setenv(kVariable, "disable", 0) == 0;
}

CScopedGlProbeOff::~CScopedGlProbeOff()
{
    if (m_set)
        unsetenv(kVariable);
}
