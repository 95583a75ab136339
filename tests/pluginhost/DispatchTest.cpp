// Firing extension points: modes, answers and their kinds, errors and the
// Lua stack.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/event.h>
#include <wx/evtloop.h>

#include "InterpreterTestSupport.h"
#include "support/TestSupport.h"
#include "platform/luabind/error.hpp"
#include "pluginhost/ExtensionExecuter.h"
#include "pluginhost/ExtensionPoint.h"
#include "pluginhost/LuaCallBudget.h"
#include "pluginhost/LuaErrorLog.h"
#include "base/TestHooks.h"
#include "platform/ProcessDeadline.h"
#include "platform/UiThreadSignals.h"

using namespace luahost;

namespace
{
class DispatchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Host();
        ResetCalls();
    }
};

std::vector<wxString> One(const char* id)
{
    return {wxString(id)};
}
}

TEST_F(DispatchTest, APointWithoutExtensionsCallsAndLogsNothing)
{
    CStackCheck stack;
    CErrorCapture errors;
    CExtensionPoint point(wxT("test.nobody"));
    EXPECT_FALSE(point.HasExtensions());
    point.Call(EFireMode::CallAll, "notify");
    EXPECT_FALSE(point.Ask<bool>(EFireMode::StopAtFirstTrue, "load", false));
    EXPECT_TRUE(point.Ask<bool>(EFireMode::FirstOnly, "query", true));
    EXPECT_EQ("default", point.Ask<std::string>(EFireMode::StopAtFirstNonEmptyString, "name", std::string("default")));
    EXPECT_TRUE(point.Collect<std::string>("name").empty());
    EXPECT_EQ("", errors.Text());
}

TEST_F(DispatchTest, ExtensionsAreCalledInRegistrationOrderWithTheSiteArguments)
{
    CStackCheck stack;
    CExtensionPoint(wxT("test.order")).Call(EFireMode::CallAll, "notify");
    EXPECT_EQ("order_a,order_b,derived", Calls());

    ResetCalls();
    CExtensionExecuter* none = nullptr;
    CExtensionPoint(wxT("test.arguments"))
        .Call(EFireMode::CallAll, "take", wxString(wxT("wide \u00e9")), std::string("narrow"), "literal", 7, 2.5,
              true, false, none);
    EXPECT_EQ("string:wide \u00e9 string:narrow string:literal number:7 number:2.5 boolean:true boolean:false nil:nil",
              Calls());

    // A core object reaches Lua as a reference of its registered class.
    ResetCalls();
    CExtensionExecuter object;
    CExtensionPoint(wxT("test.arguments")).Call(EFireMode::CallAll, "take", &object);
    EXPECT_EQ(0u, Calls().find("userdata:CExtensionExecuter: ")) << Calls();
}

TEST_F(DispatchTest, TheFirstErrorIsLoggedAndStopsTheFiring)
{
    CStackCheck stack;
    CErrorCapture errors;
    CExtensionPoint(wxT("test.error_stops")).Call(EFireMode::CallAll, "notify");
    EXPECT_EQ("err_first", Calls());
    EXPECT_EQ("first failed\n", errors.Text());
}

TEST_F(DispatchTest, ErrorValuesThatAreNotTextLogAnEmptyLine)
{
    CStackCheck stack;
    CErrorCapture errors;
    CExtensionPoint(wxT("test.error_values")).Call(EFireMode::CallAll, "notify");
    CExtensionPoint(wxT("test.error_number")).Call(EFireMode::CallAll, "notify");
    EXPECT_EQ("\n42\n", errors.Text());
}

TEST_F(DispatchTest, ScriptsThatCannotBeLoadedOrRunAreErrorsOfTheirExtension)
{
    CStackCheck stack;
    CErrorCapture errors;
    CExtensionPoint(wxT("test.broken")).Call(EFireMode::CallAll, "notify");
    CExtensionPoint(wxT("test.failing")).Call(EFireMode::CallAll, "notify");
    CExtensionPoint(One("not_registered")).Call(EFireMode::CallAll, "notify");
    const std::string text = errors.Text();
    EXPECT_NE(std::string::npos, text.find("broken.lua:2:")) << text;
    EXPECT_NE(std::string::npos, text.find("\nscript failed\nfile '' does not exist.\n")) << text;
}

