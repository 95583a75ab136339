#include "modules/lunsift/MemberLister.h"

#include <cstdio>

#include "platform/luabind/detail/class_rep.hpp"

namespace
{
// The kinds of listed members, in the order they are written to the result.
enum EList
{
    kFirstMetTables,
    kClasses,
    kFunctions,
    kOtherValues,
    kListCount
};

// Appends name and value (the two top stack values, popped) to the list at
// `list`: names at odd, values at even positions.
void AppendPair(lua_State* L, int list)
{
    const int next = static_cast<int>(lua_objlen(L, list)) + 1;
    lua_rawseti(L, list, next + 1);
    lua_rawseti(L, list, next);
}

// Sets name -> value in `result` for every pair of the list at `list`.
void CopyPairs(lua_State* L, int list, int result)
{
    const int length = static_cast<int>(lua_objlen(L, list));
    for (int i = 1; i < length; i += 2)
    {
        lua_rawgeti(L, list, i);
        lua_rawgeti(L, list, i + 1);
        lua_rawset(L, result);
    }
}

bool IsMarked(lua_State* L, int visited, int value)
{
    lua_pushvalue(L, value);
    lua_rawget(L, visited);
    const bool marked = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return marked;
}

void Mark(lua_State* L, int visited, int value)
{
    lua_pushvalue(L, value);
    lua_pushboolean(L, 1);
    lua_rawset(L, visited);
}
}

int MemberLister::Members(lua_State* L)
{
    lua_settop(L, 1);
    switch (lua_type(L, 1))
    {
    case LUA_TTABLE:
        return ListTable(L, 1);
    case LUA_TUSERDATA:
        if (IsBoundClass(L, 1))
            return ListClass(L, 1);
        [[fallthrough]];
    case LUA_TLIGHTUSERDATA:
        lua_newtable(L);
        lua_pushliteral(L, "");
        lua_pushvalue(L, 1);
        lua_rawset(L, -3);
        return 1;
    default:
        lua_pushliteral(L, "table or userdata only");
        return 1;
    }
}

// A class of the binding library: its metatable carries a true
// "__luabind_classrep", and the library knows it as one of its records.
bool MemberLister::IsBoundClass(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return false;
    lua_pushliteral(L, "__luabind_classrep");
    lua_rawget(L, -2);
    const bool marked = lua_toboolean(L, -1) != 0;
    lua_pop(L, 2);
    return marked && luabind::detail::get_class_rep(L, index) != nullptr;
}

void MemberLister::PushMemberName(lua_State* L, int key)
{
    switch (lua_type(L, key))
    {
    case LUA_TSTRING:
        lua_pushvalue(L, key);
        break;
    case LUA_TNUMBER:
    {
        char name[64];
        std::snprintf(name, sizeof name, "%g", static_cast<double>(lua_tonumber(L, key)));
        lua_pushstring(L, name);
        break;
    }
    default:
        lua_pushliteral(L, "?");
        break;
    }
}

// Marks every table reachable from the table at `start` (marked already),
// depth first in `next` order, as the recursive description of the tables
// would meet them. Frame d of the walk keeps its table at path[2d-1] and the
// last key it visited at path[2d] (nil before the first).
void MemberLister::MarkReachableTables(lua_State* L, int start, int visited)
{
    lua_newtable(L);
    const int path = lua_gettop(L);
    lua_pushvalue(L, start);
    lua_rawseti(L, path, 1);
    int depth = 1;
    while (depth > 0)
    {
        lua_rawgeti(L, path, 2 * depth - 1);
        const int table = lua_gettop(L);
        lua_rawgeti(L, path, 2 * depth);
        if (!lua_next(L, table))
        {
            lua_pop(L, 1);
            lua_pushnil(L);
            lua_rawseti(L, path, 2 * depth - 1);
            --depth;
            continue;
        }
        lua_pushvalue(L, -2);
        lua_rawseti(L, path, 2 * depth);
        if (lua_type(L, -1) == LUA_TTABLE && !IsMarked(L, visited, -1))
        {
            Mark(L, visited, lua_gettop(L));
            ++depth;
            lua_pushvalue(L, -1);
            lua_rawseti(L, path, 2 * depth - 1);
            lua_pushnil(L);
            lua_rawseti(L, path, 2 * depth);
        }
        lua_pop(L, 3);
    }
    lua_pop(L, 1);
}

int MemberLister::ListTable(lua_State* L, int table)
{
    lua_newtable(L);
    const int visited = lua_gettop(L);
    Mark(L, visited, table);
    const int lists = visited + 1;
    for (int i = 0; i < kListCount; ++i)
        lua_newtable(L);

    lua_pushnil(L);
    while (lua_next(L, table))
    {
        const int key = lua_gettop(L) - 1;
        const int value = key + 1;
        int list = kOtherValues;
        if (lua_type(L, value) == LUA_TTABLE)
        {
            if (IsMarked(L, visited, value))
            {
                lua_pop(L, 1);
                continue;
            }
            Mark(L, visited, value);
            MarkReachableTables(L, value, visited);
            list = kFirstMetTables;
        }
        else if (lua_type(L, value) == LUA_TFUNCTION)
        {
            list = kFunctions;
        }
        else if (IsBoundClass(L, value))
        {
            list = kClasses;
        }
        PushMemberName(L, key);
        lua_pushvalue(L, value);
        AppendPair(L, lists + list);
        lua_pop(L, 1);
    }

    lua_newtable(L);
    const int result = lua_gettop(L);
    for (int i = 0; i < kListCount; ++i)
        CopyPairs(L, lists + i, result);
    return 1;
}

// The class's static constants, then its properties, methods and
// default-table functions. A property is a closure of the binding library's
// property marker (the very function the program's registrations use, as
// both come from the one shared library) with its getter as first upvalue.
int MemberLister::ListClass(lua_State* L, int cls)
{
    const luabind::detail::class_rep* record = luabind::detail::get_class_rep(L, cls);
    lua_newtable(L);
    const int result = lua_gettop(L);
    for (const auto& constant : record->static_constants())
    {
        lua_pushstring(L, constant.first.c_str());
        lua_pushnumber(L, constant.second);
        lua_rawset(L, result);
    }

    lua_newtable(L);
    const int properties = lua_gettop(L);
    lua_newtable(L);
    const int methods = lua_gettop(L);
    record->get_table(L);
    const int members = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, members))
    {
        if (lua_type(L, -1) == LUA_TFUNCTION)
        {
            const bool isProperty = lua_tocfunction(L, -1) == &luabind::detail::property_tag;
            const bool hasGetter = isProperty && lua_getupvalue(L, -1, 1) != nullptr;
            if (hasGetter)
                lua_pop(L, 1);
            if (!isProperty || hasGetter)
            {
                PushMemberName(L, -2);
                lua_pushvalue(L, -2);
                AppendPair(L, isProperty ? properties : methods);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    lua_newtable(L);
    const int defaults = lua_gettop(L);
    record->get_default_table(L);
    const int defaultTable = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, defaultTable))
    {
        if (lua_type(L, -1) == LUA_TFUNCTION)
        {
            PushMemberName(L, -2);
            lua_pushvalue(L, -2);
            AppendPair(L, defaults);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    CopyPairs(L, properties, result);
    CopyPairs(L, methods, result);
    CopyPairs(L, defaults, result);
    lua_settop(L, result);
    return 1;
}
