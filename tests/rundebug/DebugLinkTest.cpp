// The debugger link against a test agent on the loopback: the wire format,
// the strict exchange, sessions coming and going, and a stop at any point.
#include <boost/asio.hpp>
#include <future>

#include "DebugLinkSupport.h"
#include "base/TestHooks.h"
#include "support/TestSupport.h"

using namespace linktest;

namespace
{
// The 20 bytes an agent reads first: the word 1 in little-endian order, then 16 zero bytes. The
// length 4 is passed because the literal holds NULs, at which a plain conversion to std::string
// would stop.
std::string Greeting()
{
    return std::string("\x01\0\0\0", 4) + std::string(16, '\0');
}

// Bytes that show a lost, repeated or shifted block. i * 7 alone would repeat after 256 bytes; i /
// 256 moves each block on by one, so byte 0 is 0 and byte 256 is 1792 + 1, which is 1 in a char.
std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 256);
    return bytes;
}
}

TEST_F(DebugLinkTest, AnAgentIsGreetedAndItsAnswerQueuedAsItsExactBytes)
{
    StartLink();
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(m_port));
    EXPECT_EQ(Greeting(), agent.Read(20));
    // Values that a careless conversion would change: a negative param1, a param2 above the signed
    // 32-bit maximum of 2147483647, and a payload with a NUL inside, whose size must stay 3.
    ASSERT_TRUE(agent.Respond(RR_OK, -2, 4000000000u, std::string("a\0b", 3), 0xdeadbeef));
    const Response response = NextResponse();
    EXPECT_EQ(RR_OK, response.result);
    EXPECT_EQ(-2, response.param1);
    EXPECT_EQ(4000000000u, response.param2);
    EXPECT_EQ(3u, response.size);
    EXPECT_EQ(std::string("a\0b", 3), response.payload);
}

TEST_F(DebugLinkTest, PayloadsOfAnySizeCrossWholeBothWays)
{
    StartLink();
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(m_port));
    ASSERT_TRUE(agent.Greet());
    // Takes the greeting's own answer off the queue, so that the loop's first NextResponse returns
    // the answer to the loop's first command.
    NextResponse();
    // The sizes step over 1024 by one byte on each side, and 70000 no longer fits a 16-bit length.
    for (std::size_t size : {std::size_t(1), std::size_t(1023), std::size_t(1024), std::size_t(1025),
                             std::size_t(3000), std::size_t(70000)})
    {
        SCOPED_TRACE(size);
        const std::string bytes = Pattern(size);
        m_manager->Execute(bytes);
        const Command command = agent.ReadCommand();
        ASSERT_TRUE(command.ok);
        EXPECT_EQ(19u, command.word);
        EXPECT_EQ(size, command.size);
        EXPECT_EQ(0u, command.reserved);
        // Compared inside EXPECT_TRUE, so a mismatch does not print up to 70000 bytes.
        EXPECT_TRUE(command.payload == bytes);
        ASSERT_TRUE(agent.Respond(RR_CONFIRM, 0, 0, bytes));
        const Response response = NextResponse();
        EXPECT_EQ(RR_CONFIRM, response.result);
        EXPECT_TRUE(response.payload == bytes);
    }
}

TEST_F(DebugLinkTest, AnEmptyResponseCarriesNoPayloadWhateverItsReservedWord)
{
    StartLink();
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(m_port));
    agent.Read(20);
    // The size is 0 while the reserved word is not, so a link that took the reserved word for a
    // length would wait for bytes that never come. hasPayload then tells a null payload pointer
    // from an empty string.
    ASSERT_TRUE(agent.Respond(RR_ERROR, 5, 6, std::string(), 0x12345678));
    const Response response = NextResponse();
    EXPECT_EQ(RR_ERROR, response.result);
    EXPECT_EQ(0u, response.size);
    EXPECT_FALSE(response.hasPayload);
}