// The answer kinds: a boolean must be a boolean, a string a string (never a
// number), a number anything Lua converts to one.
TEST_F(DispatchTest, AnswersOfTheWrongKindAreErrorsOfTheExtension)
{
    CExtensionPoint kinds(One("kinds"));
    const struct
    {
        const char* sample;
        const char* asBoolean;
        const char* asString;
        const char* asNumber;
    } cases[] = {
        // sample      boolean  string      number  ("-" marks a refusal)
        {"yes", "true", "-", "-"},        {"no", "false", "-", "-"},       {"one", "-", "-", "1"},
        {"numeric", "-", "42", "42"},    {"text", "-", "text", "-"},      {"number", "-", "-", "7"},
        {"negative", "-", "-", "-2"},    {"empty", "-", "", "-"},         {"nothing", "-", "-", "-"},
        {"table", "-", "-", "-"},
    };
    for (const auto& one : cases)
    {
        CStackCheck stack;
        CErrorCapture errors;
        const bool boolean = kinds.Ask<bool>(EFireMode::FirstOnly, "answer", false, one.sample);
        const bool refusedBoolean = !errors.Text().empty();
        EXPECT_EQ(std::string(one.asBoolean), refusedBoolean ? "-" : (boolean ? "true" : "false")) << one.sample;

        CErrorCapture stringErrors;
        const std::string text = kinds.Ask<std::string>(EFireMode::FirstOnly, "answer", std::string("-"), one.sample);
        EXPECT_EQ(one.asString, text) << one.sample;
        EXPECT_EQ(text == "-", !stringErrors.Text().empty()) << one.sample;

        CErrorCapture numberErrors;
        const long number = kinds.Ask<long>(EFireMode::FirstOnly, "answer", -99, one.sample);
        EXPECT_EQ(one.asNumber, number == -99 ? std::string("-") : std::to_string(number)) << one.sample;
        EXPECT_EQ(number == -99, !numberErrors.Text().empty()) << one.sample;
    }

    CErrorCapture errors;
    kinds.Ask<bool>(EFireMode::FirstOnly, "answer", false, "one");
    EXPECT_EQ("answer of kinds returned number where a boolean was expected\n", errors.Text());
    EXPECT_DOUBLE_EQ(7.9, kinds.Ask<double>(EFireMode::FirstOnly, "answer", 0.0, "number"));
}

TEST_F(DispatchTest, StopAtFirstTrueEndsAtTheFirstExtensionAnsweringTrue)
{
    CStackCheck stack;
    CExtensionPoint point(wxT("test.load"));
    EXPECT_TRUE(point.Ask<bool>(EFireMode::StopAtFirstTrue, "load", false, "a.txt"));
    EXPECT_EQ("load_false:a.txt,load_true", Calls());
}

TEST_F(DispatchTest, FirstOnlyAsksTheFirstExtensionAndFallsBackToTheDefault)
{
    CStackCheck stack;
    CExtensionPoint point(wxT("test.query"));
    EXPECT_FALSE(point.Ask<bool>(EFireMode::FirstOnly, "query", true, "no"));
    EXPECT_TRUE(point.Ask<bool>(EFireMode::FirstOnly, "query", false, "yes"));
    CErrorCapture errors;
    EXPECT_TRUE(point.Ask<bool>(EFireMode::FirstOnly, "query", true, "error"));
    EXPECT_EQ("no answer\n", errors.Text());
    EXPECT_EQ("query_first,query_first,query_first", Calls());

    // A list taken once is kept by its site and fired again.
    ResetCalls();
    CExtensionPoint kept(point.GetIds());
    kept.Call(EFireMode::FirstOnly, "query", "no");
    EXPECT_EQ("query_first", Calls());
}

