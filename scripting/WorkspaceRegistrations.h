#pragma once

#include "platform/luabind/scope.hpp"

// The Workspace pane's views as Lua sees them.
luabind::scope WorkspaceRegistrations();
