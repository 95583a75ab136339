/*
 * Passes byte counts to a Lua function kept in the registry; steps go through Tell, and each
 * answer it gets replaces the one before.
 */
#include "modules/qmsave/ProgressReport.h"

#include <algorithm>

CProgressReport::CProgressReport(lua_State* L, SWorkStep::EWork work, const char* path, std::uint64_t total)
    : m_L(L), m_work(work == SWorkStep::EWork::Saving ? "save" : "load"), m_path(path), m_total(total),
      m_stoppable(work == SWorkStep::EWork::Loading)
{
    Tell(0);
}

CProgressReport::~CProgressReport()
{
    Tell(m_total);
}

void CProgressReport::Advance(std::uint64_t bytes)
{
    m_done = std::min(m_total, m_done + bytes);
    // The destructor tells the full total, so it is left untold here: at 8 of 10, Advance(5) is
    // cut to 10 and stays silent.
    if (m_done < m_total)
        Tell(m_done);
}

void CProgressReport::Grow(std::uint64_t bytes)
{
    m_total += bytes;
    Tell(m_done);
}

void CProgressReport::CannotStopNow()
{
    m_stoppable = false;
    // Tell leaves the old answer standing when the registry holds no function.
    m_stopAsked = false;
    Tell(m_done);
}

void CProgressReport::Tell(std::uint64_t done)
{
    const int top = lua_gettop(m_L);
    lua_getfield(m_L, LUA_REGISTRYINDEX, CWorkProgress::kLuaDoor);
    if (lua_isfunction(m_L, -1))
    {
        lua_pushstring(m_L, m_work);
        lua_pushlstring(m_L, m_path.data(), m_path.size());
        lua_pushnumber(m_L, static_cast<lua_Number>(done));
        lua_pushnumber(m_L, static_cast<lua_Number>(m_total));
        lua_pushboolean(m_L, m_stoppable ? 1 : 0);
        // The status comes first: a failed call leaves an error message, which would read as true.
        m_stopAsked = lua_pcall(m_L, 5, 1, 0) == 0 && lua_toboolean(m_L, -1) != 0 && m_stoppable;
    }
    lua_settop(m_L, top);
}