TEST_F(DispatchTest, CollectGathersEveryAnswerUpToTheFirstError)
{
    EXPECT_EQ((std::vector<std::string>{"alpha", "beta"}),
              CExtensionPoint(wxT("quillmere.ui.splash")).Collect<std::string>("get_suite_name"));
    CErrorCapture errors;
    EXPECT_EQ((std::vector<std::string>{"", "name", "third"}),
              CExtensionPoint(wxT("test.return")).Collect<std::string>("name"));
    EXPECT_EQ((std::vector<std::string>{}), CExtensionPoint(wxT("test.return_error")).Collect<std::string>("name"));
    EXPECT_EQ("return failed\n", errors.Text());
}

// A script that runs in the middle of a firing (its extension's table was
// missing) neither repeats nor loses the calls before it.
TEST_F(DispatchTest, ScriptsLoadedDuringAFiringContinueIt)
{
    CStackCheck stack;
    CErrorCapture errors;
    EXPECT_EQ((std::vector<std::string>{"first", "lazy"}),
              CExtensionPoint(wxT("test.lazy_collect")).Collect<std::string>("name"));
    CExtensionPoint(wxT("test.lazy")).Call(EFireMode::CallAll, "notify");
    EXPECT_EQ("first_name,first_notify,lazy_ext", Calls());
    EXPECT_EQ("1", LuaValue("lazy_runs"));

    // The answers before a failure are kept too.
    EXPECT_EQ((std::vector<std::string>{"ok"}),
              CExtensionPoint(wxT("test.collect_error")).Collect<std::string>("name"));
    EXPECT_EQ("collect failed\n", errors.Text());
}

TEST_F(DispatchTest, AnObjectOfAnUnregisteredClassIsAnErrorOfTheFiring)
{
    struct SUnregistered
    {
    } object;
    CStackCheck stack;
    CErrorCapture errors;
    CExtensionPoint(wxT("test.order")).Call(EFireMode::CallAll, "notify", &object);
    EXPECT_EQ("", Calls());
    EXPECT_NE(std::string::npos, errors.Text().find("unregistered class")) << errors.Text();
}

TEST_F(DispatchTest, ErrorsCanGoToASinkOfTheSite)
{
    static std::string received;
    received.clear();
    CErrorCapture errors;
    CExtensionPoint(wxT("test.error_stops"))
        .ReportErrorsTo([](const std::string& text) { received += text + ";"; })
        .Call(EFireMode::CallAll, "notify");
    EXPECT_EQ("first failed;", received);
    EXPECT_EQ("", errors.Text());
}

TEST_F(DispatchTest, TheStackKeepsItsHeightOverManyFailingAndNestedFirings)
{
    CStackCheck stack;
    CErrorCapture errors;
    for (int i = 0; i < 500; ++i)
    {
        CExtensionPoint(wxT("test.error_stops")).Call(EFireMode::CallAll, "notify");
        CExtensionPoint(One("kinds")).Ask<bool>(EFireMode::FirstOnly, "answer", false, "table");
        CExtensionPoint(One("no_method")).Call(EFireMode::CallAll, "notify");
        CExtensionPoint(wxT("test.caller")).Call(EFireMode::CallAll, "go");
    }
    // More than Lua's stack would hold if each firing left a value behind.
    EXPECT_EQ("true", LuaValue("#calls == 1500"));
}

// Tables and methods are looked up at every firing, through metamethods too:
// a method replaced between firings is the one called, and an extension
// table that only the globals' __index supplies is found as if it were there.
TEST_F(DispatchTest, MethodsAreLookedUpAtEveryFiringThroughMetamethodsToo)
{
    CStackCheck stack;
    CErrorCapture errors;
    RunLua("setmetatable(_G, { __index = function(_, name) if name == 'lazy_global' then "
           "return { notify = function() calls[#calls + 1] = 'lazy' end } end end })");
    const CExtensionPoint point(wxT("test.lookups"));
    point.Call(EFireMode::CallAll, "notify");
    RunLua("plain_lookup.notify = function() calls[#calls + 1] = 'replaced' end");
    point.Call(EFireMode::CallAll, "notify");
    RunLua("setmetatable(_G, nil)");
    EXPECT_EQ("plain,lazy,replaced,lazy", Calls());
    EXPECT_EQ("", errors.Text());
}

