#pragma once

#include "platform/luabind/scope.hpp"

// The settings dialogs' classes as Lua sees them: the symbol-parser code
// editor.
luabind::scope SettingsRegistrations();
