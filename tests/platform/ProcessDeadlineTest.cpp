// A request to terminate ends the process within its grace whatever the
// thread that would handle it is doing: the watcher that takes the signal
// sets the deadline. Each case runs in a process of its own, started afresh,
// with the deadlines measured by the test's clock: what happens a moment
// before a deadline and at it is shown without waiting for either. The
// grace counts the UI thread's time on a processor, what it waits for only
// at the long bound: a few cases show that on the real clock, with a thread
// really looping, one really waiting and one really starved.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <thread>
#include <unistd.h>

#include "platform/LoadStop.h"
#include "platform/ProcessDeadline.h"
#include "platform/StuckStep.h"
#include "platform/ThreadTime.h"
#include "platform/UiThreadSignals.h"
#include "platform/WorkProgress.h"
#include "support/TestSupport.h"

namespace
{
using std::chrono::milliseconds;

void Ignore(int) {}

const auto kGrace = milliseconds(1000);
const auto kMoment = milliseconds(1);

// As the program starts: the signals blocked before any thread, a handler
// the event loop would run (it never does here), and a deadline `grace`
// away on the test's clock (or the real one), the calling thread the UI
// thread.
void WatchTerminations(milliseconds grace, std::initializer_list<int> signals = {SIGUSR2}, bool testClock = true)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CUiThreadSignals::WatchFromStart(std::vector<int>(signals));
    struct sigaction action = {};
    action.sa_handler = Ignore;
    for (const int signal : signals)
        sigaction(signal, &action, nullptr);
    if (testClock)
        CProcessDeadline::UseTestClock();
    CProcessDeadline::WatchSignals(std::vector<int>(signals), grace);
}

// What a thread held in a kernel wait looks like from here: it never runs a
// handler and never comes back. A process the deadline failed to end says
// so and ends once the test's own bound has passed.
[[noreturn]] void NeverComeBack()
{
    std::this_thread::sleep_for(qmtest::kHangBound);
    std::fputs("the process was never ended\n", stderr);
    _exit(99);
}

// Sends the signal and returns once the watcher has taken it up (on the
// test's clock, once it has set the deadline).
void Request(int signal = SIGUSR2, bool testClock = true)
{
    const unsigned long before = CProcessDeadline::Arrivals();
    kill(getpid(), signal);
    const auto bound = std::chrono::steady_clock::now() + qmtest::kHangBound;
    while (CProcessDeadline::Arrivals() == before)
    {
        if (std::chrono::steady_clock::now() > bound)
            NeverComeBack();
        std::this_thread::yield();
    }
    if (testClock)
        CProcessDeadline::AdvanceTestClock(milliseconds(0));
}

// Says that the process is still there, with the clock `by` further on.
void StillThereAfter(milliseconds by, const char* line)
{
    CProcessDeadline::AdvanceTestClock(by);
    std::fputs(line, stderr);
}

const char kSecondRequest[] = "a second request to end came while a question of the close waited; the editor ends "
                              "now, and tabs not saved are lost";
}

TEST(ProcessDeadline, ARequestEndsAProcessWhoseUiThreadNeverComesBack)
{
    EXPECT_EXIT(
        {
            WatchTerminations(kGrace);
            Request();
            StillThereAfter(kGrace - kMoment, "a moment before\n");
            CProcessDeadline::AdvanceTestClock(kMoment);
            NeverComeBack();
        },
        testing::ExitedWithCode(128 + SIGUSR2), "a moment before\nQuillmere: the editor did not end within 1000 ms "
                                                "of a request to terminate, held by work that cannot be stopped");
}