TEST_F(DispatchTest, IdsBeyondAsciiReachLuaInTheLocalesForm)
{
    CStackCheck stack;
    CErrorCapture errors;
    CExtensionPoint(wxT("test.wide_id")).Call(EFireMode::CallAll, "notify");
    CExtensionPoint(wxT("test.wide_id")).Call(EFireMode::CallAll, "notify");
    EXPECT_EQ("wide,wide", Calls());
    EXPECT_EQ("", errors.Text());
}

// A collection may run while a firing pushes its arguments, and a plugin's
// finaliser may raise then: that is the firing's logged error, not the end
// of the program.
TEST_F(DispatchTest, AFinaliserFailingWhileArgumentsArePushedIsLogged)
{
    CStackCheck stack;
    CErrorCapture errors;
    lua_State* L = State();
    RunLua("collectgarbage('stop') local garbage = newproxy(true) "
           "getmetatable(garbage).__gc = function() error('finaliser failed', 0) end");
    // The next allocation runs a whole collection, finalisers included.
    lua_gc(L, LUA_GCSETSTEPMUL, 1000000);
    lua_gc(L, LUA_GCRESTART, 0);
    CExtensionPoint(wxT("test.arguments")).Call(EFireMode::CallAll, "take", std::string("an argument"), 1);
    lua_gc(L, LUA_GCSETSTEPMUL, 200);
    EXPECT_NE(std::string::npos, errors.Text().find("finaliser failed")) << errors.Text();
    EXPECT_EQ(std::string::npos, Calls().find("an argument"));

    // The state goes on as before.
    CExtensionPoint(wxT("test.arguments")).Call(EFireMode::CallAll, "take", std::string("again"));
    EXPECT_EQ("string:again", Calls());
}

namespace
{
// A short budget for the stuck plugins, the program's own afterwards.
class BudgetTest : public DispatchTest
{
protected:
    void SetUp() override
    {
        DispatchTest::SetUp();
        // The fixture's main script keeps the call record the stuck ones write to.
        CExtensionPoint(wxT("test.order")).Call(EFireMode::CallAll, "notify");
        ResetCalls();
        m_previous = CLuaCallBudget::Budget();
        CLuaCallBudget::SetBudget(std::chrono::milliseconds(200));
    }
    void TearDown() override { CLuaCallBudget::SetBudget(m_previous); }

private:
    std::chrono::milliseconds m_previous{};
    CScopedTestHook<STestHooks::ClockReader> m_clock{&STestHooks::budgetClock, qmtest::ThreadTime};
};

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
}

// A plugin that never returns is ended like any failing plugin: its error is
// logged, and the program (and the plugin) go on. The fault is its own: the
// extensions after it in the firing are still called.
TEST_F(BudgetTest, AStuckPluginIsEndedAndReportedLikeAnyError)
{
    const std::string ended = "ran for more than 200 ms without returning";
    struct Case
    {
        const char* point;
        const char* calls;
        size_t errors;
    };
    const Case cases[] = {
        {"test.stuck", "stuck_loop,stuck_after", 1},
        {"test.stuck_stubborn", "stuck_stubborn", 1},
        // The inner firing is ended and logged, then the outer one that made it.
        {"test.stuck_nested", "stuck_nested,stuck_inner", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.point);
        CStackCheck stack;
        ResetCalls();
        CErrorCapture errors;
        CExtensionPoint(wxString(c.point)).Call(EFireMode::CallAll, "notify");
        const std::string text = errors.Text();
        EXPECT_EQ(c.calls, Calls());
        EXPECT_EQ(c.errors, Count(text, ended)) << text;
    }
    // The state is whole: the next firing runs as usual.
    ResetCalls();
    CExtensionPoint(wxT("test.order")).Call(EFireMode::CallAll, "notify");
    EXPECT_EQ("order_a,order_b,derived", Calls());
}

