#include "platform/luabind/detail/class_rep.hpp"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <new>
#include <utility>
#include <typeindex>
#include <unordered_map>

#include "platform/luabind/error.hpp"
#include "platform/luabind/open.hpp"

namespace luabind
{
object_watch::~object_watch() = default;

namespace detail
{
namespace
{
// Registry keys: the addresses of these objects are unique light userdata.
char g_state_key;
char g_class_metatable_key;
char g_class_anchor_key;
char g_instance_key;

// The per-state map from C++ type to class record.
struct class_map
{
    std::unordered_map<std::type_index, class_rep*> classes;
};

struct instance_holder
{
    class_rep* cls;
    void* object;
    object_watch* watch;  // null when the class is not watched or the watch was released
    bool watched;
};

bool gone(const instance_holder* holder)
{
    return holder->watched && !(holder->watch && holder->watch->alive());
}

void push_registry_value(lua_State* L, const void* key)
{
    lua_pushlightuserdata(L, const_cast<void*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

class_map* get_class_map(lua_State* L)
{
    push_registry_value(L, &g_state_key);
    auto* map = static_cast<class_map*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return map;
}

class_rep* class_of_instance(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return nullptr;
    lua_pushlightuserdata(L, &g_instance_key);
    lua_rawget(L, -2);
    auto* cls = static_cast<class_rep*>(lua_touserdata(L, -1));
    lua_pop(L, 2);
    return cls;
}

// The collector's finalisers empty what they free rather than destroy it:
// scripts reach them through debug.getmetatable and may call them by hand on
// live values, which must stay valid.
int release_class_map(lua_State* L)
{
    class_map* map = get_class_map(L);
    if (map && lua_touserdata(L, 1) == map)
    {
        class_map empty;
        std::swap(*map, empty);
    }
    return 0;
}

int release_class(lua_State* L)
{
    if (class_rep* cls = get_class_rep(L, 1))
        cls->release();
    return 0;
}

// A released watch counts as an object gone.
int release_watch(lua_State* L)
{
    if (class_of_instance(L, 1))
    {
        auto* holder = static_cast<instance_holder*>(lua_touserdata(L, 1));
        delete holder->watch;
        holder->watch = nullptr;
    }
    return 0;
}

// Leaves the member table's entry for the key at `key` on the stack.
void get_member(lua_State* L, const class_rep* cls, int key)
{
    cls->get_table(L);
    lua_pushvalue(L, key);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

bool is_property(lua_State* L, int index)
{
    return lua_tocfunction(L, index) == &property_tag;
}

class_rep* upvalue_class(lua_State* L)
{
    return static_cast<class_rep*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// instance[key]: methods and functions come from the member table, a
// property calls its getter with the instance.
int instance_index(lua_State* L)
{
    get_member(L, upvalue_class(L), 2);
    if (is_property(L, -1))
    {
        lua_getupvalue(L, -1, 1);
        lua_pushvalue(L, 1);
        lua_call(L, 1, 1);
    }
    return 1;
}

// instance[key] = value: only properties with a setter take assignments; the
// objects are the core's own, so Lua cannot hang fields of its own on them.
int instance_newindex(lua_State* L)
{
    const class_rep* cls = upvalue_class(L);
    get_member(L, cls, 2);
    if (!is_property(L, -1))
        return luaL_error(L, "class %s has no property '%s' to assign", cls->name(), lua_tostring(L, 2));
    if (!lua_getupvalue(L, -1, 2))
        return luaL_error(L, "property '%s' of class %s is read-only", lua_tostring(L, 2), cls->name());
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 3);
    lua_call(L, 2, 0);
    return 0;
}

// Each call hands out a new reference, so identity is the object's address.
int instance_eq(lua_State* L)
{
    const bool same = class_of_instance(L, 1) && class_of_instance(L, 1) == class_of_instance(L, 2) &&
                      static_cast<instance_holder*>(lua_touserdata(L, 1))->object ==
                          static_cast<instance_holder*>(lua_touserdata(L, 2))->object;
    lua_pushboolean(L, same);
    return 1;
}

int instance_tostring(lua_State* L)
{
    const class_rep* cls = class_of_instance(L, 1);
    if (!cls)
        return luaL_error(L, "not an object of a registered class");
    lua_pushfstring(L, "%s: %p", cls->name(), static_cast<instance_holder*>(lua_touserdata(L, 1))->object);
    return 1;
}

// The class metamethods are reachable from Lua only through the metatable,
// which is hidden from scripts; still, refuse anything but a class record.
class_rep* checked_class(lua_State* L)
{
    class_rep* cls = get_class_rep(L, 1);
    if (!cls)
        luaL_error(L, "not a registered class");
    return cls;
}

// class[key]: the member table first, then the static constants.
int class_index(lua_State* L)
{
    const class_rep* cls = checked_class(L);
    get_member(L, cls, 2);
    if (lua_isnil(L, -1) && lua_type(L, 2) == LUA_TSTRING)
    {
        const auto constant = cls->static_constants().find(lua_tostring(L, 2));
        if (constant != cls->static_constants().end())
            lua_pushnumber(L, constant->second);
    }
    return 1;
}

// class[key] = value adds to the member table, which is how scripts extend a
// registered class with functions of their own.
int class_newindex(lua_State* L)
{
    checked_class(L)->get_table(L);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    lua_rawset(L, -3);
    return 0;
}

int class_call(lua_State* L)
{
    return luaL_error(L, "class %s has no constructor: its objects come only from the program",
                      checked_class(L)->name());
}

int class_tostring(lua_State* L)
{
    lua_pushfstring(L, "class %s", checked_class(L)->name());
    return 1;
}

void set_function(lua_State* L, const char* name, lua_CFunction fn)
{
    lua_pushcfunction(L, fn);
    lua_setfield(L, -2, name);
}

void set_closure(lua_State* L, const char* name, lua_CFunction fn, class_rep* cls)
{
    lua_pushlightuserdata(L, cls);
    lua_pushcclosure(L, fn, 1);
    lua_setfield(L, -2, name);
}

int new_ref(lua_State* L)
{
    return luaL_ref(L, LUA_REGISTRYINDEX);
}
}

class_rep::class_rep(lua_State* L, const char* name, const std::type_info& type)
    : m_name(name), m_type(&type)
{
    lua_newtable(L);
    m_table_ref = new_ref(L);
    lua_newtable(L);
    m_default_table_ref = new_ref(L);

    lua_newtable(L);
    set_closure(L, "__index", instance_index, this);
    set_closure(L, "__newindex", instance_newindex, this);
    set_function(L, "__eq", instance_eq);
    set_function(L, "__tostring", instance_tostring);
    lua_pushlightuserdata(L, &g_instance_key);
    lua_pushlightuserdata(L, this);
    lua_rawset(L, -3);
    m_instance_metatable_ref = new_ref(L);
}

// The references die with the state: class records are anchored in the
// registry and only collected when the state closes.
class_rep::~class_rep() = default;

void class_rep::release()
{
    std::string().swap(m_name);
    std::map<std::string, int>().swap(m_static_constants);
}

void class_rep::set_watch(lua_State* L, watch_factory factory)
{
    m_watch = factory;
    get_instance_metatable(L);
    set_function(L, "__gc", release_watch);
    lua_pop(L, 1);
}

void class_rep::get_table(lua_State* L) const
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_table_ref);
}

void class_rep::get_default_table(lua_State* L) const
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_default_table_ref);
}

void class_rep::get_instance_metatable(lua_State* L) const
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_instance_metatable_ref);
}