TEST_F(DebugLinkTest, CommandsQueuedBeforeAnAgentGoOutAfterTheGreetingInOrder)
{
    // Made here and not yet started, so the three commands are queued with no link running.
    // StartLink finds m_manager set and starts this same manager.
    m_manager.reset(new CDebuggingManager(0));
    m_manager->StepOver();
    m_manager->AddBreakpoint("a.lua", 3);
    m_manager->StepInto();
    StartLink();
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(m_port));
    ASSERT_TRUE(agent.Greet());
    const std::uint32_t expected[] = {7, 2, 8};
    for (std::uint32_t word : expected)
    {
        const Command command = agent.ReadCommand();
        EXPECT_EQ(word, command.word);
        // Each answer carries its command's word back in param1, so the order of the responses can
        // be checked too: 0 for the greeting, then 7, 2 and 8. The next command is read after the
        // answer to the one before.
        ASSERT_TRUE(agent.Respond(RR_OK, static_cast<std::int32_t>(word)));
    }
    EXPECT_EQ(0, NextResponse().param1) << "the greeting's answer first";
    for (std::uint32_t word : expected)
        EXPECT_EQ(static_cast<std::int32_t>(word), NextResponse().param1);
}

TEST_F(DebugLinkTest, AResponseThatEndsTheSessionIsNeitherReadOnNorQueued)
{
    StartLink();
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(m_port));
    agent.Read(20);
    // The header announces 5 bytes and they do follow, so it is the RR_EXIT result that ends the
    // session and not a payload that fell short.
    ASSERT_TRUE(agent.Send(CTestAgent::Header(RR_EXIT, 0, 0, 5) + "hello"));
    EXPECT_TRUE(agent.WaitClosed());
    ASSERT_TRUE(WaitForNoAgent());
    EXPECT_FALSE(g_rq.Has());

    // A second client on the same port shows that the session ended while the listener stayed
    // open.
    CTestAgent next;
    ASSERT_TRUE(next.Connect(m_port));
    EXPECT_EQ(Greeting(), next.Read(20)) << "the link goes on listening";
}

TEST_F(DebugLinkTest, AnAgentThatLeavesMidExchangeMakesRoomForTheNext)
{
    StartLink();
    {
        CTestAgent agent;
        ASSERT_TRUE(agent.Connect(m_port));
        agent.Read(20);  // and leaves without answering
    }
    // Waiting here makes sure that CallStack is queued with no session left to take it; otherwise
    // the departing agent's session might still pick it up.
    ASSERT_TRUE(WaitForNoAgent());
    m_manager->CallStack();
    CTestAgent next;
    ASSERT_TRUE(next.Connect(m_port));
    ASSERT_TRUE(next.Greet());
    EXPECT_EQ(14u, next.ReadCommand().word) << "the command waited for the next agent";
}

TEST_F(DebugLinkTest, AnAgentThatLeavesWhileIdleIsNoticedAtOnce)
{
    StartLink();
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(m_port));
    ASSERT_TRUE(agent.Greet());
    // The agent is seen as present first, so that its absence after Close is a change and not the
    // state from before the session.
    ASSERT_TRUE(WaitForAgent());
    NextResponse();
    agent.Close();
    EXPECT_TRUE(WaitForNoAgent()) << "no command needed to notice";
}

TEST_F(DebugLinkTest, UnaskedBytesEndTheSession)
{
    StartLink();
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(m_port));
    ASSERT_TRUE(agent.Greet());
    NextResponse();
    // The greeting has been answered and no command is out, so this well-formed response answers
    // nothing. The session must end and the response must not be queued.
    ASSERT_TRUE(agent.Respond(RR_OK));
    EXPECT_TRUE(agent.WaitClosed());
    EXPECT_FALSE(g_rq.Has());
}

