#include "pluginhost/LuaCallBudget.h"

#include <csignal>
#include <wx/event.h>
#include <wx/eventfilter.h>

#include "platform/UiThreadSignals.h"

namespace
{
using Clock = std::chrono::steady_clock;

// Lua instructions between two looks at the clock: a look costs a few tens
// of nanoseconds, a few thousand instructions some microseconds.
const int kInstructionsPerLook = 4096;

std::chrono::milliseconds g_budget = CLuaCallBudget::kDefault;
// Calls into Lua now running (nested ones included), when the outermost one
// began (or events were last handled), and the terminations the program has
// taken up so far.
int g_depth = 0;
Clock::time_point g_start;
unsigned long g_terminationsTakenUp = 0;
// The hooked state, and whether the running call is being ended (the hook
// then looks at every instruction).
lua_State* g_state = nullptr;
bool g_ending = false;
bool g_overran = false;

// Any event handled while a call runs starts its budget anew.
class CProgressFilter : public wxEventFilter
{
public:
    int FilterEvent(wxEvent&) override
    {
        if (g_depth > 0)
            g_start = Clock::now();
        return Event_Skip;
    }
};

// The message handler xpcall installs. The interpreter runs a handler with
// its hooks off when the error was raised from a hook, as the budget's error
// is: a handler that looped then would never be looked at again. While a call
// is being ended the handler is skipped and the message stays as it is.
int GuardedHandler(lua_State* L)
{
    if (g_ending)
        return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    if (!lua_isfunction(L, -1))
    {
        lua_pushliteral(L, "error in error handling");
        return 1;
    }
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// xpcall(f, handler) as the base library has it, the handler behind the
// guard above.
int GuardedXpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_pushcclosure(L, GuardedHandler, 1);
    lua_insert(L, 1);
    const int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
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

bool CLuaCallBudget::IsEndingAnOverrun()
{
    return g_ending && g_overran;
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
    g_terminationsTakenUp = CUiThreadSignals::Arrivals(SIGTERM);
}

CLuaCallBudget::Scope::Scope()
{
    if (g_depth++ > 0)
        return;
    g_start = Clock::now();
}

CLuaCallBudget::Scope::~Scope()
{
    if (--g_depth > 0 || !g_ending)
        return;
    g_ending = false;
    g_overran = false;
    if (g_state)
        lua_sethook(g_state, &CLuaCallBudget::Hook, LUA_MASKCOUNT, kInstructionsPerLook);
}

// Raising from a count hook is allowed: the error unwinds the running call
// as any Lua error does, up to the protected call that began it.
//
// Once a call is over its budget, every further instruction raises again: a
// plugin that catches errors (pcall in a loop) would otherwise catch each one
// and go on, since nearly every look falls inside its protected part.
void CLuaCallBudget::Hook(lua_State* L, lua_Debug*)
{
    if (g_depth == 0)
        return;
    const bool terminating = CUiThreadSignals::Arrivals(SIGTERM) != g_terminationsTakenUp;
    const bool overrun = g_budget.count() > 0 && Clock::now() - g_start > g_budget;
    if (!terminating && !overrun)
        return;
    if (!g_ending)
    {
        g_ending = true;
        g_overran = !terminating;
        lua_sethook(L, &CLuaCallBudget::Hook, LUA_MASKCOUNT, 1);
    }
    if (terminating)
        luaL_error(L, "stopped: the program was asked to end while this plugin code ran");
    luaL_error(L, "stopped: this plugin code ran for more than %d ms without returning",
               static_cast<int>(g_budget.count()));
}
