#pragma once

#include <vector>

#include "platform/luabind/lua_include.hpp"
#include "platform/luabind/scope.hpp"

// What the program lays out for plugins in the Lua state beside Lua's own
// libraries. The program hands it over (CLuaInterpreter::SetSurface) before
// the state is first made; the plugin host knows none of it.
struct SLuaSurface
{
    // Native modules, each run once through Lua in a protected call with no
    // arguments (its results dropped; a failure is logged), in this order.
    std::vector<lua_CFunction> modules;
    // Run-time registrations, joined in this order into one module
    // statement on the start-up module's table "Quillmere".
    std::vector<luabind::scope (*)()> registrations;
};
