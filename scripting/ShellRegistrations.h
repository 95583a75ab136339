#pragma once

#include "platform/luabind/scope.hpp"

// The shell's classes as Lua sees them: the pane accessor (as CGW) and the
// settings store.
luabind::scope ShellRegistrations();