TEST_F(DebugLinkTest, ASecondAgentIsTurnedAwayUngreetedWhileTheFirstGoesOn)
{
    StartLink();
    CTestAgent first;
    ASSERT_TRUE(first.Connect(m_port));
    ASSERT_TRUE(first.Greet());
    ASSERT_TRUE(WaitForAgent());
    CTestAgent second;
    ASSERT_TRUE(second.Connect(m_port));
    // An empty read means the connection closed before a single byte of the greeting arrived.
    EXPECT_EQ("", second.Read(20)) << "closed without a greeting";
    m_manager->Continue();
    EXPECT_EQ(20u, first.ReadCommand().word);
    ASSERT_TRUE(first.Respond(RR_OK, 9));
    // Skips the answer to the first agent's greeting; the 9 belongs to the Continue command.
    NextResponse();
    EXPECT_EQ(9, NextResponse().param1);
}

TEST_F(DebugLinkTest, StrayClientsAreDisconnectedWithNothingKept)
{
    StartLink();
    // Two headers announce too much, one byte over the limit and the largest 32-bit size. The
    // request text is 35 bytes long, so it fills a whole 20-byte header and is not merely a header
    // left short.
    const std::string strays[] = {
        CTestAgent::Header(RR_OK, 0, 0, CDebuggingSession::kMaxResponsePayload + 1),
        CTestAgent::Header(RR_OK, 0, 0, 0xffffffffu),
        "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n",
    };
    for (const std::string& stray : strays)
    {
        CTestAgent client;
        ASSERT_TRUE(client.Connect(m_port));
        EXPECT_EQ(Greeting(), client.Read(20));
        ASSERT_TRUE(client.Send(stray));
        EXPECT_TRUE(client.WaitClosed());
        // The next client must find the slot free, or it would be turned away without the greeting
        // that the loop expects.
        ASSERT_TRUE(WaitForNoAgent());
        EXPECT_FALSE(g_rq.Has());
    }
}

// Only the exchange the peer leaves unfinished runs on a short deadline: a
// peer that answers does so however long a busy machine takes it.
TEST_F(DebugLinkTest, APeerThatLeavesAnAnswerUnfinishedLosesTheSessionAtTheDeadline)
{
    StartLink();
    struct Case
    {
        const char* name;
        // Chooses where the peer stalls: on its first command when true, on the greeting when
        // false.
        bool answersGreeting;
        std::string sent;
    };
    // A whole header is 20 bytes and this one announces 5 more, so the cases below send 19 of 20
    // bytes, and 24 of 25.
    const std::string header = CTestAgent::Header(RR_OK, 0, 0, 5);
    const Case cases[] = {
        {"silent after reading the greeting", false, ""},
        {"a header short of one byte", false, header.substr(0, 19)},
        {"a payload short of one byte", false, header + "abcd"},
        {"silent on a command", true, ""},
    };
    const auto shortDeadline = std::chrono::milliseconds(300);
    for (const Case& stalled : cases)
    {
        SCOPED_TRACE(stalled.name);
        CTestAgent peer;
        if (stalled.answersGreeting)
        {
            ASSERT_TRUE(peer.Connect(m_port));
            ASSERT_TRUE(peer.Greet());
            // Set once the greeting is answered and before the command is queued, so the short
            // deadline covers the command's exchange alone. It ends with this block, and the next
            // agent gets the usual time.
            CScopedTestHook deadline(&STestHooks::debuggerAnswerDeadline, shortDeadline);
            m_manager->CallStack();
            EXPECT_EQ(14u, peer.ReadCommand().word);
            ASSERT_TRUE(peer.Send(stalled.sent));
            EXPECT_TRUE(peer.WaitClosed());
        }
        else
        {
            // Set before connecting, because here the greeting's exchange is the one left
            // unfinished and it begins as soon as the link accepts.
            CScopedTestHook deadline(&STestHooks::debuggerAnswerDeadline, shortDeadline);
            ASSERT_TRUE(peer.Connect(m_port));
            EXPECT_EQ(Greeting(), peer.Read(20));
            ASSERT_TRUE(peer.Send(stalled.sent));
            EXPECT_TRUE(peer.WaitClosed());
        }
        ASSERT_TRUE(WaitForNoAgent());
        // The last case leaves the answer to its greeting in g_rq; undrained, it would pass for
        // the next agent's answer below.
        DrainQueues();

        CTestAgent agent;
        ASSERT_TRUE(agent.Connect(m_port));
        ASSERT_TRUE(agent.Greet()) << "the slot is free again";
        EXPECT_EQ(RR_OK, NextResponse().result);
        agent.Close();
        ASSERT_TRUE(WaitForNoAgent());
    }
}