int property_tag(lua_State* L)
{
    return luaL_error(L, "a property cannot be called");
}

void open_classes(lua_State* L)
{
    push_registry_value(L, &g_state_key);
    const bool opened = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (opened)
        return;

    lua_pushlightuserdata(L, &g_state_key);
    new (lua_newuserdata(L, sizeof(class_map))) class_map;
    lua_newtable(L);
    set_function(L, "__gc", release_class_map);
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushlightuserdata(L, &g_class_metatable_key);
    lua_newtable(L);
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "__luabind_classrep");
    set_function(L, "__index", class_index);
    set_function(L, "__newindex", class_newindex);
    set_function(L, "__call", class_call);
    set_function(L, "__tostring", class_tostring);
    set_function(L, "__gc", release_class);
    // Keeps the metatable from plain scripts; native readers of the records
    // use lua_getmetatable, which ignores this field (and so does
    // debug.getmetatable, hence the harmless finaliser).
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_rawset(L, LUA_REGISTRYINDEX);

    lua_pushlightuserdata(L, &g_class_anchor_key);
    lua_newtable(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

class_rep* get_class_rep(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return nullptr;
    push_registry_value(L, &g_class_metatable_key);
    const bool is_class = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return is_class ? static_cast<class_rep*>(lua_touserdata(L, index)) : nullptr;
}

class_rep* find_class(lua_State* L, const std::type_info& type)
{
    class_map* map = get_class_map(L);
    if (!map)
        return nullptr;
    const auto found = map->classes.find(type);
    return found == map->classes.end() ? nullptr : found->second;
}

class_rep* create_class(lua_State* L, const char* name, const std::type_info& type)
{
    open(L);
    auto* cls = new (lua_newuserdata(L, sizeof(class_rep))) class_rep(L, name, type);
    push_registry_value(L, &g_class_metatable_key);
    lua_setmetatable(L, -2);

    push_registry_value(L, &g_class_anchor_key);
    lua_pushvalue(L, -2);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    get_class_map(L)->classes[type] = cls;
    return cls;
}

void push_instance(lua_State* L, const std::type_info& type, const void* object)
{
    if (!object)
    {
        lua_pushnil(L);
        return;
    }
    class_rep* cls = find_class(L, type);
    if (!cls)
    {
        const std::string message = "trying to use unregistered class: " + type_name(type);
        raise(L, message.c_str());
    }
    if (cls->push())
    {
        cls->push()(L, const_cast<void*>(object));
        return;
    }
    // The Lua allocations come first: they may raise, and nothing C++ must be
    // pending then. A watched reference counts as gone until its watch exists.
    auto* holder = static_cast<instance_holder*>(lua_newuserdata(L, sizeof(instance_holder)));
    holder->cls = cls;
    holder->object = const_cast<void*>(object);
    holder->watched = cls->watch() != nullptr;
    holder->watch = nullptr;
    cls->get_instance_metatable(L);
    lua_setmetatable(L, -2);
    if (holder->watched)
        holder->watch = cls->watch()(const_cast<void*>(object));
}

void* get_instance(lua_State* L, int index, const std::type_info& type)
{
    const class_rep* cls = class_of_instance(L, index);
    if (!cls || cls->type() != type)
        return nullptr;
    const auto* holder = static_cast<instance_holder*>(lua_touserdata(L, index));
    return gone(holder) ? nullptr : holder->object;
}

bool is_gone_instance(lua_State* L, int index)
{
    return class_of_instance(L, index) && gone(static_cast<instance_holder*>(lua_touserdata(L, index)));
}

std::string kind_name(lua_State* L, int index)
{
    if (const class_rep* cls = class_of_instance(L, index))
        return cls->name();
    if (const class_rep* cls = get_class_rep(L, index))
        return std::string("class ") + cls->name();
    return lua_typename(L, lua_type(L, index));
}

std::string class_name(lua_State* L, const std::type_info& type)
{
    const class_rep* cls = find_class(L, type);
    return cls ? cls->name() : "unregistered " + type_name(type);
}

std::string type_name(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? readable.get() : type.name();
}
}
}
