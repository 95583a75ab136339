#pragma once

#include "platform/luabind/scope.hpp"

// The plugin registry and its plugin list as Lua sees them.
luabind::scope PluginHostRegistrations();
