#pragma once

#include "platform/luabind/config.hpp"
#include "platform/luabind/lua_include.hpp"

namespace luabind
{
// Prepares a state for registrations; calling it again does nothing.
LUABIND_API void open(lua_State* L);

namespace detail
{
void open_classes(lua_State* L);
void open_functions(lua_State* L);
}
}
