#pragma once

extern "C" {
#include <lua.h>
}

// What luabindSensor.members(value) answers: the members of a table, of a
// class registered through the binding library, or a one-entry table for any
// other userdata.
//
// For a table, the walk follows nested tables to any depth, keeping one set
// of the tables met in the whole call: a member whose table was met before
// (the table itself, or a table already reached through an earlier member,
// at any depth) is not listed. The listed members are the first-met
// sub-tables, then classes, functions and other values, each in `next`
// order; a later member of the same name replaces an earlier one. Names are
// string keys as they are, number keys in %g form, "?" for other keys.
//
// The walk is iterative, its frames kept in a Lua table rather than on the
// native or the Lua stack, so depth is bounded only by memory.
class MemberLister
{
public:
    // luabindSensor.members: pushes exactly one value.
    static int Members(lua_State* L);

private:
    static int ListTable(lua_State* L, int table);
    static int ListClass(lua_State* L, int cls);
    static bool IsBoundClass(lua_State* L, int index);
    static void PushMemberName(lua_State* L, int key);
    static void MarkReachableTables(lua_State* L, int start, int visited);
};
