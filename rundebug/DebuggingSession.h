#pragma once

#include <array>
#include <boost/asio.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <chrono>
#include <cstddef>
#include <functional>

#include "rundebug/RemoteMessages.h"

class CDebuggingSessionManager;

// One connection of a debugger agent. The session greets the agent, then
// alternates strictly: it sends the next command from g_cq, reads the one
// response to it and queues that in g_rq, ending when the response does not
// come whole within the answer deadline. Every handler runs on the link
// thread; the session never blocks it, not even while it waits for a command.
//
// Wire format: a header of five little-endian 32-bit words (code or result,
// first parameter, second parameter, payload size, a reserved word sent as 0),
// then exactly payload-size bytes.
class CDebuggingSession : public boost::enable_shared_from_this<CDebuggingSession>
{
public:
    static constexpr std::size_t kHeaderSize = 20;
    static constexpr std::size_t kPieceSize = 1024;
    // A larger response ends the session before anything is allocated: no
    // agent has a reason to send one, and a stray client must not make the
    // program allocate what its header claims.
    static constexpr std::uint32_t kMaxResponsePayload = 16u * 1024u * 1024u;
    // How long the agent has for a command, from its sending to the whole
    // response: a silent or stalled peer would otherwise hold the only
    // session for ever and keep the real agent out.
    static constexpr std::chrono::seconds kAnswerDeadline{30};

    using Header = std::array<unsigned char, kHeaderSize>;

    // Told of each command once it has gone out whole.
    using SentListener = std::function<void(TCommandWord)>;

    CDebuggingSession(boost::asio::io_service& service, CDebuggingSessionManager& manager,
                      SentListener sent = SentListener());
    ~CDebuggingSession();
    CDebuggingSession(const CDebuggingSession&) = delete;
    CDebuggingSession& operator=(const CDebuggingSession&) = delete;

    boost::asio::ip::tcp::socket& socket() { return m_socket; }

    // Sends the greeting.
    void Start();
    // Closes the socket; a pending transfer completes as aborted and does
    // nothing further.
    void Stop();
    // g_cq has a new command: a session waiting for one takes it.
    void CommandQueued();

    static Header EncodeHeader(std::uint32_t word, std::int32_t param1, std::uint32_t param2, std::uint32_t size);

private:
    void WriteCommand();
    void Send(boost::shared_ptr<CRemoteCommand> command);
    void WatchWhileWaiting();
    void HandleWatch(unsigned generation, const boost::system::error_code& error);
    void StartDeadline();
    void HandleDeadline(unsigned exchange, const boost::system::error_code& error);
    void HandleWrittenCommand(boost::shared_ptr<CRemoteCommand> command, const boost::system::error_code& error);
    void ReadResponse();
    void HandleReadResponse(const boost::system::error_code& error);
    void ReadPiece(std::uint32_t done);
    void HandleReadExtraInfo(std::uint32_t done, const boost::system::error_code& error);
    void QueueResponse();
    // Ends the session from one of its own handlers.
    void End();
    bool Ended(const boost::system::error_code& error);

    char* m_receiveBuffer = nullptr;
    boost::asio::ip::tcp::socket m_socket;
    CRemoteResponse m_response;
    CDebuggingSessionManager& m_manager;
    boost::asio::steady_timer m_deadline;
    // Tells the deadline of the exchange under way from those of answered ones.
    unsigned m_exchange = 0;
    SentListener m_sent;
    Header m_commandHeader{};
    Header m_responseHeader{};
    bool m_waiting = false;
    bool m_stopped = false;
    // Tells the watch of the current wait from watches that were cancelled.
    unsigned m_watchGeneration = 0;
};
