/*
 * Turns Lua errors into C++ exceptions. Indexing goes through small C functions run under
 * lua_pcall, so an error raised in a metamethod returns as a status and is thrown with the error
 * value still on the stack.
 */
#include "platform/luabind/error.hpp"

namespace luabind
{
const char* error::what() const noexcept
{
    return "lua runtime error";
}

const char* cast_failed::what() const noexcept
{
    return "unable to make cast";
}

namespace detail
{
void raise(lua_State* L, const char* message)
{
    lua_pushstring(L, message);
    throw error(L);
}

void pcall(lua_State* L, int nargs, int nresults)
{
    if (lua_pcall(L, nargs, nresults, 0) != 0)
        throw error(L);
}

namespace
{
int IndexValue(lua_State* L)
{
    lua_gettable(L, 1);
    return 1;
}

int AssignValue(lua_State* L)
{
    lua_settable(L, 1);
    return 0;
}
}

void gettable(lua_State* L, int index)
{
    // Made absolute before anything is pushed: with five values on the stack, -2 becomes 4.
    // Pseudo-indices such as the registry stay as they are.
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    // A table without a metatable cannot run code when indexed, so the raw
    // read is the same read and needs no protected call.
    if (lua_type(L, index) == LUA_TTABLE)
    {
        if (!lua_getmetatable(L, index))
        {
            lua_rawget(L, index);
            return;
        }
        lua_pop(L, 1);
    }
    lua_pushcfunction(L, IndexValue);
    lua_pushvalue(L, index);
    lua_pushvalue(L, -3);
    lua_remove(L, -4);
    pcall(L, 2, 1);
}

void settable(lua_State* L, int index)
{
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    lua_pushcfunction(L, AssignValue);
    lua_pushvalue(L, index);
    lua_pushvalue(L, -4);
    lua_pushvalue(L, -4);
    // Removes the original key, then the original value, leaving function, table, key, value for
    // the call.
    lua_remove(L, -6);
    lua_remove(L, -5);
    pcall(L, 3, 0);
}
}
}
