#include "platform/ExitTeardown.h"

#include <cstdlib>
#include <vector>

namespace
{
// Kept on the heap and never freed: it must outlive every static destructor
// that might still schedule or tear down.
std::vector<Loki::atexit_pfn_t>& Pending()
{
    static auto* pending = new std::vector<Loki::atexit_pfn_t>;
    return *pending;
}

void TearDownAtExit()
{
    CExitTeardown::TearDown();
}
}

void CExitTeardown::Schedule(Loki::atexit_pfn_t destroy)
{
    static const bool registered = (std::atexit(TearDownAtExit) == 0);
    (void)registered;
    Pending().push_back(destroy);
}

void CExitTeardown::TearDown()
{
    std::vector<Loki::atexit_pfn_t>& pending = Pending();
    while (!pending.empty())
    {
        const Loki::atexit_pfn_t destroy = pending.back();
        pending.pop_back();
        destroy();
    }
}
