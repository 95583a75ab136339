/*
 * Prepares a state by setting up classes, then functions.
 */
#include "platform/luabind/open.hpp"

namespace luabind
{
void open(lua_State* L)
{
    detail::open_classes(L);
    detail::open_functions(L);
}
}
