#include "platform/ProcessDeadline.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

#include "platform/ImmediateEnd.h"
#include "platform/StuckStep.h"
#include "platform/ThreadTime.h"
#include "platform/UiThreadSignals.h"

namespace
{
using Clock = std::chrono::steady_clock;
using std::chrono::nanoseconds;

// A deadline is the one rule of platform/StuckStep.h for the step its
// thread is in: it passes once the thread has run its bound on a processor
// since it was set, or once the long bound of time that passed has gone by.
// What the thread waited for meanwhile (a processor, the display server, a
// busy disk) is not charged. Its line says where the step's time went.
struct SDeadline
{
    CThreadTime::SThread thread;
    std::chrono::milliseconds bound{0};
    Clock::time_point from;
    std::optional<nanoseconds> ranFrom;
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
    CThreadTime::SThread uiThread;
    std::optional<SDeadline> signalDeadline;
    std::optional<SDeadline> scopeDeadline;
    std::string scopeWhat;
    std::string scopeThen;
    int scopeStatus = 0;
    // A test's clock, which moves only when the test moves it, with what it
    // says the guarded thread ran and waited for a processor meanwhile, and
    // the watcher's looks at the time, counted for the test to wait on.
    bool testClock = false;
    Clock::time_point testNow;
    nanoseconds testRan{0};
    nanoseconds testWaited{0};
    unsigned long looks = 0;
    std::condition_variable looked;
};

// Under the mutex.
Clock::time_point Now(const SWatch& watch)
{
    return watch.testClock ? watch.testNow : Clock::now();
}

// Under the mutex: the thread's time on a processor so far.
std::optional<nanoseconds> Ran(const SWatch& watch, const CThreadTime::SThread& thread)
{
    if (watch.testClock)
        return watch.testRan;
    return CThreadTime::Ran(thread);
}

// Under the mutex: its wait for a processor so far.
std::optional<nanoseconds> WaitedForProcessor(const SWatch& watch, const CThreadTime::SThread& thread)
{
    if (watch.testClock)
        return watch.testWaited;
    return CThreadTime::WaitedForProcessor(thread.id);
}

// Under the mutex: a deadline `bound` of the thread's time from now.
SDeadline StartDeadline(const SWatch& watch, const CThreadTime::SThread& thread, std::chrono::milliseconds bound)
{
    SDeadline deadline;
    deadline.thread = thread;
    deadline.bound = bound;
    deadline.from = Now(watch);
    deadline.ranFrom = Ran(watch, thread);
    deadline.waitedFrom = WaitedForProcessor(watch, thread);
    return deadline;
}

// The part of a reading since the deadline was set, where both are told.
std::optional<nanoseconds> Since(const std::optional<nanoseconds>& from, const std::optional<nanoseconds>& now)
{
    if (!from || !now)
        return std::nullopt;
    return std::max(nanoseconds(0), *now - *from);
}

// Under the mutex: what the deadline's thread had since it was set.
CStuckStep::SHad Had(const SWatch& watch, const SDeadline& deadline, Clock::time_point now)
{
    CStuckStep::SHad had;
    had.passed = std::chrono::duration_cast<nanoseconds>(now - deadline.from);
    had.ran = Since(deadline.ranFrom, Ran(watch, deadline.thread));
    return had;
}

std::string Seconds(nanoseconds time)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", std::chrono::duration<double>(time).count());
    return text;
}

