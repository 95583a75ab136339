#pragma once

#include <cstddef>

#include "platform/luabind/lua_include.hpp"

// The scripting module's object runtime: how a native object of the core
// lives in the Lua state as a bound object, and how it comes back.
//
// A bound object is a full userdata holding its type record, an ownership
// flag (1: Lua frees the native object when it collects the userdata) and
// the native pointer, never null. A new one is made for every value handed
// to Lua, so two fetches of one object are two userdata that == tells
// apart; swig_equals compares their native pointers.
//
// Each bound class has a metatable, kept in the registry table "SWIG" under
// its Lua name, with ".get" (attribute getters), ".set" (setters) and ".fn"
// (methods, the bases' included). Class-less pointer types ("wxString *",
// "int *", ...) have none: their objects cannot be indexed.
//
// The runtime recognises its own userdata by their environment, a private
// table that only it sets (and that the module's functions have as their own
// environment), and their size; it never reads the memory of a
// userdata it did not make (a light userdata, io.stdout, a luabind object),
// which every conversion refuses and messages name "userdata (unknown type)".
//
// Objects that the core may destroy while scripts hold them (an editor view
// whose tab closes, a hot field whose list changes) are handed out with a
// watch, made by their type record's factory: a bound object whose watch
// reports its native object gone fails every conversion, and the wrapper
// raises a Lua error that says so, instead of reaching freed memory. An owned object that a hand-called
// finaliser destroyed counts as gone the same way.
//
// Owned values of class-less types (text, colour, point, memory-buffer and
// drag-result copies, event clones) are freed when Lua collects them,
// through a companion userdata held in a weak-keyed registry table, so that
// the value itself keeps no metatable.
//
// Everything runs on the UI thread; the type records, casts and class
// records are process-wide data shared by every state.

struct swig_type_info;
struct swig_lua_class;

namespace luabind
{
class object_watch;
}
using swig_watch_factory = luabind::object_watch* (*)(void* object);

typedef void* (*swig_converter_func)(void*);

// One way of accepting a bound object of `type` as the owning record's type.
struct swig_cast_info
{
    swig_type_info* type;
    swig_converter_func converter; // null: the pointer is used unchanged
    swig_cast_info* next;
    swig_cast_info* prev;
};

struct swig_type_info
{
    const char* name; // "_p_wxScintillaEvent": the key the module's tables are sorted by
    const char* str;  // "wxScintillaEvent *": what messages and swig_type show
    swig_cast_info* cast;
    swig_lua_class* clientdata; // the bound class, or null for a class-less type
    void (*free_owned)(void*);  // frees an owned value of a class-less type; null: kept
    swig_watch_factory watch;   // classes whose objects the core may destroy; null: never checked
};

struct swig_lua_method
{
    const char* name;
    lua_CFunction func;
};

struct swig_lua_attribute
{
    const char* name;
    lua_CFunction getmethod;
    lua_CFunction setmethod; // null for read-only attributes
};

struct swig_lua_class
{
    const char* name;
    swig_type_info** type;
    lua_CFunction constructor;
    void (*destructor)(void*);
    swig_lua_method* methods;
    swig_lua_attribute* attributes;
    swig_lua_class** bases;  // filled when the module opens
    const char** base_names; // display strings of the base types
};

// A module's type table and the ring of modules open in one process.
struct swig_module_info
{
    swig_type_info** types;
    std::size_t size;
    swig_module_info* next;
    swig_type_info** type_initial;
    swig_cast_info** cast_initial;
};

// Pushes a bound object (nil for a null pointer); the stack grows by one.
void SWIG_Lua_NewPointerObj(lua_State* L, void* ptr, swig_type_info* type, int own);

// 0 and the native pointer (null for nil), or -1 for a value that is not a
// bound object accepted as `type`, or one whose native object is gone
// (SWIG_Lua_IsGone tells which). Never changes ownership.
int SWIG_Lua_ConvertPtr(lua_State* L, int index, void** ptr, swig_type_info* type);

// The same, for the module's own Lua-callable functions only: they run with
// the runtime's marker table as their environment, which makes the test for
// a bound object cheaper. (Anywhere else, call SWIG_Lua_ConvertPtr.)
int SWIG_Lua_ConvertPtrInWrapper(lua_State* L, int index, void** ptr, swig_type_info* type);

// Pushes a native function of the module, with the marker table as its
// environment.
void SWIG_Lua_push_function(lua_State* L, lua_CFunction f);

// Whether the value is a bound object whose native object no longer exists.
bool SWIG_Lua_IsGone(lua_State* L, int index);

// The name of a value for messages.
const char* SWIG_Lua_typename(lua_State* L, int index);

// Global Lua functions swig_type and swig_equals.
int SWIG_Lua_type(lua_State* L);
int SWIG_Lua_equal(lua_State* L);

// Metamethods of the class metatables and of the module table.
int SWIG_Lua_class_get(lua_State* L);
int SWIG_Lua_class_set(lua_State* L);
int SWIG_Lua_class_destruct(lua_State* L);
int SWIG_Lua_module_get(lua_State* L);
int SWIG_Lua_module_set(lua_State* L);

// Fills the metatable on top of the stack from the class and its bases.
void SWIG_Lua_add_class_details(lua_State* L, swig_lua_class* cls);

// Binds a class record to a type record and to the types that convert to it unchanged.
void SWIG_TypeClientData(swig_type_info* type, void* clientdata);

// Pushes the registry table "SWIG", creating it when missing.
void SWIG_Lua_get_class_registry(lua_State* L);

// Pushes the runtime's private marker table (the environment of its objects),
// creating it when missing.
void SWIG_Lua_push_marker(lua_State* L);
