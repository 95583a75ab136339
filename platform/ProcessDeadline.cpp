#include "platform/ProcessDeadline.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

#include "platform/UiThreadSignals.h"

namespace
{
using Clock = std::chrono::steady_clock;

// What the watcher keeps; made once and never freed, since the watcher runs
// until the process ends, static destructors included.
struct SWatch
{
    // Posted on each arrival of the signal (in a signal handler where the
    // signal is not watched: the one thing it may do there) and by every
    // change below.
    sem_t wake;
    std::mutex mutex;
    // The requests to end, set once.
    bool requests[NSIG] = {};
    bool watching = false;
    // The request that came last, written by the arrival listener.
    std::atomic<int> lastRequest{0};
    std::chrono::milliseconds grace{0};
    // The requests counted when the program last decided to go on.
    unsigned long declined = 0;
    // Questions on screen, and the requests counted when the first came.
    int questions = 0;
    unsigned long requestsAtQuestion = 0;
    std::optional<Clock::time_point> signalDeadline;
    std::optional<Clock::time_point> scopeDeadline;
    std::string scopeWhat;
    int scopeStatus = 0;
};

SWatch* g_watch = nullptr;

void PostWake(int signal)
{
    if (signal > 0 && signal < NSIG && g_watch->requests[signal])
        g_watch->lastRequest.store(signal);
    sem_post(&g_watch->wake);
}

unsigned long CountRequests(const SWatch& watch)
{
    unsigned long count = 0;
    for (int signal = 1; signal < NSIG; ++signal)
        if (watch.requests[signal])
            count += CUiThreadSignals::Arrivals(signal);
    return count;
}

[[noreturn]] void End(const std::string& line, int status)
{
    const std::string text = "Quillmere: " + line + "\n";
    const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    (void)written;
    _exit(status);
}

// Waits for the semaphore until `until` (for ever without one).
void WaitForWake(SWatch& watch, const std::optional<Clock::time_point>& until)
{
    if (!until)
    {
        while (sem_wait(&watch.wake) != 0 && errno == EINTR)
        {
        }
        return;
    }
    // sem_timedwait takes the real-time clock: the steady remainder is added
    // to it now.
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*until - Clock::now());
    timespec at = {};
    clock_gettime(CLOCK_REALTIME, &at);
    const long long total = static_cast<long long>(at.tv_nsec) + std::max<long long>(left.count(), 0);
    at.tv_sec += static_cast<time_t>(total / 1000000000);
    at.tv_nsec = static_cast<long>(total % 1000000000);
    sem_timedwait(&watch.wake, &at);
}

// Sets or clears the signal's deadline from the requests counted so far and
// the questions on screen.
void NoteArrivals(SWatch& watch)
{
    if (!watch.watching)
        return;
    const unsigned long requests = CountRequests(watch);
    const bool pending = requests != watch.declined;
    const bool held = watch.questions > 0 && requests == watch.requestsAtQuestion;
    if (!pending || held)
        watch.signalDeadline.reset();
    else if (!watch.signalDeadline)
        watch.signalDeadline = Clock::now() + watch.grace;
}

void Watch(SWatch& watch)
{
    for (;;)
    {
        std::optional<Clock::time_point> until;
        {
            std::lock_guard<std::mutex> lock(watch.mutex);
            NoteArrivals(watch);
            const Clock::time_point now = Clock::now();
            if (watch.signalDeadline && now >= *watch.signalDeadline)
                End("the editor did not end within " + std::to_string(watch.grace.count()) +
                        " ms of a request to terminate, held by work that cannot be stopped (a plugin's call into "
                        "native code, a file system that does not answer); it ends now, and tabs not saved are lost",
                    128 + watch.lastRequest.load());
            if (watch.scopeDeadline && now >= *watch.scopeDeadline)
                End(watch.scopeWhat, watch.scopeStatus);
            until = watch.signalDeadline;
            if (watch.scopeDeadline && (!until || *watch.scopeDeadline < *until))
                until = watch.scopeDeadline;
        }
        WaitForWake(watch, until);
    }
}

// The watcher, started once.
SWatch& Watcher()
{
    static SWatch* watch = [] {
        auto* made = new SWatch;
        sem_init(&made->wake, 0, 0);
        g_watch = made;
        std::thread(Watch, std::ref(*made)).detach();
        return made;
    }();
    return *watch;
}

void ChangeQuestions(int by)
{
    SWatch& watch = Watcher();
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        if (watch.questions == 0)
            watch.requestsAtQuestion = CountRequests(watch);
        watch.questions += by;
    }
    sem_post(&watch.wake);
}
}

void CProcessDeadline::WatchSignals(const std::vector<int>& signals, std::chrono::milliseconds grace)
{
    SWatch& watch = Watcher();
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        for (const int signal : signals)
            if (signal > 0 && signal < NSIG)
                watch.requests[signal] = true;
        watch.watching = true;
        watch.grace = grace;
        watch.declined = CountRequests(watch);
        watch.signalDeadline.reset();
    }
    CUiThreadSignals::SetArrivalListener(PostWake);
    sem_post(&watch.wake);
}

void CProcessDeadline::SignalDeclined()
{
    if (!g_watch)
        return;
    std::lock_guard<std::mutex> lock(g_watch->mutex);
    g_watch->declined = CountRequests(*g_watch);
    g_watch->signalDeadline.reset();
}

unsigned long CProcessDeadline::Requests()
{
    return g_watch ? CountRequests(*g_watch) : 0;
}

bool CProcessDeadline::RequestPending()
{
    if (!g_watch)
        return false;
    std::lock_guard<std::mutex> lock(g_watch->mutex);
    return g_watch->watching && CountRequests(*g_watch) != g_watch->declined;
}

void CProcessDeadline::Progress()
{
    if (!g_watch)
        return;
    std::lock_guard<std::mutex> lock(g_watch->mutex);
    if (g_watch->signalDeadline)
        g_watch->signalDeadline = Clock::now() + g_watch->grace;
}

CProcessDeadline::Question::Question()
{
    ChangeQuestions(1);
}

CProcessDeadline::Question::~Question()
{
    ChangeQuestions(-1);
}

CProcessDeadline::Scope::Scope(std::chrono::milliseconds bound, std::string what, int status)
    : m_armed(bound.count() > 0)
{
    if (!m_armed)
        return;
    SWatch& watch = Watcher();
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        watch.scopeDeadline = Clock::now() + bound;
        watch.scopeWhat = std::move(what);
        watch.scopeStatus = status;
    }
    sem_post(&watch.wake);
}

CProcessDeadline::Scope::~Scope()
{
    if (!m_armed)
        return;
    std::lock_guard<std::mutex> lock(g_watch->mutex);
    g_watch->scopeDeadline.reset();
}
