#include "scripting/QuillmereModule.h"

namespace
{
const char* const kModuleName = "Quillmere";

// The module has no variables of its own yet: reading an absent key gives
// nil, and writing one stores a plain entry.
int ModuleIndex(lua_State* L)
{
    lua_pushnil(L);
    return 1;
}

int ModuleNewIndex(lua_State* L)
{
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 0;
}
}

extern "C" int luaopen_Quillmere(lua_State* L)
{
    lua_newtable(L);
    lua_newtable(L);
    lua_pushcfunction(L, ModuleIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, ModuleNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_setglobal(L, kModuleName);
    return 1;
}