// The interpreter runs xpcall's message handler with its hooks off when the
// error comes from the budget: a handler that loops would hold the call for
// ever. Such a handler is skipped; one called for an ordinary error runs,
// under the budget, as any plugin code does. Load-time code alike.
TEST_F(BudgetTest, AMessageHandlerThatLoopsDoesNotHoldTheCall)
{
    const std::string ended = "ran for more than 200 ms without returning";
    const struct
    {
        const char* point;
        const char* calls;
    } cases[] = {
        {"test.stuck_handler", "stuck_handler"},
        {"test.stuck_handler_late", "stuck_handler_late,false handled plain"},
        {"test.stuck_loading", ""},
        // In a coroutine, around one, and under a C function's call.
        {"test.stuck_handler_coroutine", "stuck_handler_coroutine"},
        {"test.stuck_handler_sort", "stuck_handler_sort"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.point);
        CStackCheck stack;
        ResetCalls();
        CErrorCapture errors;
        CExtensionPoint(wxString(c.point)).Call(EFireMode::CallAll, "notify");
        const std::string text = errors.Text();
        EXPECT_EQ(c.calls, Calls());
        EXPECT_EQ(1u, Count(text, ended)) << text;
    }
}

// A callback the program repeats (an item's updateui, at every idle turn)
// that overran once would hold every input back by a whole budget, for ever:
// it is not called again, and the output says so once. A call the user asks
// for may run again after an overrun.
TEST_F(BudgetTest, AnExtensionThatOverranIsNotCalledAgainAndTheOutputSaysSoOnce)
{
    CErrorCapture errors;
    std::string calls;
    for (int firing = 0; firing < 3; ++firing)
    {
        CStackCheck stack;
        ResetCalls();
        CExtensionPoint(wxT("test.stuck_repeated")).Repeated().Call(EFireMode::CallAll, "notify");
        calls += Calls() + ";";
    }
    EXPECT_EQ("stuck_repeated,stuck_repeated_after;stuck_repeated_after;stuck_repeated_after;", calls);
    const std::string text = errors.Text();
    EXPECT_EQ(1u, Count(text, "ran for more than 200 ms without returning")) << text;
    EXPECT_EQ(1u, Count(text, "The method notify of the extension stuck_repeated (point test.stuck_repeated) ran for "
                              "more than its budget of 200 ms and was stopped; it is not called again until the "
                              "program restarts. The extension's other methods are still called."))
        << text;

    for (int firing = 0; firing < 2; ++firing)
    {
        CStackCheck stack;
        ResetCalls();
        CExtensionPoint(wxT("test.stuck_inner")).Call(EFireMode::CallAll, "notify");
        EXPECT_EQ("stuck_inner", Calls()) << "asked for, firing " << firing;
    }
}

