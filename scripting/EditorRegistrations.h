#pragma once

#include "platform/luabind/scope.hpp"

// The editor's classes as the run-time registrations give them to Lua (into
// the module table "Quillmere"): CScintillaView with the control's raw
// message senders and the view's own members, and the navigation history.
// The interpreter's module statement places this scope among the other
// subsystems' registrations.
luabind::scope EditorRegistrations();