// A deadline charges what its thread ran on a processor; what it waited for
// is charged only by the long bound of time that passed. A slow step on a
// machine loaded far past its processors (here run a millisecond in each
// half grace) is never taken for a stuck one; nor is a step held for
// several graces waiting on the display server or a busy disk, which ends
// only at the long bound, with a line that says where the time went. A
// loop ends once it has run a grace, on a busy machine (a fifth of the
// time on a processor) as on an idle one. The scopes' deadlines (the
// interpreter's close at exit) count the same way, on the thread that set
// them.
TEST(ProcessDeadline, ADeadlineChargesWhatItsThreadRanAndAWaitOnlyAtTheLongBound)
{
    enum class EStep
    {
        Starved,
        Waiting,
        LoopOnABusyMachine
    };
    const struct
    {
        const char* name;
        EStep step;
        bool scope;
    } cases[] = {
        {"a request's grace, a starved step", EStep::Starved, false},
        {"a request's grace, a step waiting for the display or the disk", EStep::Waiting, false},
        {"a request's grace, a loop on a busy machine", EStep::LoopOnABusyMachine, false},
        {"a scope's bound, a starved step", EStep::Starved, true},
        {"a scope's bound, a step waiting for the display or the disk", EStep::Waiting, true},
        {"a scope's bound, a loop on a busy machine", EStep::LoopOnABusyMachine, true},
    };
    const milliseconds longBound = CStuckStep::kLongBound;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto run = [&c, longBound] {
            const auto half = kGrace / 2;
            switch (c.step)
            {
            case EStep::Starved:
                for (int step = 0; step < 100; ++step)
                    CProcessDeadline::AdvanceTestClock(half, kMoment, half - kMoment);
                std::fputs("after 50 graces, 100 ms run\n", stderr);
                _exit(0);
            case EStep::Waiting:
                CProcessDeadline::AdvanceTestClock(3 * kGrace, milliseconds(0));
                std::fputs("three graces on\n", stderr);
                CProcessDeadline::AdvanceTestClock(longBound - 3 * kGrace - kMoment, milliseconds(0));
                std::fputs("a moment before the long bound\n", stderr);
                CProcessDeadline::AdvanceTestClock(kMoment, milliseconds(0));
                NeverComeBack();
            case EStep::LoopOnABusyMachine:
                // A fifth of the time on a processor: 900 ms run, then 99.
                for (int step = 0; step < 9; ++step)
                    CProcessDeadline::AdvanceTestClock(half, half / 5, half * 4 / 5);
                CProcessDeadline::AdvanceTestClock(half, kGrace / 10 - kMoment, half - kGrace / 10 + kMoment);
                std::fputs("run a moment less than a grace\n", stderr);
                CProcessDeadline::AdvanceTestClock(kMoment * 5, kMoment, kMoment * 4);
                NeverComeBack();
            }
        };
        const int status = c.scope ? 7 : 128 + SIGUSR2;
        const std::string what =
            c.scope ? "Quillmere: the close did not finish" : "Quillmere: the editor did not end";
        const std::string held = c.scope ? "" : " of a request to terminate, held by work that cannot be stopped.*";
        std::string expected = "after 50 graces, 100 ms run\n";
        if (c.step == EStep::Waiting)
            expected = "three graces on\na moment before the long bound\n" + what + " within 60 s" + held +
                       ": the step under way had not come back after 60.0 s, in which the thread ran 0.0 s and "
                       "waited 0.0 s for a processor; it was at the end ";
        if (c.step == EStep::LoopOnABusyMachine)
            expected = "run a moment less than a grace\n" + what + " within 1000 ms" + held +
                       ": the step under way ran 1000 ms on a processor without coming back, in 5.0 s that passed, "
                       "of which the thread waited 4.0 s for a processor; it was at the end";
        EXPECT_EXIT(
            {
                WatchTerminations(kGrace);
                if (c.scope)
                {
                    const CProcessDeadline::Scope closing(kGrace, "the close did not finish", "the rest is skipped",
                                                          7);
                    run();
                }
                Request();
                run();
            },
            testing::ExitedWithCode(c.step == EStep::Starved ? 0 : status), expected);
    }
}

