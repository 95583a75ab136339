// The debugging manager's link control: the start hand-shake, stop and
// restart, a busy port, commands that outlive a link, and the manager's end.
#include <boost/asio.hpp>

#include "DebugLinkSupport.h"

using namespace linktest;

// The calls come in the order stop, start, start, stop, stop, so each is also tried in the state
// where it has nothing to do.
TEST_F(DebugLinkTest, StartAndStopServerEachTwice)
{
    // Port 0 lets the system choose a free port, so the test cannot collide with another program.
    m_manager.reset(new CDebuggingManager(0));
    EXPECT_FALSE(m_manager->IsDebugging());
    m_manager->StopServer();
    EXPECT_FALSE(m_manager->IsDebugging()) << "a stop without a start does nothing";
    StartLink();
    // Kept from the first start: had the second one opened the link anew on port 0, the system
    // could have chosen another number.
    const unsigned short port = m_port;
    m_manager->Start();
    EXPECT_TRUE(m_manager->IsDebugging());
    EXPECT_EQ(port, m_manager->GetListeningPort()) << "a second start leaves the link as it is";
    m_manager->StopServer();
    EXPECT_FALSE(m_manager->IsDebugging());
    m_manager->StopServer();
    EXPECT_FALSE(m_manager->IsDebugging());
}

// The agent connects without waiting for the manager to be ready. Command word 1 must be the first
// thing it reads, as nothing else has been asked for.
TEST_F(DebugLinkTest, AnAgentConnectingRightAfterStartIsGreeted)
{
    StartLink();
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(m_port));
    EXPECT_EQ(1u, agent.ReadCommand().word);
}

namespace
{
// A loopback port free at the moment of asking.
unsigned short FreeLoopbackPort()
{
    boost::asio::io_service service;
    // The system picks the port while binding, and the probe gives it up on return so that the
    // caller can listen on it. Nothing reserves it in between.
    boost::asio::ip::tcp::acceptor probe(service,
                                         boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
    return probe.local_endpoint().port();
}
}

TEST_F(DebugLinkTest, ALinkRestartsOnTheSamePortAndServesWhatTheLastOneLeft)
{
    // Find a free port, then keep to it.
    const unsigned short port = FreeLoopbackPort();
    StartLink(port);
    {
        // The block ends this agent before the link is stopped, so the second link starts with a
        // new connection.
        CTestAgent agent;
        ASSERT_TRUE(agent.Connect(port));
        ASSERT_TRUE(agent.Greet());
        ASSERT_TRUE(WaitForAgent());
    }
    m_manager->StopServer();
    // No link runs at this point. Both commands must wait in the queue and reach the next agent
    // after its greeting, in the order of the calls: word 16 with parameter 7, then word 18.
    m_manager->SuspendThread(7);
    m_manager->ListThreads();
    StartLink(port);
    EXPECT_EQ(port, m_port);
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(port));
    ASSERT_TRUE(agent.Greet());
    const Command suspend = agent.ReadCommand();
    EXPECT_EQ(16u, suspend.word);
    EXPECT_EQ(7, suspend.param1);
    // The first command is answered before the second is read, since commands go out one at a
    // time.
    ASSERT_TRUE(agent.Respond(RR_OK));
    EXPECT_EQ(18u, agent.ReadCommand().word);
}

TEST_F(DebugLinkTest, SilentClientsConnectingAcrossARestartLeaveRoomForTheAgent)
{
    const unsigned short port = FreeLoopbackPort();
    StartLink(port);
    // Neither of these clients ever answers. One is connected before the stop, the other tries
    // while the link closes.
    CTestAgent before, during;
    ASSERT_TRUE(before.Connect(port));
    ASSERT_TRUE(WaitForAgent());
    m_manager->StopServer();
    // Refused, or taken by the closing link and closed: never kept.
    during.Connect(port);
    StartLink(port);
    // The old client must see its connection closed even though a new link now listens on the same
    // port.
    EXPECT_TRUE(before.WaitClosed());
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(port));
    ASSERT_TRUE(agent.Greet());
    // The greeting's answer arriving here proves that the new agent is the one being served, and
    // not a silent client left from before.
    EXPECT_EQ(RR_OK, NextResponse().result);
}