namespace
{
// The budget's clocks, moved on by the fixtures instead of by real time:
// advance_clock(ms) while the call runs, wait_clock(ms) while it waits
// (time passes, the thread's time on a processor does not).
std::chrono::steady_clock::time_point g_fakeNow;
std::chrono::steady_clock::time_point g_fakeRan;

int AdvanceClock(lua_State* L)
{
    g_fakeNow += std::chrono::milliseconds(luaL_checkinteger(L, 1));
    g_fakeRan += std::chrono::milliseconds(luaL_checkinteger(L, 1));
    return 0;
}

int WaitClock(lua_State* L)
{
    g_fakeNow += std::chrono::milliseconds(luaL_checkinteger(L, 1));
    return 0;
}

// handle_event_calling(point): an event is handled in the loop of a dialog
// the call opened, and its handler fires the point, as the program does
// while a plugin's dialog is open.
int HandleEventCalling(lua_State* L)
{
    const wxString point(luaL_checkstring(L, 1));
    wxEvtHandler handler;
    handler.Bind(wxEVT_IDLE,
                 [&](wxIdleEvent&) { CExtensionPoint(point).Repeated().Call(EFireMode::CallAll, "onnotify"); });
    const std::unique_ptr<wxEventLoopBase> dialogLoop(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
    const wxEventLoopActivator active(dialogLoop.get());
    wxIdleEvent event;
    handler.ProcessEvent(event);
    return 0;
}

// notify_self(): the call's own call into the program raises a
// notification, handled at once where the call stands, as each edit of a
// control does.
int NotifySelf(lua_State*)
{
    wxEvtHandler control;
    wxCommandEvent modified(wxEVT_TEXT);
    control.ProcessEvent(modified);
    return 0;
}

class FakeClockTest : public BudgetTest
{
protected:
    void SetUp() override
    {
        BudgetTest::SetUp();
        lua_register(State(), "advance_clock", AdvanceClock);
        lua_register(State(), "wait_clock", WaitClock);
        lua_register(State(), "handle_event_calling", HandleEventCalling);
        lua_register(State(), "notify_self", NotifySelf);
        RunLua("clock_slow_overruns = false");
    }

private:
    CScopedTestHook<STestHooks::ClockReader> m_clock{&STestHooks::budgetClock, [] { return g_fakeNow; }};
    CScopedTestHook<STestHooks::ClockReader> m_processorClock{&STestHooks::budgetProcessorClock,
                                                              [] { return g_fakeRan; }};
};
}

// An extension that takes most of the budget at each firing charges none of
// it to the next one; once it overruns, it alone is stopped and named, and
// the next one is still called.
TEST_F(FakeClockTest, EachExtensionOfAFiringHasABudgetOfItsOwn)
{
    const CExtensionPoint point = CExtensionPoint(wxT("test.clock")).Repeated();
    const auto fireThrice = [&] {
        std::string calls;
        for (int firing = 0; firing < 3; ++firing)
        {
            CStackCheck stack;
            ResetCalls();
            point.Call(EFireMode::CallAll, "onnotify");
            calls += Calls() + ";";
        }
        return calls;
    };
    {
        CErrorCapture errors;
        EXPECT_EQ("clock_slow,clock_quick;clock_slow,clock_quick;clock_slow,clock_quick;", fireThrice());
        EXPECT_EQ("", errors.Text());
    }

    RunLua("clock_slow_overruns = true");
    CErrorCapture errors;
    EXPECT_EQ("clock_slow,clock_quick;clock_quick;clock_quick;", fireThrice());
    const std::string text = errors.Text();
    EXPECT_EQ(1u, Count(text, "ran for more than 200 ms without returning")) << text;
    EXPECT_EQ(1u, Count(text, "The method onnotify of the extension clock_slow (point test.clock) ran for more than "
                              "its budget of 200 ms and was stopped"))
        << text;
    EXPECT_EQ(0u, Count(text, "clock_quick")) << text;
}

// The budget is the call's time on a processor: a call that waits (a slow
// pipe it reads) is not stopped while it waits less than the long bound of
// time that passed, and one that waits for ever is stopped there; one that
// runs a fifth of the time on a busy machine is stopped once it has run the
// budget, after the same work as on an idle machine.
TEST_F(FakeClockTest, ACallIsStoppedOnceItHasRunTheBudgetOrWaitedTheLongBound)
{
    const struct
    {
        const char* point;
        const char* calls;
        const char* error;
    } cases[] = {
        {"test.clock_waiting", "clock_waiting,clock_waiting_done", nullptr},
        {"test.clock_waiting_ever", "clock_waiting_ever", "stopped: this plugin code did not return in 60 s"},
        {"test.clock_starved", "clock_starved", "stopped: this plugin code ran for more than 200 ms without returning"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.point);
        CStackCheck stack;
        ResetCalls();
        CErrorCapture errors;
        const auto ranBefore = g_fakeRan;
        CExtensionPoint(wxString::FromAscii(c.point)).Call(EFireMode::CallAll, "onnotify");
        EXPECT_EQ(c.calls, Calls());
        if (c.error)
        {
            EXPECT_EQ(1u, Count(errors.Text(), c.error)) << errors.Text();
        }
        else
        {
            EXPECT_EQ("", errors.Text());
        }
        if (std::string(c.point) == "test.clock_starved")
        {
            EXPECT_EQ(std::chrono::milliseconds(200), g_fakeRan - ranBefore) << "stopped as its budget was run";
        }
    }
}

// A plugin that keeps editing raises notifications at every edit; they come
// from its own calls, not from the loop, and lend it no time: it is stopped
// at its budget, and the extension after it is called. A firing that walks
// to the first true answer takes the later one's; without one it failed.
TEST_F(FakeClockTest, APluginThatKeepsEditingIsStoppedAndTheExtensionsAfterItAreCalled)
{
    const CExtensionPoint point(wxT("test.clock_editing"));
    const std::string ended = "ran for more than 200 ms without returning";
    {
        CStackCheck stack;
        ResetCalls();
        CErrorCapture errors;
        EXPECT_FALSE(point.Call(EFireMode::CallAll, "onnotify"));
        EXPECT_EQ("clock_editing,clock_after", Calls());
        EXPECT_EQ(1u, Count(errors.Text(), ended)) << errors.Text();
    }
    const struct
    {
        const char* answer;
        EFireOutcome outcome;
    } cases[] = {{"true", EFireOutcome::Answered}, {"false", EFireOutcome::Failed}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answer);
        RunLua(std::string("clock_after_answers = ") + c.answer);
        CStackCheck stack;
        ResetCalls();
        CErrorCapture errors;
        bool loaded = false;
        EXPECT_EQ(c.outcome, point.Try(EFireMode::StopAtFirstTrue, "load", loaded));
        EXPECT_EQ(c.outcome == EFireOutcome::Answered, loaded);
        EXPECT_EQ("clock_editing,clock_after", Calls());
        EXPECT_EQ(1u, Count(errors.Text(), ended)) << errors.Text();
    }
}