// The same on the real clock, with the UI thread really held: looping in
// code of its own, it is ended within the grace of its time; held in a
// kernel wait for three graces, or starved beside busy threads on one
// processor while the machine's clock runs three graces, it is not, and
// the step ends of itself.
TEST(ProcessDeadline, OnTheRealClockALoopingUiThreadEndsAndAWaitingOrStarvedOneGoesOn)
{
    const milliseconds grace(300);
    const std::string line = "Quillmere: the editor did not end within 300 ms of a request to terminate, held by "
                             "work that cannot be stopped";
    EXPECT_EXIT(
        {
            WatchTerminations(grace, {SIGUSR2}, false);
            Request(SIGUSR2, false);
            const auto bound = std::chrono::steady_clock::now() + qmtest::kHangBound;
            for (volatile unsigned long spins = 0; std::chrono::steady_clock::now() < bound; ++spins)
            {
            }
            NeverComeBack();
        },
        testing::ExitedWithCode(128 + SIGUSR2), line);
    EXPECT_EXIT(
        {
            WatchTerminations(grace, {SIGUSR2}, false);
            int never[2];
            if (pipe(never) != 0)
                _exit(98);
            Request(SIGUSR2, false);
            pollfd wait = {};
            wait.fd = never[0];
            wait.events = POLLIN;
            if (poll(&wait, 1, static_cast<int>(3 * grace.count())) != 0)
                _exit(97);
            std::fputs("the wait ended of itself three graces later\n", stderr);
            _exit(0);
        },
        testing::ExitedWithCode(0), "the wait ended of itself three graces later\n");
    if (!CThreadTime::WaitedForProcessor(CThreadTime::Calling().id))
        GTEST_SKIP() << "the kernel does not tell a thread's wait for a processor";
    EXPECT_EXIT(
        {
            WatchTerminations(grace, {SIGUSR2}, false);
            // The UI thread and seven that never rest, on one processor: it
            // runs an eighth of the time at most.
            cpu_set_t allowed;
            CPU_ZERO(&allowed);
            if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
                _exit(98);
            int processor = 0;
            while (!CPU_ISSET(processor, &allowed))
                ++processor;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(processor, &one);
            if (sched_setaffinity(0, sizeof one, &one) != 0)
                _exit(98);
            static std::atomic<bool> busy{true};
            for (int thread = 0; thread < 7; ++thread)
                std::thread([] {
                    while (busy.load(std::memory_order_relaxed))
                    {
                    }
                }).detach();
            const pid_t self = CThreadTime::Calling().id;
            const auto waited = [self] {
                return CThreadTime::WaitedForProcessor(self).value_or(std::chrono::nanoseconds(0));
            };
            const auto waitedBefore = waited();
            const auto began = std::chrono::steady_clock::now();
            Request(SIGUSR2, false);
            while (waited() - waitedBefore < 3 * grace)
            {
                if (std::chrono::steady_clock::now() - began > qmtest::kHangBound)
                    _exit(97);
                for (volatile int spins = 0; spins < 10000; ++spins)
                {
                }
            }
            std::fputs("the step ended of itself three graces later\n", stderr);
            _exit(0);
        },
        testing::ExitedWithCode(0), "the step ended of itself three graces later\n");
}

// The user may take any time to answer the close's question; once it is
// answered, the whole grace is left.
TEST(ProcessDeadline, AQuestionOfTheCloseHoldsTheDeadlineAndItsAnswerStartsItAgain)
{
    EXPECT_EXIT(
        {
            WatchTerminations(kGrace);
            Request();
            StillThereAfter(kGrace / 2, "asking\n");
            {
                const CProcessDeadline::Question asking;
                StillThereAfter(100 * kGrace, "answered\n");
            }
            CProcessDeadline::AdvanceTestClock(milliseconds(0));
            StillThereAfter(kGrace - kMoment, "a moment before\n");
            CProcessDeadline::AdvanceTestClock(kMoment);
            NeverComeBack();
        },
        testing::ExitedWithCode(128 + SIGUSR2), "asking\nanswered\na moment before\n.*did not end within 1000 ms");
}

