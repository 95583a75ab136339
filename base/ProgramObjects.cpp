#include "base/ProgramObjects.h"

#include <cstdlib>

namespace
{
enum EStage : size_t
{
    kFrame,
    kApplication,
    kProcess
};

size_t Index(EProgramObject slot)
{
    return static_cast<size_t>(slot);
}
}

CObjectOwner& CProgramObjects::Owner()
{
    using EEnd = CObjectOwner::EEnd;
    // Kept on the heap and never freed: static destructors may still reach
    // it after the process-exit teardown.
    static auto* owner = new CObjectOwner(Index(EProgramObject::Count), {{0, EEnd::Renewable},
                                                                        {Index(kFirstApplicationObject), EEnd::Final},
                                                                        {Index(kFirstProcessObject), EEnd::Final}});
    return *owner;
}

void CProgramObjects::Reset(EProgramObject slot)
{
    Owner().Reset(Index(slot));
}

void CProgramObjects::EndFrame()
{
    Owner().EndStage(kFrame);
}

void CProgramObjects::EndApplication()
{
    Owner().EndStage(kApplication);
}

// Registered once the first object that outlives the frame is made, so that
// it runs before the static destructors of everything made until then.
void CProgramObjects::ScheduleProcessExitTeardown()
{
    static const bool registered = (std::atexit(&CProgramObjects::TearDownAtProcessExit) == 0);
    (void)registered;
}

void CProgramObjects::TearDownAtProcessExit()
{
    Owner().EndStage(kApplication);
    Owner().EndStage(kProcess);
}
