#include "platform/WorkProgress.h"

#include <algorithm>
#include <cstring>

#include "platform/LoadStop.h"
#include "platform/ProcessDeadline.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

CWorkProgress::Listener CWorkProgress::s_listener = nullptr;

void CWorkProgress::Listen(Listener listener)
{
    s_listener = listener;
}

// What the deadline's line says held the UI thread, should a piece of the
// work not come back (the line goes on with where its time went).
std::string CWorkProgress::HeldLine(const SWorkStep& step)
{
    if (step.Ends())
        return std::string();
    if (step.work == SWorkStep::EWork::Saving)
        return "while it saved " + step.path + ", which is not stopped half-written";
    if (step.work == SWorkStep::EWork::Undoing || step.work == SWorkStep::EWork::Redoing)
        return std::string("while it ") + (step.work == SWorkStep::EWork::Undoing ? "undid" : "redid") +
               " the reload of " + step.path + ", which is not stopped half-way";
    if (!step.stoppable)
        return "while it put the text read from " + step.path + " into its tab, which is not stopped half-way";
    return "while it loaded " + step.path + ", which stops at a request between its pieces";
}

bool CWorkProgress::Tell(const SWorkStep& step)
{
    CProcessDeadline::WorkRuns(HeldLine(step));
    CLoadStop::Note(step);
    if (s_listener)
        s_listener(step);
    if (!step.stoppable || step.work != SWorkStep::EWork::Loading)
        CProcessDeadline::Progress();
    return CLoadStop::Answer(step);
}

void CWorkProgress::OpenLuaDoor(lua_State* L)
{
    lua_pushcfunction(L, &CWorkProgress::LuaDoor);
    lua_setfield(L, LUA_REGISTRYINDEX, kLuaDoor);
}

// Any script can reach the registry: what it gives is taken as far as it
// makes sense and otherwise ignored, never raised. A step that makes no
// sense is answered with nothing.
int CWorkProgress::LuaDoor(lua_State* L)
{
    const char* work = lua_tostring(L, 1);
    std::size_t length = 0;
    const char* path = lua_tolstring(L, 2, &length);
    const lua_Number done = lua_tonumber(L, 3);
    const lua_Number total = lua_tonumber(L, 4);
    if (!work || !path || !(done >= 0) || !(total >= 0) || total > 9e15)
        return 0;
    SWorkStep step;
    step.stoppable = lua_isnoneornil(L, 5) || lua_toboolean(L, 5) != 0;
    step.work = std::strcmp(work, "save") == 0 ? SWorkStep::EWork::Saving : SWorkStep::EWork::Loading;
    step.path.assign(path, length);
    step.total = static_cast<std::uint64_t>(total);
    step.done = std::min(step.total, static_cast<std::uint64_t>(std::min(done, total)));
    lua_pushboolean(L, Tell(step) ? 1 : 0);
    return 1;
}
