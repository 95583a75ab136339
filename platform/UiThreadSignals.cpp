#include "platform/UiThreadSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>
#include <wx/app.h>

namespace
{
pthread_t g_uiThread;
// The handler each routed signal had before ours, called on the UI thread.
struct sigaction g_next[NSIG];
// Written by the watcher, or by the routed handler on the UI thread; lock-free,
// so a signal handler may count.
std::atomic<unsigned long> g_arrivals[NSIG];
std::atomic<CUiThreadSignals::ArrivalListener> g_listener{nullptr};

// Set once in main(), before any thread that reads them starts.
sigset_t g_watched;
sigset_t g_maskBefore;
bool g_watching = false;
sigset_t g_ignored;
bool g_ignoring = false;

// What the watcher hands to the event loop, and what it holds until the loop
// takes posts.
std::mutex g_postMutex;
bool g_posting = false;
bool g_held[NSIG];
siginfo_t g_heldInfo[NSIG];

bool IsRoute(const struct sigaction& action);

bool HasHandler(const struct sigaction& action)
{
    return (action.sa_flags & SA_SIGINFO) || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

void Arrive(int signal)
{
    ++g_arrivals[signal];
    if (const CUiThreadSignals::ArrivalListener listener = g_listener.load())
        listener(signal);
}

// The handler installed now, called as the kernel would call it.
void CallHandler(int signal, siginfo_t* info, void* context)
{
    struct sigaction current;
    if (sigaction(signal, nullptr, &current) != 0 || !HasHandler(current) || IsRoute(current))
        return;
    if (current.sa_flags & SA_SIGINFO)
        current.sa_sigaction(signal, info, context);
    else
        current.sa_handler(signal);
}

// Called with the post mutex held.
void PostLocked(int signal, const siginfo_t& info)
{
    if (!g_posting || !wxTheApp)
    {
        g_held[signal] = true;
        g_heldInfo[signal] = info;
        return;
    }
    wxTheApp->CallAfter([signal, info] {
        siginfo_t copy = info;
        CallHandler(signal, &copy, nullptr);
    });
}

bool DefaultEndsTheProcess(int signal)
{
    return signal != SIGCHLD && signal != SIGURG && signal != SIGWINCH && signal != SIGCONT;
}

// The default action, taken by the one thread that does not block the
// signal: the process ends as killed by it, which is what whoever sent it
// expects to see.
[[noreturn]] void EndAsByDefault(int signal)
{
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigaction(signal, &plain, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void PassOn(int signal, const siginfo_t& info)
{
    struct sigaction current;
    if (sigaction(signal, nullptr, &current) != 0)
        return;
    if (HasHandler(current))
    {
        const std::lock_guard<std::mutex> lock(g_postMutex);
        PostLocked(signal, info);
        return;
    }
    if (current.sa_handler == SIG_DFL && DefaultEndsTheProcess(signal))
        EndAsByDefault(signal);
}

void Watch()
{
    for (;;)
    {
        siginfo_t info = {};
        const int signal = sigwaitinfo(&g_watched, &info);
        if (signal <= 0 || signal >= NSIG)
            continue;
        Arrive(signal);
        PassOn(signal, info);
    }
}

// A child runs with the mask the program had before it blocked the watched
// signals, and with the default action of the signals the program ignores:
// a program started from here must be able to take them itself. Only calls
// that are safe in a child of a threaded process.
void RestoreInChild()
{
    if (g_watching)
        pthread_sigmask(SIG_SETMASK, &g_maskBefore, nullptr);
    if (!g_ignoring)
        return;
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        if (sigismember(&g_ignored, signal) == 1)
            sigaction(signal, &plain, nullptr);
}

void RestoreInEachChild()
{
    static const bool registered = pthread_atfork(nullptr, nullptr, RestoreInChild) == 0;
    (void)registered;
}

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
    Arrive(signal);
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
}

void CUiThreadSignals::WatchFromStart(const std::vector<int>& signals)
{
    if (g_watching)
        return;
    sigemptyset(&g_watched);
    for (const int signal : signals)
        if (signal > 0 && signal < NSIG)
            sigaddset(&g_watched, signal);
    pthread_sigmask(SIG_BLOCK, &g_watched, &g_maskBefore);
    g_watching = true;
    RestoreInEachChild();
    // Started after the block, so the watcher blocks them too, as sigwaitinfo
    // wants.
    std::thread(Watch).detach();
}

void CUiThreadSignals::IgnoreFromStart(const std::vector<int>& signals)
{
    if (g_ignoring)
        return;
    sigemptyset(&g_ignored);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    for (const int signal : signals)
        if (signal > 0 && signal < NSIG && sigaction(signal, &ignore, nullptr) == 0)
            sigaddset(&g_ignored, signal);
    g_ignoring = true;
    RestoreInEachChild();
}

bool CUiThreadSignals::IsWatched(int signal)
{
    return g_watching && signal > 0 && signal < NSIG && sigismember(&g_watched, signal) == 1;
}

void CUiThreadSignals::PostToLoop(bool posting)
{
    const std::lock_guard<std::mutex> lock(g_postMutex);
    g_posting = posting;
    if (!posting)
        return;
    for (int signal = 1; signal < NSIG; ++signal)
        if (g_held[signal])
        {
            g_held[signal] = false;
            PostLocked(signal, g_heldInfo[signal]);
        }
}

void CUiThreadSignals::KeepOnUiThread(int signal)
{
    if (signal <= 0 || signal >= NSIG || IsWatched(signal))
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
    return signal > 0 && signal < NSIG ? g_arrivals[signal].load() : 0;
}

void CUiThreadSignals::SetArrivalListener(ArrivalListener listener)
{
    g_listener.store(listener);
}
