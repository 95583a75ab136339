// A child that floods its standard output (200,000 lines of 80 bytes), read
// from start to ENDED through a command adapter with a target that counts the
// line events, next to a bare reader of the same child in the same run (poll,
// 64 KiB reads, line feeds counted). Also the worst lateness of a 10 ms timer
// while the adapter reads the flood.
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/process.h>
#include <wx/timer.h>

#include "rundebug/CommandAdapter.h"
#include "panes/CommandOutputEvents.h"
#include "rundebug/ProcessExecuter.h"

namespace
{
using Clock = std::chrono::steady_clock;

const long kLines = 200000;
const long kLineBytes = 80;

double Milliseconds(Clock::duration spent)
{
    return std::chrono::duration<double, std::milli>(spent).count();
}

// Runs the child on a pipe and counts the line feeds it writes.
double BareReader(long& lines)
{
    const auto start = Clock::now();
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const std::string count = std::to_string(kLines), length = std::to_string(kLineBytes);
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execl(QM_CHILDSIM, QM_CHILDSIM, "flood", count.c_str(), length.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    lines = 0;
    std::string buffer(64 * 1024, '\0');
    pollfd watch = {fds[0], POLLIN, 0};
    for (;;)
    {
        poll(&watch, 1, -1);
        const ssize_t got = read(fds[0], &buffer[0], buffer.size());
        if (got <= 0)
            break;
        lines += std::count(buffer.begin(), buffer.begin() + got, '\n');
    }
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return Milliseconds(Clock::now() - start);
}

class CCounter : public wxEvtHandler
{
public:
    CCounter()
    {
        Bind(wxEVT_QM_CMD_ADDLINE, [this](wxCommandEvent&) { ++lines; });
        Bind(wxEVT_QM_CMD_ENDED, [this](wxCommandEvent&) { ended = true; });
    }
    long lines = 0;
    bool ended = false;
};

// Owns the adapter the way the build queue does, and ends the loop with it.
class CRun : public wxEvtHandler
{
public:
    CRun(CCounter* target, wxEventLoopBase* loop) : m_loop(loop)
    {
        const wxString command = wxString::Format(wxT("%s flood %ld %ld"), QM_CHILDSIM, kLines, kLineBytes);
        m_adapter = new CCommandAdapter(target, command);
    }
    void Execute()
    {
        m_adapter->Execute(true, true);
        if (m_adapter->GetProcess())
            m_adapter->GetProcess()->Bind(wxEVT_END_PROCESS, &CRun::OnEnd, this);
    }

private:
    void OnEnd(wxProcessEvent& event)
    {
        m_adapter->GetProcess()->Unbind(wxEVT_END_PROCESS, &CRun::OnEnd, this);
        m_adapter->ProcessEnd(event);
        m_adapter->Terminate();
        delete m_adapter;
        m_loop->Exit();
    }

    CCommandAdapter* m_adapter;
    wxEventLoopBase* m_loop;
};

double ThroughAdapter(wxEventLoopBase& loop, long& lines, double& worstLateness)
{
    CCounter counter;
    wxTimer timer;
    Clock::time_point lastTick;
    worstLateness = 0;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const Clock::time_point now = Clock::now();
        worstLateness = std::max(worstLateness, Milliseconds(now - lastTick) - 10);
        lastTick = now;
    });
    const auto start = Clock::now();
    CRun run(&counter, &loop);
    lastTick = Clock::now();
    timer.Start(10);
    run.Execute();
    loop.Run();
    const double spent = Milliseconds(Clock::now() - start);
    timer.Stop();
    lines = counter.lines;
    return counter.ended ? spent : -1;
}
}

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    wxInitializer init(argc, argv);
    if (!init.IsOk())
        return 1;
    wxConsoleEventLoop loop;
    wxEventLoopActivator active(&loop);

    double bestBare = 1e300, bestAdapter = 1e300, worstLateness = 0;
    long bareLines = 0, adapterLines = 0;
    for (int round = 0; round < 5; ++round)
    {
        bestBare = std::min(bestBare, BareReader(bareLines));
        double lateness = 0;
        bestAdapter = std::min(bestAdapter, ThroughAdapter(loop, adapterLines, lateness));
        worstLateness = std::max(worstLateness, lateness);
    }
    std::printf("%-34s %10s %10s\n", "reader", "ms", "lines");
    std::printf("%-34s %10.1f %10ld\n", "bare (poll, 64 KiB reads)", bestBare, bareLines);
    std::printf("%-34s %10.1f %10ld\n", "command adapter, counting target", bestAdapter, adapterLines);
    std::printf("ratio adapter/bare: %.2f (goal <= 3)\n", bestAdapter / bestBare);
    std::printf("worst lateness of a 10 ms timer during the flood: %.1f ms (goal <= 30)\n", worstLateness);
    return adapterLines == kLines && bareLines == kLines ? 0 : 1;
}
