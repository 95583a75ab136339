#include "pluginhost/LuaCallBudget.h"

#include <algorithm>
#include <optional>
#include <vector>
#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>

#include "base/TestHooks.h"
#include "platform/ProcessDeadline.h"
#include "platform/StuckStep.h"
#include "platform/ThreadTime.h"
#include "platform/ToolkitCalls.h"

namespace
{
using SteadyClock = std::chrono::steady_clock;

// Lua instructions between two looks at the clock: a look costs a few tens
// of nanoseconds, a few thousand instructions some microseconds.
const int kInstructionsPerLook = 4096;

std::chrono::milliseconds g_budget = CLuaCallBudget::kDefault;
// Calls into Lua now running (nested ones included), when the running clock
// began (or events were last handled), the extension's call it belongs to
// (none: the outermost call's), the events handled while calls ran, and the
// terminations the program has taken up so far.
int g_depth = 0;
SteadyClock::time_point g_start;
std::optional<std::chrono::nanoseconds> g_ranAtStart;
CLuaCallBudget::Clock* g_clock = nullptr;
unsigned long g_events = 0;
unsigned long g_terminationsTakenUp = 0;
// The terminations taken up when the last one that ended calls was said.
unsigned long g_terminationSaid = ~0ul;
// What an ended call raises for a termination.
const char kEndedForTermination[] = "stopped: the program was asked to end while this plugin code ran";
// The hooked state, and whether the running call is being ended (the hook
// then looks at every instruction), why, and on whose clock.
lua_State* g_state = nullptr;
bool g_ending = false;
bool g_overran = false;
// The call being ended reached the long bound of time that passed, not the
// budget's worth of processor time.
bool g_longBound = false;
const CLuaCallBudget::Clock* g_endingClock = nullptr;
// The threads whose message handlers the ending disarmed.
std::vector<lua_State*> g_disarmed;

SteadyClock::time_point Now()
{
    const STestHooks::ClockReader hooked = TestHooks().budgetClock;
    return hooked ? hooked() : SteadyClock::now();
}

// The UI thread's time on a processor so far.
std::optional<std::chrono::nanoseconds> Ran()
{
    const STestHooks::ClockReader hooked = TestHooks().budgetProcessorClock;
    if (hooked)
        return hooked().time_since_epoch();
    return CThreadTime::RanByCalling();
}

// The running clock begins (again): a call, an extension's call, an event.
void StartClock()
{
    g_start = Now();
    g_ranAtStart = Ran();
}

// Which bound of the rule (platform/StuckStep.h) the running clock reached:
// the budget's worth of the thread's time on a processor, or the long bound
// of time that passed. The processor's time moves no faster than the clock,
// so it is read only once the budget's worth of time has passed.
CStuckStep::EReached Overrun()
{
    if (g_budget.count() <= 0)
        return CStuckStep::EReached::Nothing;
    CStuckStep::SHad had;
    had.passed = Now() - g_start;
    if (had.passed < g_budget)
        return CStuckStep::EReached::Nothing;
    const std::optional<std::chrono::nanoseconds> ran = Ran();
    if (ran && g_ranAtStart)
        had.ran = *ran - *g_ranAtStart;
    return CStuckStep::Reached(g_budget, had);
}

using SLoopMark = CLuaCallBudget::SLoopMark;

SLoopMark LoopNow()
{
    const wxEventLoopBase* active = wxEventLoopBase::GetActive();
    return {CToolkitCalls::MainLoopDepth(), active, active && active->IsYielding()};
}

// Whether the loop has taken a turn the call itself runs since the mark (a
// yield, a dialog's loop): an event handled there comes from the user or the
// system, not from the call.
bool TurnedSince(const SLoopMark& mark)
{
    const SLoopMark now = LoopNow();
    return now.depth > mark.depth || now.loop != mark.loop || (now.yielding && !mark.yielding);
}

// Where the loop stood when the running call, or the extension's call it
// belongs to, began.
SLoopMark g_mark = {0, nullptr, false};

// An event from the loop handled while a call runs starts its budget anew:
// the user's input, a paint, a timer, taken in a yield or a dialog the call
// opened. The notifications the call's own calls into the program raise
// (each edit of a control sends some) are handled where the call stands,
// and do not: a plugin that keeps editing holds the UI thread as surely as
// one that loops doing nothing. A paint counts wherever it comes from (the
// status line paints the frame at once during a long load or save): what
// is painted is shown, and no call a plugin makes paints by itself.
class CProgressFilter : public wxEventFilter
{
public:
    int FilterEvent(wxEvent& event) override
    {
        if (g_depth > 0 && (event.GetEventType() == wxEVT_PAINT || TurnedSince(g_mark)))
        {
            StartClock();
            ++g_events;
        }
        return Event_Skip;
    }
};

// What a disarmed message handler does: hands the message on.
int KeepMessage(lua_State* L)
{
    lua_settop(L, 1);
    return 1;
}

// xpcall(f, handler) as the base library has it: the handler lies in the
// first slot of this frame, where the interpreter finds it and calls it
// itself, and where the budget disarms it. One made while a call is being
// ended is disarmed from the start.
int GuardedXpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    if (g_ending)
    {
        lua_pushcfunction(L, KeepMessage);
        lua_replace(L, 2);
    }
    lua_insert(L, 1);
    const int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
}

