// The member inspector module: requiring lunsift gives the table
// luabindSensor, whose members(value) lists what a table, a class of the
// program's binding library or an object holds (see MemberLister.h).
#include "modules/lunsift/MemberLister.h"

extern "C" {
#include <lauxlib.h>
}

namespace
{
const luaL_Reg kFunctions[] = {{"members", MemberLister::Members}, {nullptr, nullptr}};
}

extern "C" __attribute__((visibility("default"))) int luaopen_lunsift(lua_State* L)
{
    luaL_register(L, "luabindSensor", kFunctions);
    lua_pushliteral(L, "luabindSensor v0.1, members of Lua tables and bound classes");
    lua_setfield(L, -2, "_VERSION");
    return 1;
}