TEST_F(DebugLinkTest, AStopEndsASessionWaitingForACommand)
{
    StartLink();
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(m_port));
    ASSERT_TRUE(agent.Greet());
    NextResponse();
    // The session is idle here, with its greeting answered and no command queued. The check of
    // g_cq below makes sure that the stop leaves nothing behind in the command queue.
    m_manager->StopServer();
    EXPECT_TRUE(agent.WaitClosed());
    EXPECT_TRUE(WaitForLinkEnd());
    EXPECT_FALSE(g_cq.Has());
}

TEST_F(DebugLinkTest, AStopEndsASessionWaitingForAResponse)
{
    StartLink();
    CTestAgent agent;
    ASSERT_TRUE(agent.Connect(m_port));
    // The greeting is read but not answered, which keeps the session waiting for a response when
    // the stop comes.
    agent.Read(20);
    m_manager->StopServer();
    EXPECT_TRUE(agent.WaitClosed());
    EXPECT_TRUE(WaitForLinkEnd());
    EXPECT_FALSE(g_rq.Has());
}

TEST(DebugLinkServer, ListensOnTheLoopbackOnly)
{
    boost::asio::io_service service;
    // Port 0 lets the system choose a free port, so the endpoint has to be asked for the real one.
    CDebuggingServer server(service, 0);
    EXPECT_EQ(boost::asio::ip::address_v4::loopback(), server.GetEndpoint().address());
    EXPECT_NE(0, server.GetEndpoint().port());
}

TEST(DebugLinkServer, AConnectionAcceptedAsAStopIsAskedForIsClosedUngreeted)
{
    // The test runs the link's socket service itself and holds it between
    // steps, so that two waiting clients are seen before the stop is asked
    // for and taken only after: the first before the stop runs, the second,
    // taken at once with the first, behind it.
    boost::asio::io_service service;
    CDebuggingServer server(service, 0);
    const unsigned short port = server.GetEndpoint().port();
    std::promise<void> firstHeld, secondHeld, releaseFirst, releaseSecond;
    std::shared_future<void> first = releaseFirst.get_future().share();
    std::shared_future<void> second = releaseSecond.get_future().share();
    // Blocks the thread that runs the service, so no other handler runs until releaseFirst is set.
    // It is posted before Run starts, and firstHeld tells the test that the hold has begun.
    service.post([&] {
        firstHeld.set_value();
        first.wait();
    });
    std::future<void> run = std::async(std::launch::async, [&] { server.Run(); });
    firstHeld.get_future().wait();
    service.post([&] {
        secondHeld.set_value();
        second.wait();
    });
    // Both can connect while the service is held, because the system completes connections to a
    // listening socket before the program accepts them.
    CTestAgent early, late;
    // No early return: the service must be released whatever happens.
    EXPECT_TRUE(early.Connect(port));
    EXPECT_TRUE(late.Connect(port));
    releaseFirst.set_value();
    secondHeld.get_future().wait();
    // Asked for while the second handler holds the service thread, so nothing the stop leaves to
    // that thread can run before releaseSecond is set.
    server.Stop();
    releaseSecond.set_value();

    EXPECT_TRUE(late.WaitClosed()) << "greeted after the stop";
    EXPECT_TRUE(early.WaitClosed());
    // A bounded wait, so that a link that does not end is reported. The clients are closed before
    // the unbounded wait below, which leaves no open peer for the link to wait on.
    const bool ended = run.wait_for(qmtest::kHangBound) == std::future_status::ready;
    EXPECT_TRUE(ended) << "the link outlives its stop";
    early.Close();
    late.Close();
    run.wait();
}
