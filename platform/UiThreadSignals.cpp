#include "platform/UiThreadSignals.h"

#include <atomic>
#include <csignal>
#include <pthread.h>

namespace
{
pthread_t g_uiThread;
// The handler each routed signal had before ours, called on the UI thread.
struct sigaction g_next[NSIG];
// Arrivals on the UI thread; only its handler writes them.
volatile sig_atomic_t g_arrivals[NSIG];
std::atomic<CUiThreadSignals::ArrivalListener> g_listener{nullptr};

void Route(int signal, siginfo_t* info, void* context)
{
    if (!pthread_equal(pthread_self(), g_uiThread))
    {
        // Pending on the UI thread, the signal reaches this handler again
        // there; standard signals merge, which the toolkit allows for (it
        // checks every child on each end it is told of).
        pthread_kill(g_uiThread, signal);
        return;
    }
    g_arrivals[signal] = g_arrivals[signal] + 1;
    if (const CUiThreadSignals::ArrivalListener listener = g_listener.load())
        listener(signal);
    const struct sigaction& next = g_next[signal];
    if (next.sa_flags & SA_SIGINFO)
        next.sa_sigaction(signal, info, context);
    else if (next.sa_handler != SIG_DFL && next.sa_handler != SIG_IGN)
        next.sa_handler(signal);
}

bool IsRoute(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == Route;
}

bool HasHandler(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}
}

void CUiThreadSignals::KeepOnUiThread(int signal)
{
    if (signal <= 0 || signal >= NSIG)
        return;
    // Nothing of this signal may run while the record of its handler changes.
    sigset_t only;
    sigset_t previous;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_BLOCK, &only, &previous);

    struct sigaction current;
    if (sigaction(signal, nullptr, &current) == 0 && !IsRoute(current) && HasHandler(current))
    {
        g_uiThread = pthread_self();
        g_next[signal] = current;
        struct sigaction route = current;
        route.sa_sigaction = Route;
        route.sa_flags = current.sa_flags | SA_SIGINFO;
        // One handler at a time on the UI thread too: the toolkit's handlers
        // share the pipe and its flag.
        sigfillset(&route.sa_mask);
        sigaction(signal, &route, nullptr);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

unsigned long CUiThreadSignals::Arrivals(int signal)
{
    return signal > 0 && signal < NSIG ? static_cast<unsigned long>(g_arrivals[signal]) : 0;
}

void CUiThreadSignals::SetArrivalListener(ArrivalListener listener)
{
    g_listener.store(listener);
}
