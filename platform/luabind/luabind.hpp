#pragma once

// The program's Lua binding library: the part of luabind's interface that the
// program uses, for Lua 5.1.
#include "platform/luabind/class.hpp"
#include "platform/luabind/error.hpp"
#include "platform/luabind/object.hpp"
#include "platform/luabind/open.hpp"
#include "platform/luabind/scope.hpp"
