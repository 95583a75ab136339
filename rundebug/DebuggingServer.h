#pragma once

#include <boost/asio.hpp>
#include <boost/shared_ptr.hpp>
#include <chrono>
#include <functional>
#include <string>

#include "rundebug/DebuggingSession.h"
#include "rundebug/DebuggingSessionManager.h"

// The debugger link's TCP server. It listens on the loopback address only:
// the link carries file paths, variable values and code to run in the
// debuggee, so no other host may connect. One agent at a time: a connection
// that arrives while a session lives is closed at once, ungreeted, so a stray
// client cannot take the commands meant for the agent.
//
// Everything but Stop runs on the debugger link thread.
class CDebuggingServer
{
public:
    // What the link tells its owner, on the link thread.
    struct Listener
    {
        CDebuggingSession::SentListener sent;
        CDebuggingSessionManager::CountListener counted;
        // Told at a steady pace while an agent is connected, so that its
        // owner can poll it however quiet the program is.
        std::function<void()> paced;
    };

    static constexpr std::chrono::milliseconds kPace{100};

    // Opens the listener (port 0: any free port) and starts accepting; throws
    // boost::system::system_error when the listener cannot be set up.
    CDebuggingServer(boost::asio::io_service& service, unsigned short port, Listener listener = Listener());
    ~CDebuggingServer();
    CDebuggingServer(const CDebuggingServer&) = delete;
    CDebuggingServer& operator=(const CDebuggingServer&) = delete;

    // Runs the socket service until a stop has closed the listener and every
    // session, or accepting failed with no session left.
    void Run();
    // From any thread: asks the link thread to stop; returns at once. A
    // connection accepted from then on is closed ungreeted, so that the
    // stop's end of every session holds.
    void Stop();

    boost::asio::ip::tcp::endpoint GetEndpoint() const;

private:
    void StartAccept();
    void HandleAccept(const boost::system::error_code& error);
    void HandleStop();
    void KeepPace();
    void HandlePace(const boost::system::error_code& error);

    boost::asio::io_service& m_service;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::shared_ptr<CDebuggingSession> m_pending;
    boost::asio::steady_timer m_pace;
    bool m_pacing = false;
    CDebuggingSession::SentListener m_sent;
    std::function<void()> m_paced;
    CDebuggingSessionManager m_sessions;
};