// The levels of the thread's stack (lua_getstack walks from the top, so the
// count is found by doubling and halving).
int Levels(lua_State* L)
{
    lua_Debug frame;
    int below = 0;
    int above = 1;
    while (lua_getstack(L, above - 1, &frame))
    {
        below = above;
        above *= 2;
    }
    while (above - below > 1)
    {
        const int middle = below + (above - below) / 2;
        (lua_getstack(L, middle - 1, &frame) ? below : above) = middle;
    }
    return below;
}

// The interpreter runs the message handler of an error raised from a hook
// with its hooks off: a handler that looped then would never be looked at
// again. Every xpcall the ended call is inside (its levels above `base`;
// the whole stack of another thread, a coroutine it resumed) gets the
// handler that keeps the message, once per thread: those begun later are
// disarmed by GuardedXpcall.
void DisarmHandlers(lua_State* L, int baseLevels)
{
    if (std::find(g_disarmed.begin(), g_disarmed.end(), L) != g_disarmed.end())
        return;
    g_disarmed.push_back(L);
    const int levels = Levels(L) - (L == g_state ? baseLevels : 0);
    lua_Debug frame;
    for (int level = 0; level < levels && lua_getstack(L, level, &frame); ++level)
    {
        lua_getinfo(L, "f", &frame);
        const bool isXpcall = lua_tocfunction(L, -1) == GuardedXpcall;
        lua_pop(L, 1);
        if (!isXpcall)
            continue;
        lua_pushcfunction(L, KeepMessage);
        if (!lua_setlocal(L, &frame, 1))
            lua_pop(L, 1);
    }
}
}

void CLuaCallBudget::Install(lua_State* L)
{
    static CProgressFilter filter;
    static const bool added = (wxEvtHandler::AddFilter(&filter), true);
    (void)added;
    g_state = L;
    lua_pushcfunction(L, GuardedXpcall);
    lua_setglobal(L, "xpcall");
    lua_sethook(L, &CLuaCallBudget::Hook, LUA_MASKCOUNT, kInstructionsPerLook);
}

void CLuaCallBudget::SetBudget(std::chrono::milliseconds budget)
{
    g_budget = budget;
}

std::chrono::milliseconds CLuaCallBudget::Budget()
{
    return g_budget;
}

void CLuaCallBudget::TerminationTakenUp()
{
    g_terminationsTakenUp = CProcessDeadline::Arrivals();
}

bool CLuaCallBudget::EndedForTermination(const std::string& error)
{
    return CProcessDeadline::Arrivals() != g_terminationsTakenUp &&
           error.find(kEndedForTermination) != std::string::npos;
}

// A request that came while the last one waited is the same request: only
// the program's taking it up ends it.
bool CLuaCallBudget::FirstWordOfTermination()
{
    if (g_terminationSaid == g_terminationsTakenUp)
        return false;
    g_terminationSaid = g_terminationsTakenUp;
    return true;
}

