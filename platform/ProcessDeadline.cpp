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

#include "platform/ImmediateEnd.h"
#include "platform/ProcessorWait.h"
#include "platform/UiThreadSignals.h"

namespace
{
using Clock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

// A deadline counts the time the thread it guards had since it was set: the
// time that passed less what the thread waited for a processor meanwhile
// (platform/ProcessorWait.h). A step that is only slow, starved by a
// machine loaded past its processors, is charged what it ran; a thread
// held in a kernel wait, or looping in a plugin's native call, is charged
// all of it, and ends within its bound as on an idle machine (a loop on a
// busy machine once it has had the bound's worth of processor). Where the
// kernel does not tell the wait, all the time that passed is charged.
struct SDeadline
{
    pid_t thread = 0;
    std::chrono::milliseconds bound{0};
    Clock::time_point from;
    std::optional<nanoseconds> waitedFrom;
};

// What the watcher keeps; made once and never freed, since the watcher runs
// until the process ends, static destructors included.
struct SWatch
{
    // Posted on each arrival of the signal (in a signal handler where the
    // signal is not watched: the one thing it may do there) and by every
    // change below.
    sem_t wake;
    std::mutex mutex;
    // The signals that ask to end, set once.
    bool endSignals[NSIG] = {};
    bool watching = false;
    // The signal of the request that came last, written by the arrival
    // listener.
    std::atomic<int> lastSignal{0};
    std::chrono::milliseconds grace{0};
    // The arrivals counted when the program last decided to go on.
    unsigned long arrivalsAtDecline = 0;
    // Arrivals within kTogether of the first of them are one request (a
    // logout sends TERM and HUP at once): the requests so far, the arrivals
    // already counted into them and when the last of them began.
    unsigned long requestsMade = 0;
    unsigned long arrivalsNoted = 0;
    std::optional<Clock::time_point> requestBegan;
    unsigned long requestsAtDecline = 0;
    // Questions on screen, and the requests counted when the first came.
    int questions = 0;
    unsigned long requestsAtQuestion = 0;
    // A request came while a question of the close waited, another one
    // pending already: the user insists.
    bool insisted = false;
    // What the UI thread is held by, as the program names its own work.
    std::string work;
    // The UI thread, whose time a request's grace counts: the one that
    // watches the signals.
    pid_t uiThread = 0;
    std::optional<SDeadline> signalDeadline;
    std::optional<SDeadline> scopeDeadline;
    std::string scopeWhat;
    int scopeStatus = 0;
    // A test's clock, which moves only when the test moves it, with the
    // wait for a processor it says the guarded thread had meanwhile, and the
    // watcher's looks at the time, counted for the test to wait on.
    bool testClock = false;
    Clock::time_point testNow;
    nanoseconds testWaited{0};
    unsigned long looks = 0;
    std::condition_variable looked;
};

// Under the mutex.
Clock::time_point Now(const SWatch& watch)
{
    return watch.testClock ? watch.testNow : Clock::now();
}

// Under the mutex.
std::optional<nanoseconds> WaitedForProcessor(const SWatch& watch, pid_t thread)
{
    if (watch.testClock)
        return watch.testWaited;
    return CProcessorWait::Of(thread);
}

// Under the mutex: a deadline `bound` of the thread's time from now.
SDeadline StartDeadline(const SWatch& watch, pid_t thread, std::chrono::milliseconds bound)
{
    SDeadline deadline;
    deadline.thread = thread;
    deadline.bound = bound;
    deadline.from = Now(watch);
    deadline.waitedFrom = WaitedForProcessor(watch, thread);
    return deadline;
}

// Under the mutex: the part of the deadline's bound not yet charged; zero
// or less once it has passed. The thread's time moves at most as fast as
// the clock, so the deadline passes no sooner than that far on.
nanoseconds Left(const SWatch& watch, const SDeadline& deadline, Clock::time_point now)
{
    const nanoseconds passed = std::chrono::duration_cast<nanoseconds>(now - deadline.from);
    nanoseconds waited{0};
    if (deadline.waitedFrom)
        if (const std::optional<nanoseconds> since = WaitedForProcessor(watch, deadline.thread))
            // A wait is counted as it ends, the part before the deadline was
            // set included: never more than the time that passed.
            waited = std::min(passed, std::max(nanoseconds(0), *since - *deadline.waitedFrom));
    return deadline.bound - (passed - waited);
}

SWatch* g_watch = nullptr;

void PostWake(int signal)
{
    if (signal > 0 && signal < NSIG && g_watch->endSignals[signal])
        g_watch->lastSignal.store(signal);
    sem_post(&g_watch->wake);
}

unsigned long CountArrivals(const SWatch& watch)
{
    unsigned long count = 0;
    for (int signal = 1; signal < NSIG; ++signal)
        if (watch.endSignals[signal])
            count += CUiThreadSignals::Arrivals(signal);
    return count;
}

[[noreturn]] void End(const std::string& line, int status)
{
    const std::string text = "Quillmere: " + line + "\n";
    const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    (void)written;
    CImmediateEnd::Exit(status);
}

// Waits for the semaphore until `until` (for ever without one; a test's
// clock moves only with a post).
void WaitForWake(SWatch& watch, const std::optional<Clock::time_point>& until, bool testClock)
{
    if (!until || testClock)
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

// Signals that come within kTogether of the first of a request are that
// request: a logout's TERM and HUP, or a key held down a moment. One after it
// is the user asking again, as a second Ctrl+C does.
constexpr std::chrono::milliseconds kTogether = CProcessDeadline::kTogether;

// Counts the arrivals not yet counted into requests, under the mutex. What
// the watcher notes at one look came together; the test's clock dates them
// as it dates the deadlines.
void GroupArrivals(SWatch& watch)
{
    const unsigned long arrivals = CountArrivals(watch);
    if (arrivals == watch.arrivalsNoted)
        return;
    watch.arrivalsNoted = arrivals;
    const Clock::time_point now = Now(watch);
    if (watch.requestBegan && now - *watch.requestBegan <= kTogether)
        return;
    ++watch.requestsMade;
    watch.requestBegan = now;
}

// Sets or clears the signal's deadline from the requests counted so far and
// the questions on screen. A question holds the one request its close
// answers, whether it came before the question or while it waited (the
// user's own close asking when a logout comes); one more while it waits is
// the user insisting. Signals that came together (a burst of TERM, HUP and
// INT) are one request whatever is on screen: the question is still asked.
void NoteArrivals(SWatch& watch)
{
    if (!watch.watching)
        return;
    GroupArrivals(watch);
    const unsigned long pending = CountArrivals(watch) - watch.arrivalsAtDecline;
    const bool asking = watch.questions > 0;
    watch.insisted =
        asking && watch.requestsMade > watch.requestsAtQuestion && watch.requestsMade - watch.requestsAtDecline >= 2;
    if (pending == 0 || asking)
        watch.signalDeadline.reset();
    else if (!watch.signalDeadline)
        watch.signalDeadline = StartDeadline(watch, watch.uiThread, watch.grace);
}

void Watch(SWatch& watch)
{
    for (;;)
    {
        std::optional<Clock::time_point> until;
        bool testClock = false;
        {
            std::lock_guard<std::mutex> lock(watch.mutex);
            NoteArrivals(watch);
            if (watch.insisted)
                End("a second request to end came while a question of the close waited; the editor ends now, and "
                    "tabs not saved are lost",
                    128 + watch.lastSignal.load());
            const Clock::time_point now = Now(watch);
            const nanoseconds signalLeft =
                watch.signalDeadline ? Left(watch, *watch.signalDeadline, now) : nanoseconds(0);
            const nanoseconds scopeLeft = watch.scopeDeadline ? Left(watch, *watch.scopeDeadline, now) : nanoseconds(0);
            if (watch.signalDeadline && signalLeft <= nanoseconds(0))
                End("the editor did not end within " + std::to_string(watch.grace.count()) +
                        " ms of a request to terminate, held " +
                        (watch.work.empty() ? std::string("by work that cannot be stopped (a plugin's call into "
                                                          "native code, a file system that does not answer)")
                                            : watch.work) +
                        "; it ends now, and tabs not saved are lost",
                    128 + watch.lastSignal.load());
            if (watch.scopeDeadline && scopeLeft <= nanoseconds(0))
                End(watch.scopeWhat, watch.scopeStatus);
            // The first moment one of them may pass; there the watcher looks
            // again at what the threads had.
            if (watch.signalDeadline)
                until = now + signalLeft;
            if (watch.scopeDeadline && (!until || now + scopeLeft < *until))
                until = now + scopeLeft;
            testClock = watch.testClock;
            ++watch.looks;
        }
        watch.looked.notify_all();
        WaitForWake(watch, until, testClock);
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
        {
            if (watch.watching)
                GroupArrivals(watch);
            watch.requestsAtQuestion = watch.requestsMade;
        }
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
                watch.endSignals[signal] = true;
        watch.watching = true;
        watch.grace = grace;
        watch.uiThread = CProcessorWait::CallingThread();
        watch.arrivalsAtDecline = CountArrivals(watch);
        watch.arrivalsNoted = watch.arrivalsAtDecline;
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
    // What comes after the user's answer is a request of its own, however
    // soon.
    GroupArrivals(*g_watch);
    g_watch->arrivalsAtDecline = CountArrivals(*g_watch);
    g_watch->requestsAtDecline = g_watch->requestsMade;
    g_watch->requestBegan.reset();
    g_watch->signalDeadline.reset();
}

unsigned long CProcessDeadline::Arrivals()
{
    return g_watch ? CountArrivals(*g_watch) : 0;
}

bool CProcessDeadline::RequestPending()
{
    if (!g_watch)
        return false;
    std::lock_guard<std::mutex> lock(g_watch->mutex);
    return g_watch->watching && CountArrivals(*g_watch) != g_watch->arrivalsAtDecline;
}

void CProcessDeadline::Progress()
{
    if (!g_watch)
        return;
    std::lock_guard<std::mutex> lock(g_watch->mutex);
    if (g_watch->signalDeadline)
        g_watch->signalDeadline = StartDeadline(*g_watch, g_watch->uiThread, g_watch->grace);
}

void CProcessDeadline::WorkRuns(std::string held)
{
    if (!g_watch)
        return;
    std::lock_guard<std::mutex> lock(g_watch->mutex);
    g_watch->work = std::move(held);
}

void CProcessDeadline::UseTestClock()
{
    SWatch& watch = Watcher();
    std::lock_guard<std::mutex> lock(watch.mutex);
    if (!watch.testClock)
        watch.testNow = Clock::now();
    watch.testClock = true;
}

void CProcessDeadline::AdvanceTestClock(std::chrono::milliseconds by, std::chrono::milliseconds waiting)
{
    SWatch& watch = Watcher();
    std::unique_lock<std::mutex> lock(watch.mutex);
    watch.testNow += by;
    watch.testWaited += std::min(by, waiting);
    // The look that counts began after the move: any later one did.
    const unsigned long seen = watch.looks;
    sem_post(&watch.wake);
    watch.looked.wait(lock, [&] { return watch.looks > seen; });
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
        watch.scopeDeadline = StartDeadline(watch, CProcessorWait::CallingThread(), bound);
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
