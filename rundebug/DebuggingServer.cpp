#include "rundebug/DebuggingServer.h"

#include <boost/bind/bind.hpp>

#include "rundebug/CommandQueue.h"

namespace asio = boost::asio;
using asio::ip::tcp;

CDebuggingServer::CDebuggingServer(asio::io_service& service, unsigned short port, Listener listener)
    : m_service(service),
      m_acceptor(service),
      m_pace(service),
      m_sent(std::move(listener.sent)),
      m_paced(std::move(listener.paced)),
      m_sessions(std::move(listener.counted))
{
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    m_acceptor.open(endpoint.protocol());
    m_acceptor.set_option(tcp::acceptor::reuse_address(true));
    m_acceptor.bind(endpoint);
    m_acceptor.listen(asio::socket_base::max_listen_connections);
    StartAccept();
    // A push on the UI thread wakes the link; the sessions take the command
    // here, on the link thread. (Set last: a constructor that throws leaves
    // no doorbell behind.)
    g_cq.SetDoorbell([this] { m_service.post([this] { m_sessions.CommandQueued(); }); });
}

CDebuggingServer::~CDebuggingServer()
{
    g_cq.SetDoorbell(nullptr);
}

tcp::endpoint CDebuggingServer::GetEndpoint() const
{
    boost::system::error_code ignored;
    return m_acceptor.local_endpoint(ignored);
}

void CDebuggingServer::Run()
{
    m_service.run();
}

void CDebuggingServer::Stop()
{
    m_sessions.SetClosing();
    m_service.post(boost::bind(&CDebuggingServer::HandleStop, this));
}

void CDebuggingServer::StartAccept()
{
    m_pending.reset(new CDebuggingSession(m_service, m_sessions, m_sent));
    m_acceptor.async_accept(m_pending->socket(), boost::bind(&CDebuggingServer::HandleAccept, this,
                                                             boost::placeholders::_1));
}

void CDebuggingServer::HandleAccept(const boost::system::error_code& error)
{
    if (error)
        return;  // accepting ends; running sessions go on
    // A connection accepted after a stop was asked for would outlive the
    // stop's closing of every session and hold the link open, so nothing new
    // starts from then on.
    if (m_sessions.Closing())
    {
        m_pending->Stop();
        return;
    }
    if (m_sessions.Empty())
    {
        m_sessions.Start(m_pending);
        KeepPace();
    }
    else
    {
        m_pending->Stop();
    }
    StartAccept();
}

void CDebuggingServer::KeepPace()
{
    if (m_pacing)
        return;
    m_pacing = true;
    m_pace.expires_after(kPace);
    m_pace.async_wait(boost::bind(&CDebuggingServer::HandlePace, this, boost::placeholders::_1));
}

void CDebuggingServer::HandlePace(const boost::system::error_code& error)
{
    m_pacing = false;
    if (error || m_sessions.Closing() || m_sessions.Empty())
        return;
    if (m_paced)
        m_paced();
    KeepPace();
}

void CDebuggingServer::HandleStop()
{
    boost::system::error_code ignored;
    m_acceptor.close(ignored);
    m_pace.cancel();
    m_sessions.StopAll();
}