// A call made from an event handler inside a turn of the loop (a plugin's
// dialog, a yield) marks where the loop stands for the events it sees: its
// own notifications are handled there, and only a further turn is the user's.
CLuaCallBudget::Scope::Scope() : m_outerMark(g_mark)
{
    g_mark = LoopNow();
    if (g_depth++ > 0)
        return;
    StartClock();
}

CLuaCallBudget::Scope::~Scope()
{
    g_mark = m_outerMark;
    if (--g_depth > 0 || !g_ending)
        return;
    EndingOver();
}

// A call made from inside another extension's call shares its clock, unless
// events were handled since that clock began: the call then comes from an
// event handler, not from the running extension.
CLuaCallBudget::Clock::Clock()
    : m_own(!g_clock || g_clock->m_events != g_events), m_outer(g_clock), m_outerMark(g_mark), m_events(g_events),
      m_baseLevels(0)
{
    if (!m_own)
        return;
    if (g_state)
        m_baseLevels = Levels(g_state);
    g_clock = this;
    g_mark = LoopNow();
    StartClock();
}

// The call it was made from, if any, came here through an event handler,
// and goes on with its clock started anew, as after any event; the calls it
// makes itself share that clock again. Without one, the next extension
// starts its own clock and the firing runs no Lua code in between.
CLuaCallBudget::Clock::~Clock()
{
    if (!m_own)
        return;
    if (g_ending && g_endingClock == this)
        EndingOver();
    g_clock = m_outer;
    g_mark = m_outerMark;
    if (!m_outer)
        return;
    StartClock();
    m_outer->m_events = g_events;
}

bool CLuaCallBudget::Clock::Overran() const
{
    return m_own && g_ending && g_overran && g_endingClock == this;
}

void CLuaCallBudget::EndingOver()
{
    g_ending = false;
    g_overran = false;
    g_longBound = false;
    g_endingClock = nullptr;
    g_disarmed.clear();
    if (g_state)
        lua_sethook(g_state, &CLuaCallBudget::Hook, LUA_MASKCOUNT, kInstructionsPerLook);
}

// Raising from a count hook is allowed: the error unwinds the running call
// as any Lua error does, up to the protected call that began it.
//
// Once a call is over its budget, every further instruction raises again: a
// plugin that catches errors (pcall in a loop) would otherwise catch each one
// and go on, since nearly every look falls inside its protected part. A
// thread left looking at every instruction (a coroutine the ended call
// resumed) goes back to the usual pace at its next look.
void CLuaCallBudget::Hook(lua_State* L, lua_Debug*)
{
    if (g_depth == 0)
        return;
    const bool terminating = CProcessDeadline::Arrivals() != g_terminationsTakenUp;
    const CStuckStep::EReached overrun = terminating ? CStuckStep::EReached::Nothing : Overrun();
    if (!terminating && overrun == CStuckStep::EReached::Nothing)
    {
        if (!g_ending && lua_gethookcount(L) != kInstructionsPerLook)
            lua_sethook(L, &CLuaCallBudget::Hook, LUA_MASKCOUNT, kInstructionsPerLook);
        return;
    }
    if (!g_ending)
    {
        g_ending = true;
        g_overran = !terminating;
        g_endingClock = g_clock;
        g_longBound = overrun == CStuckStep::EReached::LongBound;
    }
    if (lua_gethookcount(L) != 1)
        lua_sethook(L, &CLuaCallBudget::Hook, LUA_MASKCOUNT, 1);
    DisarmHandlers(L, g_endingClock ? g_endingClock->m_baseLevels : 0);
    if (terminating)
        luaL_error(L, "%s", kEndedForTermination);
    if (g_longBound)
        luaL_error(L, "stopped: this plugin code did not return in %d s",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(
                                        CStuckStep::LongBoundFor(g_budget))
                                        .count()));
    luaL_error(L, "stopped: this plugin code ran for more than %d ms without returning",
               static_cast<int>(g_budget.count()));
}
