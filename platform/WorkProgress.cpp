#include "platform/WorkProgress.h"

#include <algorithm>
#include <cstring>

#include "platform/ProcessDeadline.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

CWorkProgress::Listener CWorkProgress::s_listener = nullptr;
bool CWorkProgress::s_running = false;
bool CWorkProgress::s_stopAsked = false;
bool CWorkProgress::s_stopAnswered = false;
bool CWorkProgress::s_lastLoadStopped = false;
unsigned long CWorkProgress::s_loadsEnded = 0;
std::string CWorkProgress::s_beganPath;
SFileStamp CWorkProgress::s_began;

int SWorkStep::Percent() const
{
    if (total == 0 || done >= total)
        return 100;
    return static_cast<int>(static_cast<double>(done) * 100.0 / static_cast<double>(total));
}

void CWorkProgress::Listen(Listener listener)
{
    s_listener = listener;
}

// What the deadline's line says held the UI thread, should a piece of the
// work not come back: a load or save waits on the file system; a reload's
// text, read whole, only goes into the control.
std::string CWorkProgress::HeldLine(const SWorkStep& step)
{
    if (step.Ends())
        return std::string();
    if (step.work == SWorkStep::EWork::Saving)
        return "while it saved " + step.path +
               ", which is not stopped half-written: a piece of it did not come back (a file system that does "
               "not answer)";
    if (!step.stoppable)
        return "while it put the text read from " + step.path +
               " into its tab, which is not stopped half-way: a piece of it did not come back";
    return "while it loaded " + step.path +
           ", which stops at a request between its pieces: a piece of it did not come back (a file system that "
           "does not answer)";
}

bool CWorkProgress::Tell(const SWorkStep& step)
{
    CProcessDeadline::WorkRuns(HeldLine(step));
    if (!s_running)
    {
        s_stopAnswered = false;
        if (step.work == SWorkStep::EWork::Loading)
        {
            s_beganPath = step.path;
            s_began = SFileStamp::Of(step.path);
        }
    }
    s_running = !step.Ends();
    if (s_listener)
        s_listener(step);
    const bool stoppable = step.stoppable && step.work == SWorkStep::EWork::Loading;
    if (!stoppable)
        CProcessDeadline::Progress();
    const bool stop = stoppable && !step.Ends() && (s_stopAsked || CProcessDeadline::RequestPending());
    s_stopAnswered = s_stopAnswered || stop;
    if (step.Ends())
    {
        if (step.work == SWorkStep::EWork::Loading)
        {
            s_lastLoadStopped = s_stopAnswered;
            ++s_loadsEnded;
        }
        s_stopAsked = false;
    }
    return stop;
}

SFileStamp CWorkProgress::LoadBegan(const std::string& path)
{
    return path == s_beganPath ? s_began : SFileStamp();
}

void CWorkProgress::AskToStop()
{
    s_stopAsked = s_running;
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
