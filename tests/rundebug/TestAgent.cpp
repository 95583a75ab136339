/*
 * Plays the debugger agent's side of the link over one blocking socket, which all calls share. A
 * test connects, greets, then reads commands and sends responses in the order the exchange needs.
 * Both directions use a header of five 32-bit words, low byte first, whose fourth word gives the
 * length of the payload behind it. Failures come back as false, a short string or a command that
 * is not ok.
 */
#include "TestAgent.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace linktest
{
namespace
{
// Needs four bytes from at on. It starts with the highest, so 14 00 00 00 in hexadecimal gives 20;
// the unsigned cast keeps a byte such as FF from spreading its sign over the word.
std::uint32_t WordAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}
}

CTestAgent::~CTestAgent()
{
    Close();
}

bool CTestAgent::Connect(unsigned short port)
{
    Close();
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0)
        return false;
    // The tests' hang bound (qmtest::kHangBound): the benchmarks share
    // this agent without the tests' support.
    timeval limit{60, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    int on = 1;
    // Small responses leave at once instead of being held back to be joined with later ones.
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

void CTestAgent::Close()
{
    if (m_fd >= 0)
        close(m_fd);
    // Makes a repeated Close, such as the destructor's, do nothing.
    m_fd = -1;
}

std::string CTestAgent::Read(std::size_t count)
{
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < count)
    {
        // Never asks for more than is still missing, so the next message stays in the socket: for
        // 5000 bytes, at most 4096 and then the rest.
        const std::size_t want = std::min(sizeof buffer, count - bytes.size());
        const ssize_t got = recv(m_fd, buffer, want, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

Command CTestAgent::ReadCommand()
{
    Command command;
    const std::string header = Read(20);
    // A short header returns the default command, whose ok is false.
    if (header.size() != 20)
        return command;
    command.word = WordAt(header, 0);
    command.param1 = static_cast<std::int32_t>(WordAt(header, 4));
    command.param2 = WordAt(header, 8);
    command.size = WordAt(header, 12);
    command.reserved = WordAt(header, 16);
    command.payload = Read(command.size);
    command.ok = command.payload.size() == command.size;
    return command;
}

bool CTestAgent::Greet()
{
    const Command greeting = ReadCommand();
    // Anything but a complete command with word 1 stops here, and no answer is sent.
    return greeting.ok && greeting.word == 1 && Respond(1);
}

bool CTestAgent::Send(const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size())
    {
        // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
        // an error return instead of a SIGPIPE that would end the test process.
        const ssize_t done = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        sent += static_cast<std::size_t>(done);
    }
    return true;
}

bool CTestAgent::Respond(std::int32_t result, std::int32_t param1, std::uint32_t param2, const std::string& payload,
                         std::uint32_t reserved)
{
    // The casts keep the bits, so -1 travels as FF FF FF FF and reads back as -1.
    return Send(Header(static_cast<std::uint32_t>(result), static_cast<std::uint32_t>(param1), param2,
                       static_cast<std::uint32_t>(payload.size()), reserved) +
                payload);
}

bool CTestAgent::WaitClosed()
{
    char byte;
    for (;;)
    {
        // Bytes still arriving are dropped; each one starts the receive limit anew.
        const ssize_t got = recv(m_fd, &byte, 1, 0);
        if (got == 0 || (got < 0 && errno == ECONNRESET))
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;  // quiet until the limit: still open
    }
}

std::string CTestAgent::Header(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2, std::uint32_t w3,
                               std::uint32_t w4)
{
    std::string bytes;
    for (std::uint32_t word : {w0, w1, w2, w3, w4})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((word >> (8 * i)) & 0xff));
    return bytes;
}
}
