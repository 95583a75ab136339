#pragma once

#include "platform/luabind/scope.hpp"

// The editor's classes as the run-time registrations give them to Lua (into
// the module table "Quillmere"): CScintillaView, whose objects the binder
// hands over as the scripting module's, and the navigation history.
// The interpreter's module statement places this scope among the other
// subsystems' registrations.
luabind::scope EditorRegistrations();