TEST_F(DebugLinkTest, ABusyPortLeavesTheManagerIdleWithTheSystemsError)
{
    boost::asio::io_service service;
    // The holder keeps listening until the test ends, so both starts below meet a taken port.
    boost::asio::ip::tcp::acceptor holder(service,
                                          boost::asio::ip::tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
    const unsigned short busy = holder.local_endpoint().port();
    m_manager.reset(new CDebuggingManager(busy));
    m_manager->Start();
    EXPECT_FALSE(m_manager->IsDebugging());
    EXPECT_EQ(0, m_manager->GetListeningPort());
    // Only a part of the system's message for an address in use is looked for.
    EXPECT_NE(std::string::npos, m_manager->GetStartFailure().find("in use")) << m_manager->GetStartFailure();
    // The second try shows that a failed start leaves nothing behind that would make the next one
    // look like a running link.
    m_manager->Start();
    EXPECT_FALSE(m_manager->IsDebugging()) << "and again";
}

// Another program on the machine may hold the fixed port, so both outcomes pass. What fails is a
// manager that is not debugging and gives no reason.
TEST_F(DebugLinkTest, TheFixedPortWorksOrIsReportedBusy)
{
    m_manager.reset(new CDebuggingManager(CDebuggingManager::kDefaultPort));
    m_manager->Start();
    if (m_manager->IsDebugging())
        EXPECT_EQ(CDebuggingManager::kDefaultPort, m_manager->GetListeningPort());
    else
        EXPECT_FALSE(m_manager->GetStartFailure().empty());
}

TEST_F(DebugLinkTest, DeletingTheManagerWhileDebuggingAsksTheAgentToStopAndEndsTheLink)
{
    StartLink();
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(m_port));
    ASSERT_TRUE(agent.Greet());
    ASSERT_TRUE(WaitForAgent());
    m_manager.reset();  // joins the link thread
    // Read after the manager is gone: what the link sent before closing still waits in the agent's
    // socket. Word 15 is the stop command.
    const Command stop = agent.ReadCommand();
    EXPECT_EQ(15u, stop.word);
    EXPECT_TRUE(agent.WaitClosed());
    // The stop was taken from the queue and sent. Without an agent it stays there, as the next
    // test shows.
    EXPECT_FALSE(g_cq.Has());
}

TEST_F(DebugLinkTest, DeletingTheManagerLeavesOneStopCommandWhenNoAgentListens)
{
    StartLink();
    m_manager.reset();
    // The queue is global and outlives the manager, so the unsent command can still be looked at.
    // Taking it out also leaves the queue empty for the second half.
    ASSERT_TRUE(g_cq.Has());
    EXPECT_EQ(CW_STOP, g_cq.Get().word);
    EXPECT_FALSE(g_cq.Has());

    m_manager.reset(new CDebuggingManager(0));
    m_manager.reset();
    EXPECT_FALSE(g_cq.Has()) << "not debugging: nothing queued";
}

TEST_F(DebugLinkTest, NumbersAndTextsBeyondTheWireAreRefusedNamingTheMethod)
{
    m_manager.reset(new CDebuggingManager(0));
    // One more than the largest signed 32-bit number, 2147483647. It needs a long that is wider
    // than 32 bits.
    const long tooBig = 2147483648L;
    // Caught by hand rather than with EXPECT_THROW, because the message must name the method.
    try
    {
        m_manager->AddBreakpoint("a.lua", tooBig);
        ADD_FAILURE() << "accepted";
    }
    catch (const std::out_of_range& refusal)
    {
        EXPECT_NE(std::string::npos, std::string(refusal.what()).find("AddBreakpoint"));
    }
    EXPECT_THROW(m_manager->SuspendThread(-tooBig - 1), std::out_of_range);
    EXPECT_THROW(m_manager->ResumeThread(tooBig), std::out_of_range);
    EXPECT_FALSE(g_cq.Has()) << "nothing queued for a refused call";
    // The smallest signed 32-bit number, -2147483648, is still accepted, while one less was
    // refused above.
    m_manager->SuspendThread(-tooBig);
    // Written as a subtraction because 2147483648 is no int literal, so its negation would not be
    // an int either.
    EXPECT_EQ(-2147483647 - 1, g_cq.Get().param1);
}
