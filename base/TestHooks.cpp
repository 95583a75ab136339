#include "base/TestHooks.h"

STestHooks& TestHooks()
{
    // Never freed: a message box may still be asked for by a static
    // destructor.
    static auto* hooks = new STestHooks;
    return *hooks;
}
