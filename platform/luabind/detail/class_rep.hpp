#pragma once

#include <map>
#include <string>
#include <typeinfo>

#include "platform/luabind/config.hpp"
#include "platform/luabind/lua_include.hpp"

namespace luabind
{
// Tells whether an object handed to Lua still exists. A class whose objects
// can go while scripts still hold references to them (a window closed by the
// user) is registered with a factory of watches; every reference then carries
// its own watch, and a reference whose object is gone fails every call with a
// Lua error instead of reaching freed memory.
class LUABIND_API object_watch
{
public:
    virtual ~object_watch();
    virtual bool alive() const = 0;
};
using watch_factory = object_watch* (*)(void* object);

// Pushes a non-null object of a class whose objects reach Lua as another
// binding's objects (see class_::pushed_by).
using object_pusher = void (*)(lua_State* L, void* object);

namespace detail
{
// The record of one registered class. Its Lua face is the class table itself:
// a full userdata holding this record, whose metatable carries a true
// "__luabind_classrep" field. Tools that inspect a Lua state (the member
// inspector module) read these records through the functions below.
class LUABIND_API class_rep
{
public:
    class_rep(lua_State* L, const char* name, const std::type_info& type);
    ~class_rep();
    class_rep(const class_rep&) = delete;
    class_rep& operator=(const class_rep&) = delete;

    const char* name() const { return m_name.c_str(); }
    const std::type_info& type() const { return *m_type; }

    // Pushes the member table: methods, functions of the class scope and
    // properties (closures of property_tag whose first upvalue is the getter
    // and whose second, when present, is the setter).
    void get_table(lua_State* L) const;
    // Pushes the default table (functions standing in for overridable
    // methods; the program's classes leave it empty).
    void get_default_table(lua_State* L) const;
    // Pushes the metatable shared by the class's instances.
    void get_instance_metatable(lua_State* L) const;

    const std::map<std::string, int>& static_constants() const { return m_static_constants; }
    void add_static_constant(const std::string& name, int value) { m_static_constants[name] = value; }

    // Makes references to this class's objects carry a watch.
    void set_watch(lua_State* L, watch_factory factory);
    watch_factory watch() const { return m_watch; }

    // Makes the class's objects reach Lua through `push` instead of as
    // instances of this record.
    void set_push(object_pusher push) { m_push = push; }
    object_pusher push() const { return m_push; }

    // Frees what the record holds, leaving an empty but valid record: the
    // collector's finaliser, harmless when a script calls it by hand.
    void release();

private:
    std::string m_name;
    const std::type_info* m_type;
    int m_table_ref;
    int m_default_table_ref;
    int m_instance_metatable_ref;
    std::map<std::string, int> m_static_constants;
    watch_factory m_watch = nullptr;
    object_pusher m_push = nullptr;
};

// Marker of properties in a member table; calling it directly is an error.
LUABIND_API int property_tag(lua_State* L);

// The class record at `index`, or null when the value is not one.
LUABIND_API class_rep* get_class_rep(lua_State* L, int index);

// The record registered for a C++ type in this state, or null.
LUABIND_API class_rep* find_class(lua_State* L, const std::type_info& type);

// Creates the class table for `type` (leaving it on the stack) and makes it
// the record of that type in this state.
LUABIND_API class_rep* create_class(lua_State* L, const char* name, const std::type_info& type);

// Pushes a non-owning reference to `object` as an instance of its registered
// class (or as its class's push function makes it); null becomes nil. An
// unregistered class raises luabind::error.
LUABIND_API void push_instance(lua_State* L, const std::type_info& type, const void* object);

// The object behind the instance at `index` when it is an instance of
// exactly the class registered for `type` and its object still exists, else
// null.
LUABIND_API void* get_instance(lua_State* L, int index, const std::type_info& type);

// True for an instance whose object no longer exists.
LUABIND_API bool is_gone_instance(lua_State* L, int index);

// How a value at `index` is named in error messages: a class name for
// instances, the Lua type name otherwise.
LUABIND_API std::string kind_name(lua_State* L, int index);

// How a C++ type is named in error messages: its registered class name, or
// its readable C++ name.
LUABIND_API std::string class_name(lua_State* L, const std::type_info& type);

// The C++ name of a type as written in the source ("CSolutionView").
LUABIND_API std::string type_name(const std::type_info& type);
}
}
