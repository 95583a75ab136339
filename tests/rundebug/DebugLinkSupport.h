#pragma once

#include <memory>
#include <gtest/gtest.h>
#include <string>

#include "TestAgent.h"
#include "rundebug/CommandQueue.h"
#include "rundebug/DebuggingManager.h"
#include "rundebug/DebuggingServer.h"
#include "rundebug/ResponseQueue.h"

namespace linktest
{
// Empties both program queues, freeing what they hold.
void DrainQueues();

// The next response from g_rq with its payload as bytes; result 0 and
// "<none>" when none came in time.
struct Response
{
    std::int32_t result = 0;
    std::int32_t param1 = 0;
    std::uint32_t param2 = 0;
    std::uint32_t size = 0;
    bool hasPayload = false;
    std::string payload = "<none>";
};
Response NextResponse();

// A manager of its own whose link listens on a free loopback port.
class DebugLinkTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the link; the port it listens on is in m_port.
    void StartLink(unsigned short port = 0);
    // Waits until the link has ended its sessions (or has none).
    bool WaitForNoAgent();
    bool WaitForAgent();
    // Waits until the link thread has closed its listener.
    bool WaitForLinkEnd();

    std::unique_ptr<CDebuggingManager> m_manager;
    unsigned short m_port = 0;
};
}