// A close slower than the grace but going on (a busy machine at logout)
// ends itself: each step that ends gives the next the whole grace, and the
// step after the last that ends (here none) has the grace left.
TEST(ProcessDeadline, EachStepOfTheCloseStartsTheGraceAgain)
{
    EXPECT_EXIT(
        {
            WatchTerminations(kGrace);
            Request();
            for (int step = 0; step < 6; ++step)
            {
                CProcessDeadline::AdvanceTestClock(kGrace - kMoment);
                CProcessDeadline::Progress();
            }
            StillThereAfter(kGrace - kMoment, "closed\n");
            CProcessDeadline::AdvanceTestClock(kMoment);
            NeverComeBack();
        },
        testing::ExitedWithCode(128 + SIGUSR2), "closed\n.*did not end within 1000 ms");
}

// A question holds the one request its close answers: one that came before
// it, requests that came together before it (a burst), or one that came
// while it waited (the user's own close asking when a logout comes). A
// further request while it waits is the user insisting: the process ends at
// once, the clock never moved, with the status of that request and a line
// that says so.
TEST(ProcessDeadline, ASecondRequestWhileAQuestionWaitsEndsTheProcessAtOnce)
{
    const struct
    {
        const char* name;
        int before;  // requests before the question
        int during;  // requests while it waits, before the one that insists
    } cases[] = {
        {"the question of a request", 1, 0},
        {"the question of a burst of requests", 3, 0},
        {"a question asked before the request", 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                WatchTerminations(kGrace, {SIGUSR1, SIGUSR2});
                for (int i = 0; i < c.before; ++i)
                    Request(SIGUSR2);
                const CProcessDeadline::Question asking;
                for (int i = 0; i < c.during; ++i)
                    Request(SIGUSR2);
                StillThereAfter(100 * kGrace, "held\n");
                kill(getpid(), SIGUSR1);
                NeverComeBack();
            },
            testing::ExitedWithCode(128 + SIGUSR1), std::string("held\nQuillmere: ") + kSecondRequest);
    }
}

// Signals that come within half a second of the first of a request are that
// request, whether a question is up or not: a logout's TERM and HUP while the
// user's own close asks, or a HUP just after the TERM whose question opened
// at once, are held; a signal past that moment is the user asking again.
TEST(ProcessDeadline, SignalsWithinAMomentOfTheFirstAreOneRequest)
{
    const struct
    {
        const char* name;
        bool requestFirst;          // a request before the question opens
        milliseconds gap;           // from the last request to the next
        int count;                  // signals sent while the question waits
        bool insists;
    } cases[] = {
        {"a logout's signals under the user's own question", false, milliseconds(0), 2, false},
        {"three signals under the user's own question, the last at the moment's end", false, milliseconds(250), 3,
         false},
        {"a signal just after the one whose question opened", true, milliseconds(500), 1, false},
        {"a signal past the moment of the one whose question opened", true, milliseconds(501), 1, true},
        {"a second Ctrl+C under the user's own question", false, milliseconds(600), 2, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                WatchTerminations(kGrace, {SIGUSR1, SIGUSR2});
                if (c.requestFirst)
                    Request(SIGUSR2);
                const CProcessDeadline::Question asking;
                for (int i = 0; i < c.count; ++i)
                {
                    if (c.requestFirst || i > 0)
                        CProcessDeadline::AdvanceTestClock(c.gap);
                    Request(i % 2 == 0 ? SIGUSR1 : SIGUSR2);
                }
                StillThereAfter(100 * kGrace, "held\n");
                _exit(0);
            },
            testing::ExitedWithCode(c.insists ? 128 + (c.count % 2 == 1 ? SIGUSR1 : SIGUSR2) : 0),
            c.insists ? std::string("Quillmere: ") + kSecondRequest : std::string("held\n"));
    }
}

