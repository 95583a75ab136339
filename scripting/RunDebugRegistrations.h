#pragma once

#include "platform/luabind/scope.hpp"

// The run and debug classes as Lua sees them: the Debug pane's views and the
// cross-reference, run, debug and build managers.
luabind::scope RunDebugRegistrations();
