#pragma once

#include "platform/luabind/lua_include.hpp"

// Opens the program's scripting module in a Lua state, as a plain native
// call (not through Lua): installs the globals swig_type and swig_equals,
// creates the global module table "Quillmere" with the module functions, the
// class constructors and the integer constants, and builds one metatable per
// bound class in the registry table "SWIG". Returns 1 and leaves the stack as
// it found it. Registrations made later into the global "Quillmere" add
// plain entries to the same table. The program links this module in; it is
// never a loadable module of its own.
extern "C" int luaopen_Quillmere(lua_State* L);

// Runs the module's Lua code on its own (the opening runs it too).
extern "C" int luaopen_Quillmere_user(lua_State* L);

namespace qmscript
{
// Pushes an editor view as the module's object of it (nil for null; in a
// state the module was never opened in, an object that counts as gone).
// Every door that hands a view to a plugin hands it so: the editor
// manager's functions, the extension points and the pane accessor.
void PushModuleView(lua_State* L, void* view);
// Puts the door through which native modules tell an editor view the
// version of its file its text now is (platform/TextVersionDoor.h) in the
// registry; a value that is no view of the module's is ignored there.
void OpenTextVersionDoor(lua_State* L);
}
