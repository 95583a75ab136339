#pragma once

#include "platform/luabind/lua_include.hpp"

// Opens the program's scripting module in a Lua state: creates the global
// table `Quillmere` and returns it (one result). The table's metatable looks
// after the module's own variables; any other key is stored as a plain
// entry, which is how classes registered later join the same table.
// The program links this module in; it is never a loadable module of its own.
extern "C" int luaopen_Quillmere(lua_State* L);
