/*
 * Lets a link test begin with empty queues and wait for the link thread within a bound. The queues
 * g_cq and g_rq are globals, so SetUp and TearDown both drain them and one test's leftovers do not
 * reach the next. The WaitFor methods dereference m_manager, so StartLink, which makes and starts
 * it, has to come first.
 */
#include "DebugLinkSupport.h"

#include "support/TestSupport.h"

namespace linktest
{
void DrainQueues()
{
    while (g_cq.Has())
        g_cq.Get().Destroy();
    while (g_rq.Has())
        g_rq.Get().Destroy();
}

Response NextResponse()
{
    Response taken;
    if (!qmtest::PumpUntil([] { return g_rq.Has(); }))
        return taken;
    CRemoteResponse response = g_rq.Get();
    taken.result = response.result;
    taken.param1 = response.param1;
    taken.param2 = response.param2;
    taken.size = response.size;
    taken.hasPayload = response.payload != nullptr;
    taken.payload = response.payload ? std::string(response.payload, response.size) : std::string();
    response.Destroy();
    return taken;
}

void DebugLinkTest::SetUp()
{
    DrainQueues();
}

void DebugLinkTest::TearDown()
{
    m_manager.reset();
    DrainQueues();
}

void DebugLinkTest::StartLink(unsigned short port)
{
    // A manager the test has already made is kept, and port then goes unused.
    if (!m_manager)
        m_manager.reset(new CDebuggingManager(port));
    m_manager->Start();
    ASSERT_TRUE(m_manager->IsDebugging()) << m_manager->GetStartFailure();
    m_port = m_manager->GetListeningPort();
    ASSERT_NE(0, m_port);
}

bool DebugLinkTest::WaitForNoAgent()
{
    return qmtest::PumpUntil([this] { return !m_manager->HasAgent(); });
}

bool DebugLinkTest::WaitForAgent()
{
    return qmtest::PumpUntil([this] { return m_manager->HasAgent(); });
}

bool DebugLinkTest::WaitForLinkEnd()
{
    return qmtest::PumpUntil([this] { return m_manager->GetListeningPort() == 0; });
}
}
