#include "modules/qmsave/ReplaceDoor.h"

void CReplaceDoor::Push(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, CReplaceCheck::kLuaDoor);
}

CReplaceCheck::EAnswer CReplaceDoor::Ask(lua_State* L, int door, int path)
{
    if (!lua_isfunction(L, door) || lua_type(L, path) != LUA_TSTRING)
        return CReplaceCheck::EAnswer::Replace;
    const int top = lua_gettop(L);
    lua_pushvalue(L, door);
    lua_pushvalue(L, path);
    CReplaceCheck::EAnswer answer = CReplaceCheck::EAnswer::Replace;
    if (lua_pcall(L, 1, 1, 0) == 0 && lua_type(L, -1) == LUA_TSTRING)
        answer = CReplaceCheck::FromWord(lua_tostring(L, -1));
    lua_settop(L, top);
    return answer;
}