// Under the mutex: where the time of the step under way went, for the line
// of a deadline that passed, so that a user's report of it tells a stuck
// step from a starved or a waiting one.
std::string Account(const SWatch& watch, const SDeadline& deadline, Clock::time_point now,
                    CStuckStep::EReached reached)
{
    const CStuckStep::SHad had = Had(watch, deadline, now);
    const std::optional<nanoseconds> waited = Since(deadline.waitedFrom, WaitedForProcessor(watch, deadline.thread));
    const std::string waitedText = waited ? "waited " + Seconds(*waited) + " for a processor" : std::string();
    std::string account;
    if (reached == CStuckStep::EReached::RunBound && !had.ran)
        account = "the step under way did not come back in " + Seconds(had.passed) +
                  " (the system does not tell its time on a processor)";
    else if (reached == CStuckStep::EReached::RunBound)
    {
        account = "the step under way ran " + std::to_string(deadline.bound.count()) +
                  " ms on a processor without coming back, in " + Seconds(had.passed) + " that passed";
        if (waited)
            account += ", of which the thread " + waitedText;
    }
    else
    {
        account = "the step under way had not come back after " + Seconds(had.passed) + ", in which the thread ran " +
                  (had.ran ? Seconds(*had.ran) : std::string("an untold time"));
        if (waited)
            account += " and " + waitedText;
    }
    return account + "; it was at the end " + CThreadTime::Doing(deadline.thread.id);
}

// The bound a passed deadline reached, in the line's words.
std::string Within(const SDeadline& deadline, CStuckStep::EReached reached)
{
    if (reached == CStuckStep::EReached::LongBound)
    {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(CStuckStep::LongBoundFor(deadline.bound));
        return std::to_string(seconds.count()) + " s";
    }
    return std::to_string(deadline.bound.count()) + " ms";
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

// Under the mutex: ends the process when the deadline has passed; else
// the least time before it may.
// Its line: "<what> within <bound><held>: <account>; <then>".
nanoseconds EndPastDeadline(const SWatch& watch, const SDeadline& deadline, Clock::time_point now,
                            const std::string& what, const std::string& held, const std::string& then, int status)
{
    const CStuckStep::SHad had = Had(watch, deadline, now);
    const CStuckStep::EReached reached = CStuckStep::Reached(deadline.bound, had);
    if (reached != CStuckStep::EReached::Nothing)
        End(what + " within " + Within(deadline, reached) + held + ": " + Account(watch, deadline, now, reached) + "; " +
                then,
            status);
    return CStuckStep::AtLeastLeft(deadline.bound, had);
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
            const auto lookAgainWithin = [&until, now](nanoseconds left) {
                if (!until || now + left < *until)
                    until = now + left;
            };
            if (watch.signalDeadline)
                lookAgainWithin(EndPastDeadline(
                    watch, *watch.signalDeadline, now, "the editor did not end",
                    " of a request to terminate, held " +
                        (watch.work.empty() ? std::string("by work that cannot be stopped (a plugin's call into "
                                                          "native code, a file system that does not answer)")
                                            : watch.work),
                    "it ends now, and tabs not saved are lost", 128 + watch.lastSignal.load()));
            if (watch.scopeDeadline)
                lookAgainWithin(EndPastDeadline(watch, *watch.scopeDeadline, now, watch.scopeWhat, "",
                                                watch.scopeThen, watch.scopeStatus));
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
        watch.uiThread = CThreadTime::Calling();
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

void CProcessDeadline::AdvanceTestClock(std::chrono::milliseconds by)
{
    AdvanceTestClock(by, by);
}

void CProcessDeadline::AdvanceTestClock(std::chrono::milliseconds by, std::chrono::milliseconds ran,
                                        std::chrono::milliseconds waitedForProcessor)
{
    SWatch& watch = Watcher();
    std::unique_lock<std::mutex> lock(watch.mutex);
    watch.testNow += by;
    ran = std::min(by, ran);
    watch.testRan += ran;
    watch.testWaited += std::min(by - ran, waitedForProcessor);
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

CProcessDeadline::Scope::Scope(std::chrono::milliseconds bound, std::string what, std::string then, int status)
    : m_armed(bound.count() > 0)
{
    if (!m_armed)
        return;
    SWatch& watch = Watcher();
    {
        std::lock_guard<std::mutex> lock(watch.mutex);
        watch.scopeDeadline = StartDeadline(watch, CThreadTime::Calling(), bound);
        watch.scopeWhat = std::move(what);
        watch.scopeThen = std::move(then);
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
