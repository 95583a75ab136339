#include "rundebug/DebuggingSession.h"

#include <algorithm>
#include <boost/bind/bind.hpp>
#include <new>
#include <vector>

#include "rundebug/CommandQueue.h"
#include "rundebug/DebuggingSessionManager.h"
#include "rundebug/ResponseQueue.h"
#include "base/TestHooks.h"

namespace asio = boost::asio;
using boost::placeholders::_1;

namespace
{
// Read as each exchange starts; tests shorten it for the exchange a peer
// leaves unanswered, and only for that one.
std::chrono::milliseconds AnswerDeadline()
{
    const std::chrono::milliseconds hooked = TestHooks().debuggerAnswerDeadline.load();
    return hooked.count() > 0 ? hooked : std::chrono::milliseconds(CDebuggingSession::kAnswerDeadline);
}

void PutWord(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t WordAt(const unsigned char* at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | at[i];
    return value;
}

// Command payloads never freed by their session are freed with the last
// reference to the command, whatever ended the exchange.
boost::shared_ptr<CRemoteCommand> Owned(const CRemoteCommand& command)
{
    return boost::shared_ptr<CRemoteCommand>(new CRemoteCommand(command), [](CRemoteCommand* owned) {
        owned->Destroy();
        delete owned;
    });
}
}

CDebuggingSession::CDebuggingSession(asio::io_service& service, CDebuggingSessionManager& manager, SentListener sent)
    : m_socket(service),
      m_manager(manager),
      m_deadline(service),
      m_sent(std::move(sent))
{
}

CDebuggingSession::~CDebuggingSession()
{
    // A payload cut short by the end of the session.
    delete[] m_receiveBuffer;
}

CDebuggingSession::Header CDebuggingSession::EncodeHeader(std::uint32_t word, std::int32_t param1,
                                                          std::uint32_t param2, std::uint32_t size)
{
    Header header{};
    PutWord(&header[0], word);
    PutWord(&header[4], static_cast<std::uint32_t>(param1));
    PutWord(&header[8], param2);
    PutWord(&header[12], size);
    // The reserved word stays 0.
    return header;
}

void CDebuggingSession::Start()
{
    boost::system::error_code ignored;
    // Small records both ways: without this every exchange waits for the
    // peer's delayed acknowledgement.
    m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    Send(Owned(CRemoteCommand(CW_GREETING, 0, 0, 0)));
}

void CDebuggingSession::Stop()
{
    m_stopped = true;
    boost::system::error_code ignored;
    m_socket.close(ignored);
    // A pending deadline would keep the link's socket service running.
    m_deadline.cancel();
}

void CDebuggingSession::CommandQueued()
{
    if (m_waiting && !m_stopped)
        WriteCommand();
}

bool CDebuggingSession::Ended(const boost::system::error_code& error)
{
    if (m_stopped || error == asio::error::operation_aborted)
        return true;
    if (error)
    {
        End();
        return true;
    }
    return false;
}

void CDebuggingSession::End()
{
    if (m_stopped)
        return;
    // Keeps this session alive until Stop has returned.
    boost::shared_ptr<CDebuggingSession> self = shared_from_this();
    m_manager.Stop(self);
}

void CDebuggingSession::WriteCommand()
{
    // Once a stop is asked for, commands stay queued for the next link.
    if (m_manager.Closing())
        return;
    if (!g_cq.Has())
    {
        if (!m_waiting)
        {
            m_waiting = true;
            WatchWhileWaiting();
        }
        return;
    }
    if (m_waiting)
    {
        m_waiting = false;
        ++m_watchGeneration;
        boost::system::error_code ignored;
        m_socket.cancel(ignored);
        // Bytes that came unasked while the session waited end it, even when
        // they came too late for the watch.
        if (m_socket.available(ignored) > 0)
        {
            End();
            return;
        }
    }
    // Only this thread takes commands, so the one just seen is still there.
    Send(Owned(g_cq.Get()));
}

void CDebuggingSession::WatchWhileWaiting()
{
    m_socket.async_wait(asio::ip::tcp::socket::wait_read,
                        boost::bind(&CDebuggingSession::HandleWatch, shared_from_this(), m_watchGeneration, _1));
}

void CDebuggingSession::HandleWatch(unsigned generation, const boost::system::error_code& error)
{
    if (m_stopped || error == asio::error::operation_aborted || generation != m_watchGeneration || !m_waiting)
        return;
    // Nothing was asked: the agent closed, or it speaks out of turn. Either
    // way the session is over, and a restarted agent is greeted at once.
    End();
}

void CDebuggingSession::StartDeadline()
{
    m_deadline.expires_after(AnswerDeadline());
    m_deadline.async_wait(boost::bind(&CDebuggingSession::HandleDeadline, shared_from_this(), ++m_exchange, _1));
}

void CDebuggingSession::HandleDeadline(unsigned exchange, const boost::system::error_code& error)
{
    if (m_stopped || error == asio::error::operation_aborted || exchange != m_exchange)
        return;
    End();
}

void CDebuggingSession::Send(boost::shared_ptr<CRemoteCommand> command)
{
    StartDeadline();
    m_commandHeader = EncodeHeader(command->word, command->param1, command->param2, command->size);
    // The header and the payload's pieces go out in one gathered write.
    std::vector<asio::const_buffer> pieces;
    pieces.reserve(1 + command->size / kPieceSize + 1);
    pieces.push_back(asio::buffer(m_commandHeader));
    for (std::uint32_t done = 0; command->payload && done < command->size; done += kPieceSize)
        pieces.push_back(asio::buffer(command->payload + done, std::min<std::size_t>(kPieceSize, command->size - done)));
    asio::async_write(m_socket, pieces,
                      boost::bind(&CDebuggingSession::HandleWrittenCommand, shared_from_this(), command, _1));
}

void CDebuggingSession::HandleWrittenCommand(boost::shared_ptr<CRemoteCommand> command,
                                             const boost::system::error_code& error)
{
    if (Ended(error))
        return;
    command->Destroy();
    if (m_sent)
        m_sent(command->word);
    ReadResponse();
}

void CDebuggingSession::ReadResponse()
{
    asio::async_read(m_socket, asio::buffer(m_responseHeader),
                     boost::bind(&CDebuggingSession::HandleReadResponse, shared_from_this(), _1));
}

void CDebuggingSession::HandleReadResponse(const boost::system::error_code& error)
{
    if (Ended(error))
        return;
    m_response = CRemoteResponse(static_cast<TResponseResult>(WordAt(&m_responseHeader[0])),
                                 static_cast<std::int32_t>(WordAt(&m_responseHeader[4])), WordAt(&m_responseHeader[8]),
                                 WordAt(&m_responseHeader[12]));
    if (m_response.result == RR_EXIT || m_response.size > kMaxResponsePayload)
    {
        End();
        return;
    }
    if (m_response.size == 0)
    {
        QueueResponse();
        return;
    }
    m_receiveBuffer = new (std::nothrow) char[m_response.size];
    if (!m_receiveBuffer)
    {
        End();
        return;
    }
    ReadPiece(0);
}

void CDebuggingSession::ReadPiece(std::uint32_t done)
{
    const std::uint32_t piece = std::min<std::uint32_t>(kPieceSize, m_response.size - done);
    asio::async_read(m_socket, asio::buffer(m_receiveBuffer + done, piece),
                     boost::bind(&CDebuggingSession::HandleReadExtraInfo, shared_from_this(), done + piece, _1));
}

void CDebuggingSession::HandleReadExtraInfo(std::uint32_t done, const boost::system::error_code& error)
{
    if (Ended(error))
        return;
    if (done < m_response.size)
    {
        ReadPiece(done);
        return;
    }
    QueueResponse();
}

void CDebuggingSession::QueueResponse()
{
    // The queued record takes the buffer along.
    m_response.payload = m_receiveBuffer;
    m_receiveBuffer = nullptr;
    g_rq.Push(m_response);
    m_response = CRemoteResponse();
    ++m_exchange;
    m_deadline.cancel();
    WriteCommand();
}