// Out of a question, a second request changes nothing: the grace of the
// first runs on, and the process ends with the status of the one that came
// last, saying that it did not end in time.
TEST(ProcessDeadline, EachRequestSignalCountsAndTheLastGivesTheStatus)
{
    EXPECT_EXIT(
        {
            WatchTerminations(kGrace, {SIGUSR1, SIGUSR2});
            Request(SIGUSR2);
            CProcessDeadline::AdvanceTestClock(kGrace / 2);
            Request(SIGUSR1);
            StillThereAfter(kGrace / 2 - kMoment, "a moment before\n");
            CProcessDeadline::AdvanceTestClock(kMoment);
            NeverComeBack();
        },
        testing::ExitedWithCode(128 + SIGUSR1), "a moment before\n.*did not end within 1000 ms");
}

// The program's own load is no work to wait for: once a request waits, each
// step it tells is answered "stop". A save is not stopped half-written, nor a
// reload putting its text in, and each of their steps gives the close the
// whole grace again. Should a load
// hold the UI thread past the deadline all the same (one piece that does not
// come back), the line names it rather than work that cannot be stopped.
TEST(ProcessDeadline, ALoadIsAskedToStopAtARequestAndTheLineNamesOneThatHeldOn)
{
    EXPECT_EXIT(
        {
            WatchTerminations(kGrace);
            SWorkStep load;
            load.path = "/files/big.c";
            load.total = 100;
            SWorkStep save = load;
            save.work = SWorkStep::EWork::Saving;
            save.path = "/files/kept.c";
            std::fputs(CWorkProgress::Tell(load) ? "stopped before\n" : "loading\n", stderr);
            Request();
            load.done = 10;
            std::fputs(CWorkProgress::Tell(load) ? "load stopped\n" : "load goes on\n", stderr);
            for (std::uint64_t done = 0; done <= save.total; done += 50)
            {
                CProcessDeadline::AdvanceTestClock(kGrace - kMoment);
                save.done = done;
                if (CWorkProgress::Tell(save))
                    std::fputs("save stopped\n", stderr);
            }
            StillThereAfter(kGrace - kMoment, "saved\n");
            // A reload putting its text in is not stopped either.
            SWorkStep fill = load;
            fill.path = "/files/reloaded.c";
            fill.stoppable = false;
            for (std::uint64_t done = 50; done < fill.total; done += 25)
            {
                fill.done = done;
                if (CWorkProgress::Tell(fill))
                    std::fputs("fill stopped\n", stderr);
                CProcessDeadline::AdvanceTestClock(kGrace - kMoment);
            }
            fill.done = fill.total;
            CWorkProgress::Tell(fill);
            StillThereAfter(kGrace - kMoment, "filled\n");
            load.done = 20;
            CWorkProgress::Tell(load);
            CProcessDeadline::AdvanceTestClock(kMoment);
            NeverComeBack();
        },
        testing::ExitedWithCode(128 + SIGUSR2),
        "loading\nload stopped\nsaved\nfilled\nQuillmere: the editor did not end within 1000 ms of a request to "
        "terminate, "
        "held while it loaded /files/big.c, which stops at a request between its pieces: the step under way ran "
        "1000 ms on a processor without coming back");
}

// The user closing the loading tab stops the load under way, as a request
// does; the wish ends with that load, and the next one runs on. Each load
// hears its own answer.
TEST(WorkProgress, AClosedTabStopsTheLoadUnderWayAndNoOther)
{
    SWorkStep load;
    load.path = "/files/big.c";
    load.total = 100;
    {
        CLoadStop answer;
        CLoadStop::AskToStop();
        EXPECT_FALSE(CWorkProgress::Tell(load)) << "asked before any load ran";
        load.done = 10;
        CLoadStop::AskToStop();
        EXPECT_TRUE(CWorkProgress::Tell(load));
        SWorkStep filling = load;
        filling.stoppable = false;
        EXPECT_FALSE(CWorkProgress::Tell(filling)) << "a reload putting its text in is not stopped";
        load.done = load.total;
        EXPECT_FALSE(CWorkProgress::Tell(load));
        EXPECT_TRUE(answer.Stopped());
    }
    CLoadStop next;
    load.done = 0;
    EXPECT_FALSE(CWorkProgress::Tell(load)) << "the next load runs on";
    load.done = load.total;
    CWorkProgress::Tell(load);
    EXPECT_FALSE(next.Stopped());
}

