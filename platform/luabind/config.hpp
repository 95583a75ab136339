#pragma once

// The binding library is one shared object used by the program and by the Lua
// modules it loads, so that both see the same class records and the same
// property marker. Only what carries this mark is exported from it.
#define LUABIND_API __attribute__((visibility("default")))