// An item's update that overran is stopped; its command, which shares the
// extension's id, still runs when asked for, and the output names only the
// update.
TEST_F(FakeClockTest, AnOverrunStopsOnlyTheMethodThatOverran)
{
    CErrorCapture errors;
    const CExtensionPoint item = CExtensionPoint(One("clock_item"));
    std::string calls;
    for (const char* method : {"updateui", "updateui", "onclick", "updateui", "onclick"})
    {
        CStackCheck stack;
        ResetCalls();
        (std::string(method) == "updateui" ? item.Repeated() : item).Call(EFireMode::FirstOnly, method);
        calls += Calls() + ";";
    }
    EXPECT_EQ("clock_item_update;;clock_item_click;;clock_item_click;", calls);
    const std::string text = errors.Text();
    EXPECT_EQ(1u, Count(text, "The method updateui of the extension clock_item (point test.clock_item) ran for more "
                              "than its budget of 200 ms and was stopped"))
        << text;
    EXPECT_EQ(0u, Count(text, "onclick")) << text;
}

// An extension called from an event handled while another one's call waits
// (in a dialog it opened) runs on a clock of its own: when it overruns, it
// alone is ended and stopped, and the waiting call goes on. The calls that
// one makes itself afterwards share its clock again: they cannot lend it
// time.
TEST_F(FakeClockTest, AnExtensionCalledWhileEventsAreHandledHasAClockOfItsOwn)
{
    const struct
    {
        const char* point;
        const char* calls;
        const char* stopped;
        const char* spared;
    } cases[] = {
        {"test.clock_host", "clock_host,clock_guest,clock_host_done", "clock_guest (point test.clock_guest)",
         "clock_host"},
        {"test.clock_host_loop", "clock_host_loop,clock_quiet,clock_quiet,clock_quiet",
         "clock_host_loop (point test.clock_host_loop)", "clock_quiet"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.point);
        CErrorCapture errors;
        CStackCheck stack;
        ResetCalls();
        CExtensionPoint(wxString(c.point)).Repeated().Call(EFireMode::CallAll, "onnotify");
        EXPECT_EQ(c.calls, Calls());
        const std::string text = errors.Text();
        EXPECT_EQ(1u, Count(text, "ran for more than 200 ms without returning")) << text;
        EXPECT_EQ(1u, Count(text, std::string("The method onnotify of the extension ") + c.stopped +
                                      " ran for more than its budget of 200 ms and was stopped"))
            << text;
        EXPECT_EQ(0u, Count(text, c.spared)) << text;
    }
}

