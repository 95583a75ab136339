#pragma once

#include <exception>
#include <new>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

// Runs the C++ part of a Lua function. Exceptions never cross into Lua: a
// failure's message is pushed (with the caller's position, as luaL_error
// does) and raised only after the work and everything it held are gone,
// since raising unwinds with longjmp.
template <class Work>
int RunGuarded(lua_State* L, Work&& work)
{
    int results = 0;
    bool failed = false;
    try
    {
        results = work();
    }
    catch (const std::bad_alloc&)
    {
        luaL_where(L, 1);
        lua_pushliteral(L, "not enough memory");
        failed = true;
    }
    catch (const std::exception& failure)
    {
        luaL_where(L, 1);
        lua_pushstring(L, failure.what());
        failed = true;
    }
    if (failed)
    {
        lua_concat(L, 2);
        return lua_error(L);
    }
    return results;
}
