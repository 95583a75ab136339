#pragma once

#include "platform/luabind/scope.hpp"

// The Output pane's views as Lua sees them, and the context preview.
luabind::scope PaneRegistrations();