// The same budget holds for a script run when its extension is first used
// (or the start-up module), and a budget of 0 sets no limit.
TEST_F(BudgetTest, ScriptsAreBoundAlikeAndNoBudgetMeansNoLimit)
{
    lua_State* L = State();
    const int top = lua_gettop(L);
    std::string message;
    try
    {
        Host().ExecuteScriptFile(wxT(QM_TEST_FIXTURES "/plugins/dispatch/stuck_script.lua"));
    }
    catch (const luabind::error&)
    {
        message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    }
    lua_settop(L, top);
    EXPECT_NE(std::string::npos, message.find("ran for more than 200 ms without returning")) << message;

    CLuaCallBudget::SetBudget(std::chrono::milliseconds(0));
    CStackCheck stack;
    ResetCalls();
    CErrorCapture errors;
    CExtensionPoint(wxT("test.stuck_slow")).Call(EFireMode::CallAll, "notify");
    EXPECT_EQ("stuck_slow_done", Calls());
    EXPECT_EQ("", errors.Text());
}

namespace
{
void Ignore(int) {}

// A plugin asks the program to end (as a logout would) while its call runs
// inside a call the program made from inside its own; the user then
// cancels the close, and it all happens again. What the Plugins Output got
// goes to standard error; the code names the first check that did not hold.
int EndedWhileItRan()
{
    CUiThreadSignals::WatchFromStart({SIGUSR2});
    struct sigaction action = {};
    action.sa_handler = Ignore;
    sigaction(SIGUSR2, &action, nullptr);
    // The deadline's clock stands still: the request never ends the process.
    CProcessDeadline::UseTestClock();
    CProcessDeadline::WatchSignals({SIGUSR2}, std::chrono::seconds(1));
    // A budget that only a request that never came would reach.
    CLuaCallBudget::SetBudget(std::chrono::seconds(60));
    CExtensionPoint(wxT("test.order")).Call(EFireMode::CallAll, "notify");
    ResetCalls();
    std::string said;
    {
        CErrorCapture errors;
        for (int request = 0; request < 2; ++request)
        {
            CExtensionPoint(wxT("test.ended")).Call(EFireMode::CallAll, "notify");
            // The close the request asked for, cancelled.
            CLuaCallBudget::TerminationTakenUp();
            CProcessDeadline::SignalDeclined();
        }
        said = errors.Text();
    }
    std::fputs(said.c_str(), stderr);
    if (Calls() != "ended_outer,ended_inner,ended_outer,ended_inner")
        return 2;
    if (said.find("stopped:") != std::string::npos || said.find("ended.lua") != std::string::npos)
        return 3;
    return Count(said, CLuaErrorLog::kEndedForTermination) == 2 ? 0 : 4;
}
}

// Plugin code the program stops because it was asked to end did nothing
// wrong: neither it nor the call it ran in is reported as its plugin's
// error, and one plain line says, for each request, that it was stopped.
TEST_F(DispatchTest, CallsEndedByARequestToEndAreNoPluginsErrorAndAreSaidOnceARequest)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(EndedWhileItRan()), testing::ExitedWithCode(0), "");
}
