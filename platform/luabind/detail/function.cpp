#include "platform/luabind/detail/function.hpp"

#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "platform/luabind/error.hpp"
#include "platform/luabind/open.hpp"

namespace luabind
{
namespace detail
{
overload_base::~overload_base() = default;

namespace
{
char g_function_metatable_key;

// The overloads behind one Lua name; lives in a userdata that is the first
// upvalue of the Lua function.
struct overload_set
{
    std::string name;
    std::vector<std::shared_ptr<overload_base>> overloads;
};

// A script can reach this through debug.getmetatable and call it on a live
// set: it empties the set instead of destroying it, so that the set stays a
// valid (if useless) object for any later call and for the real collection.
int destroy_set(lua_State* L)
{
    if (!lua_getmetatable(L, 1))
        return 0;
    lua_pushlightuserdata(L, &g_function_metatable_key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool isSet = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    if (isSet)
    {
        overload_set empty;
        std::swap(*static_cast<overload_set*>(lua_touserdata(L, 1)), empty);
    }
    return 0;
}

std::string argument_kinds(lua_State* L)
{
    std::string text = "(";
    for (int i = 1; i <= lua_gettop(L); ++i)
        text += (i > 1 ? ", " : "") + kind_name(L, i);
    return text + ")";
}

void push_mismatch(lua_State* L, const overload_set& set, const char* problem)
{
    std::string message = std::string(problem) + " for '" + set.name + "', candidates:";
    for (const auto& overload : set.overloads)
        message += "\n  " + set.name + overload->signature(L);
    message += "\ncalled with " + argument_kinds(L);
    lua_pushlstring(L, message.data(), message.size());
}

// An argument that is an object whose window is gone explains a mismatch
// better than the candidates do.
bool push_gone_object(lua_State* L)
{
    for (int i = 1; i <= lua_gettop(L); ++i)
        if (is_gone_instance(L, i))
        {
            lua_pushfstring(L, "the %s object no longer exists", kind_name(L, i).c_str());
            return true;
        }
    return false;
}

// Everything that may throw or hold C++ objects happens here; the result is a
// count of results, or -1 with the error message pushed.
int call_set(lua_State* L, const overload_set& set) noexcept
{
    try
    {
        const int count = lua_gettop(L);
        // Held while it runs: the call may run Lua code that empties the set.
        std::shared_ptr<overload_base> chosen;
        for (const auto& overload : set.overloads)
        {
            if (overload->arity() != count || !overload->match(L))
                continue;
            if (chosen)
            {
                push_mismatch(L, set, "Ambiguous call");
                return -1;
            }
            chosen = overload;
        }
        if (!chosen)
        {
            if (!push_gone_object(L))
                push_mismatch(L, set, "No matching overload found");
            return -1;
        }
        return chosen->call(L);
    }
    catch (const error& failure)
    {
        // Its message is on top of the stack it was raised on, which is
        // another thread of the same state when a coroutine called us.
        if (failure.state() != L)
            lua_xmove(failure.state(), L, 1);
        return -1;
    }
    catch (const cast_failed& failure)
    {
        lua_pushfstring(L, "%s: cannot convert a value to %s", set.name.c_str(), failure.info().name());
        return -1;
    }
    catch (const std::exception& failure)
    {
        lua_pushstring(L, failure.what());
        return -1;
    }
    catch (...)
    {
        lua_pushfstring(L, "%s: unknown C++ exception", set.name.c_str());
        return -1;
    }
}

// The Lua entry of every bound function. No C++ object lives in this frame,
// so raising the error (a longjmp) skips no destructor.
int dispatch(lua_State* L)
{
    const int results = call_set(L, *static_cast<const overload_set*>(lua_touserdata(L, lua_upvalueindex(1))));
    if (results < 0)
        return lua_error(L);
    return results;
}

overload_set* new_set(lua_State* L, const char* name)
{
    auto* set = new (lua_newuserdata(L, sizeof(overload_set))) overload_set;
    set->name = name;
    lua_pushlightuserdata(L, &g_function_metatable_key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_setmetatable(L, -2);
    return set;
}
}

void open_functions(lua_State* L)
{
    lua_pushlightuserdata(L, &g_function_metatable_key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool opened = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (opened)
        return;
    lua_pushlightuserdata(L, &g_function_metatable_key);
    lua_newtable(L);
    lua_pushcfunction(L, destroy_set);
    lua_setfield(L, -2, "__gc");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void push_function(lua_State* L, const char* name, std::shared_ptr<overload_base> overload)
{
    open(L);
    new_set(L, name)->overloads.push_back(std::move(overload));
    lua_pushcclosure(L, dispatch, 1);
}

void add_overload(lua_State* L, int table, const char* name, std::shared_ptr<overload_base> overload)
{
    if (table < 0 && table > LUA_REGISTRYINDEX)
        table = lua_gettop(L) + table + 1;
    lua_pushstring(L, name);
    lua_rawget(L, table);
    if (lua_tocfunction(L, -1) == dispatch)
    {
        lua_getupvalue(L, -1, 1);
        static_cast<overload_set*>(lua_touserdata(L, -1))->overloads.push_back(std::move(overload));
        lua_pop(L, 2);
        return;
    }
    lua_pop(L, 1);
    lua_pushstring(L, name);
    push_function(L, name, std::move(overload));
    lua_rawset(L, table);
}
}
}
