#pragma once

#include "platform/luabind/scope.hpp"

// The editor's classes as Lua sees them: the editor view and the navigation
// history.
luabind::scope EditorBindings();
