#pragma once

#include "platform/luabind/scope.hpp"

// The program-wide accessors as Lua sees them: the pane accessor (as CGW)
// and the settings store.
luabind::scope GlobalRegistrations();
