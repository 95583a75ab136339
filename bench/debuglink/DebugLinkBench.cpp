// One command through the debugger link and its response back: a thread that
// stands for the UI pushes to g_cq, a loopback agent answers at once, and the
// response is taken with CResponseQueue::Wait. Beside it, in the same run, a
// bare ping-pong of 20-byte messages between two threads over a loopback
// socket: the floor any link can reach. Medians and 99th percentiles, in
// microseconds, and their ratios.
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "TestAgent.h"
#include "rundebug/CommandQueue.h"
#include "rundebug/DebuggingManager.h"
#include "rundebug/ResponseQueue.h"

namespace
{
using Clock = std::chrono::steady_clock;
// Both measurements use these counts: 2000 unrecorded rounds, then 20000 samples.
constexpr int kWarmUp = 2000;
constexpr int kRounds = 20000;

// Both values are in microseconds.
struct Figures
{
    double median;
    double p99;
};

// Works on its own copy, so sorting leaves the caller's order alone. Needs at least one sample;
// with 20000 it picks elements 10000 and 19800.
Figures Summarise(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100]};
}

double Micro(Clock::duration spent)
{
    return std::chrono::duration<double, std::micro>(spent).count();
}

// Moves exactly `size` bytes in either direction, since one recv or send on a stream may handle
// only part of them. False on an error or when the peer has closed. MSG_NOSIGNAL turns a write to
// a closed connection into such a failure, where SIGPIPE would otherwise end the process.
bool Exact(int fd, char* bytes, size_t size, bool reading)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t step = reading ? recv(fd, bytes + done, size - done, 0)
                                     : send(fd, bytes + done, size - done, MSG_NOSIGNAL);
        if (step <= 0)
            return false;
        done += static_cast<size_t>(step);
    }
    return true;
}

// Turns off Nagle's algorithm, which may hold a small message back until earlier data is
// acknowledged and would distort the round times.
void NoDelay(int fd)
{
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Two threads bouncing 20 bytes over a loopback connection.
Figures BarePingPong()
{
    // The port is left at 0, so the system picks a free one at bind(). getsockname() writes it
    // back into `address`, which the connect() below uses. Because listen() comes before the
    // thread starts, the connection can be queued even if accept() has not been reached yet.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 1);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    std::thread echo([listener] {
        const int fd = accept(listener, nullptr, nullptr);
        NoDelay(fd);
        char message[20];
        // Sends each message back whole; the loop ends when the other side closes its socket.
        while (Exact(fd, message, sizeof message, true) && Exact(fd, message, sizeof message, false))
        {
        }
        close(fd);
    });
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    NoDelay(fd);
    connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    std::vector<double> samples;
    char message[20] = {};
    for (int i = 0; i < kWarmUp + kRounds; ++i)
    {
        const auto start = Clock::now();
        Exact(fd, message, sizeof message, false);
        Exact(fd, message, sizeof message, true);
        if (i >= kWarmUp)
            samples.push_back(Micro(Clock::now() - start));
    }
    // Closing comes before the join: it makes the echo thread's read fail, and without that the
    // thread would wait for another message and the join would never return.
    close(fd);
    echo.join();
    close(listener);
    return Summarise(samples);
}

// The agent answers every command at once with a payload of the given size.
Figures ThroughTheLink(size_t commandPayload, size_t responsePayload)
{
    CDebuggingManager manager(0);
    manager.Start();
    const unsigned short port = manager.GetListeningPort();
    std::atomic<bool> ready{false};
    // Stands in for the debugged side. After the greeting it answers each command with the same
    // prebuilt string, so building the payload costs nothing within a round.
    std::thread agentThread([&] {
        linktest::CTestAgent agent;
        if (!agent.Connect(port) || !agent.Greet())
            return;
        ready = true;
        const std::string answer(responsePayload, 'r');
        for (;;)
        {
            const linktest::Command command = agent.ReadCommand();
            if (!command.ok || command.word == CW_STOP)
                return;
            agent.Respond(RR_OK, 0, 0, answer);
        }
    });
    // The greeting's response has to be taken off the queue first. Left there, each round would
    // pick up the response of the one before and measure too little.
    g_rq.Wait();
    g_rq.Get().Destroy();  // the greeting's answer
    const std::string code(commandPayload, 'c');
    std::vector<double> samples;
    for (int i = 0; i < kWarmUp + kRounds; ++i)
    {
        const auto start = Clock::now();
        // A payload size of 0 selects a command without arguments; otherwise the code string
        // travels as the command's payload.
        if (commandPayload)
            manager.Execute(code);
        else
            manager.CallStack();
        g_rq.Wait();
        CRemoteResponse response = g_rq.Get();
        // The clock stops before Destroy(), so releasing the response is not counted.
        if (i >= kWarmUp)
            samples.push_back(Micro(Clock::now() - start));
        response.Destroy();
    }
    // The agent's loop ends on CW_STOP or a failed read, so Stop() has to precede the join.
    manager.Stop();
    agentThread.join();
    manager.StopServer();
    return Summarise(samples);
}
}

int main()
{
    // Run one after the other, so the measurements do not compete for the processor, with the bare
    // figures as divisor for both link rows.
    const Figures bare = BarePingPong();
    const Figures link = ThroughTheLink(0, 0);
    const Figures large = ThroughTheLink(4096, 4096);
    std::printf("bare 20-byte ping-pong:        median %7.1f us  p99 %7.1f us\n", bare.median, bare.p99);
    std::printf("link, no payload:              median %7.1f us  p99 %7.1f us  (%.2fx / %.2fx bare)\n", link.median,
                link.p99, link.median / bare.median, link.p99 / bare.p99);
    std::printf("link, 4 KiB each way:          median %7.1f us  p99 %7.1f us  (%.2fx / %.2fx bare)\n", large.median,
                large.p99, large.median / bare.median, large.p99 / bare.p99);
    // Both limits must hold, for the run without payload only. A bare median of 20 us allows 30
    // us; one of 40 us would allow 60, but then the fixed 50 us decides. The exit code is 0 either
    // way.
    std::printf("goal: link median <= 50 us and <= 1.5x bare: %s\n",
                link.median <= 50 && link.median <= 1.5 * bare.median ? "met" : "not met");
    return 0;
}