// A load that begins while another's answer is open, with an answer of its
// own (another view's), answers there: stopped or not, the outer load's
// answer is its own.
TEST(WorkProgress, EachLoadHearsItsOwnAnswerWhateverLoadsBetween)
{
    const auto run = [](const char* path, bool stop) {
        SWorkStep step;
        step.path = path;
        step.total = 2;
        CWorkProgress::Tell(step);
        if (stop)
            CLoadStop::AskToStop();
        step.done = 1;
        const bool stopped = CWorkProgress::Tell(step);
        step.done = step.total;
        CWorkProgress::Tell(step);
        return stopped;
    };
    for (const bool outerStops : {true, false})
    {
        SCOPED_TRACE(outerStops ? "the outer load stops" : "the load between stops");
        CLoadStop outer;
        EXPECT_EQ(outerStops, run("/files/outer.c", outerStops));
        {
            CLoadStop between;
            EXPECT_EQ(!outerStops, run("/files/between.c", !outerStops));
            EXPECT_EQ(!outerStops, between.Stopped());
        }
        EXPECT_EQ(outerStops, outer.Stopped());
    }
    // A work whose last step never came ends with the answer it began in:
    // the next load answers to its own.
    {
        CLoadStop unfinished;
        SWorkStep step;
        step.path = "/files/unfinished.c";
        step.total = 2;
        CWorkProgress::Tell(step);
    }
    CLoadStop next;
    EXPECT_TRUE(run("/files/next.c", true));
    EXPECT_TRUE(next.Stopped());
}

// What the deadline's line says of the thread it guards: a thread that
// waits on a pipe is seen sleeping in read, one that loops running, and
// only the looping one runs up time on a processor.
TEST(ThreadTime, TellsWhatAThreadDoesAndWhatItRan)
{
    int pipeEnds[2];
    ASSERT_EQ(0, pipe(pipeEnds));
    std::atomic<bool> spin{true};
    std::atomic<pid_t> reader{0};
    std::atomic<pid_t> spinner{0};
    // Written before `spinner`, read once it is seen.
    CThreadTime::SThread spinning;
    std::thread readThread([&] {
        reader = CThreadTime::Calling().id;
        char byte = 0;
        const ssize_t got = read(pipeEnds[0], &byte, 1);
        (void)got;
    });
    std::thread spinThread([&] {
        spinning = CThreadTime::Calling();
        spinner = spinning.id;
        while (spin.load())
        {
        }
    });
    const auto bound = std::chrono::steady_clock::now() + qmtest::kHangBound;
    const auto until = [&](const std::function<bool()>& done) {
        while (!done() && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(milliseconds(1));
        return done();
    };
    EXPECT_TRUE(until([&] { return reader != 0 && CThreadTime::Doing(reader).rfind("sleeping in read", 0) == 0; }))
        << CThreadTime::Doing(reader);
    EXPECT_TRUE(until([&] { return spinner != 0 && CThreadTime::Doing(spinner) == "running"; }))
        << CThreadTime::Doing(spinner);
    const auto ranBefore = CThreadTime::Ran(spinning);
    EXPECT_TRUE(ranBefore.has_value()) << "the system tells no thread's time on a processor";
    if (ranBefore)
    {
        EXPECT_TRUE(until([&] { return *CThreadTime::Ran(spinning) - *ranBefore > milliseconds(10); }))
            << "the looping thread ran no time";
    }
    spin = false;
    EXPECT_EQ(1, write(pipeEnds[1], "x", 1));
    readThread.join();
    spinThread.join();
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}
