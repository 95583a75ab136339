#include "scripting/ScriptRuntime.h"

#include <cstring>

#include "platform/luabind/detail/class_rep.hpp"

namespace
{
struct SBoundObject
{
    swig_type_info* type;
    int own;
    void* ptr;
    luabind::object_watch* watch; // null: the object is never checked
};

// The watch of an object known to be gone: a released watch, or an owned
// object already destroyed.
class CGoneWatch : public luabind::object_watch
{
public:
    bool alive() const override { return false; }
};
CGoneWatch g_gone;

bool IsGone(const SBoundObject* object)
{
    return object->watch && !object->watch->alive();
}

// Ends an object's watch; later uses find it gone.
void ReleaseWatch(SBoundObject* object)
{
    if (object->watch != &g_gone)
        delete object->watch;
    object->watch = &g_gone;
}

// What frees an owned class-less value once its bound object is gone.
struct SCompanion
{
    void* ptr;
    void (*free)(void*);
};

// Registry keys of the runtime's own tables: their addresses are unique.
char g_markerKey;
char g_companionsKey;
char g_companionMetaKey;

const char* const kClassRegistry = "SWIG";

// Pushes the registry table under a light key, made by `make` when missing.
void PushPrivateTable(lua_State* L, void* key, void (*make)(lua_State*))
{
    lua_pushlightuserdata(L, key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    make(L);
    lua_pushlightuserdata(L, key);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void MakePlainTable(lua_State* L)
{
    lua_newtable(L);
}

void MakeWeakKeyedTable(lua_State* L)
{
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
}

int FreeCompanion(lua_State* L)
{
    auto* companion = static_cast<SCompanion*>(lua_touserdata(L, 1));
    if (companion && companion->ptr)
    {
        companion->free(companion->ptr);
        companion->ptr = nullptr;
    }
    return 0;
}

void MakeCompanionMeta(lua_State* L)
{
    lua_newtable(L);
    lua_pushcfunction(L, FreeCompanion);
    lua_setfield(L, -2, "__gc");
}

// With the new bound object on top: ties a companion that frees ptr to it.
void AttachCompanion(lua_State* L, void* ptr, void (*free)(void*))
{
    PushPrivateTable(L, &g_companionsKey, MakeWeakKeyedTable);
    lua_pushvalue(L, -2);
    auto* companion = static_cast<SCompanion*>(lua_newuserdata(L, sizeof(SCompanion)));
    companion->ptr = ptr;
    companion->free = free;
    PushPrivateTable(L, &g_companionMetaKey, MakeCompanionMeta);
    lua_setmetatable(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Whether the environment on top of the stack is the marker table; pops it.
// Inside a wrapper the marker is the running function's own environment,
// which saves the registry lookup.
bool PopIsMarker(lua_State* L, bool inWrapper)
{
    if (inWrapper && lua_rawequal(L, -1, LUA_ENVIRONINDEX))
    {
        lua_pop(L, 1);
        return true;
    }
    lua_pushlightuserdata(L, &g_markerKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool marker = lua_istable(L, -1) && lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return marker;
}

// The bound object at index, or null for any other value. Foreign userdata
// are told apart by their environment and size alone.
SBoundObject* ToBoundObject(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA)
        return nullptr;
    lua_getfenv(L, index);
    if (!PopIsMarker(L, false) || lua_objlen(L, index) != sizeof(SBoundObject))
        return nullptr;
    return static_cast<SBoundObject*>(lua_touserdata(L, index));
}

int ConvertBoundObject(SBoundObject* object, void** ptr, swig_type_info* type)
{
    if (!object || IsGone(object))
        return -1;
    for (swig_cast_info* cast = type->cast; cast; cast = cast->next)
    {
        if (cast->type != object->type)
            continue;
        // The entry that matched moves to the front: the next conversion of
        // the same type finds it first.
        if (cast != type->cast)
        {
            cast->prev->next = cast->next;
            if (cast->next)
                cast->next->prev = cast->prev;
            cast->next = type->cast;
            cast->prev = nullptr;
            type->cast->prev = cast;
            type->cast = cast;
        }
        *ptr = cast->converter ? cast->converter(object->ptr) : object->ptr;
        return 0;
    }
    return -1;
}

// Getters, setters and item handlers count only as native functions: a Lua
// function stored there is not used.
bool IsNativeFunction(lua_State* L, int index)
{
    return lua_iscfunction(L, index) != 0;
}

// Pushes metatable[field][key] for the metatable at mt; nil when either is missing.
void RawGetIn(lua_State* L, int mt, const char* field, int key)
{
    lua_pushstring(L, field);
    lua_rawget(L, mt);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_pushnil(L);
        return;
    }
    lua_pushvalue(L, key);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

// Sets metatable[field][name] = the value on top (popped).
void SetIn(lua_State* L, const char* field, const char* name)
{
    lua_pushstring(L, field);
    lua_rawget(L, -3);
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 2);
        return;
    }
    lua_pushstring(L, name);
    lua_pushvalue(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 2);
}
}

void SWIG_Lua_push_marker(lua_State* L)
{
    PushPrivateTable(L, &g_markerKey, MakePlainTable);
}

void SWIG_Lua_push_function(lua_State* L, lua_CFunction f)
{
    lua_pushcfunction(L, f);
    SWIG_Lua_push_marker(L);
    lua_setfenv(L, -2);
}

void SWIG_Lua_get_class_registry(lua_State* L)
{
    lua_pushstring(L, kClassRegistry);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushstring(L, kClassRegistry);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void SWIG_Lua_NewPointerObj(lua_State* L, void* ptr, swig_type_info* type, int own)
{
    if (!ptr)
    {
        lua_pushnil(L);
        return;
    }
    auto* object = static_cast<SBoundObject*>(lua_newuserdata(L, sizeof(SBoundObject)));
    object->type = type;
    object->own = own ? 1 : 0;
    object->ptr = ptr;
    object->watch = nullptr;
    SWIG_Lua_push_marker(L);
    lua_setfenv(L, -2);
    if (swig_lua_class* cls = type->clientdata)
    {
        SWIG_Lua_get_class_registry(L);
        lua_getfield(L, -1, cls->name);
        const bool finalised = lua_istable(L, -1);
        if (finalised)
            lua_setmetatable(L, -3);
        else
            lua_pop(L, 1);
        lua_pop(L, 1);
        // Made last, when Lua can no longer fail here; only the metatable's
        // finaliser frees a watch, so without one the object counts as gone.
        if (type->watch)
            object->watch = finalised ? type->watch(ptr) : &g_gone;
    }
    else if (own && type->free_owned)
    {
        AttachCompanion(L, ptr, type->free_owned);
    }
}

int SWIG_Lua_ConvertPtr(lua_State* L, int index, void** ptr, swig_type_info* type)
{
    if (lua_isnil(L, index))
    {
        *ptr = nullptr;
        return 0;
    }
    return ConvertBoundObject(ToBoundObject(L, index), ptr, type);
}

int SWIG_Lua_ConvertPtrInWrapper(lua_State* L, int index, void** ptr, swig_type_info* type)
{
    switch (lua_type(L, index))
    {
    case LUA_TNIL:
        *ptr = nullptr;
        return 0;
    case LUA_TUSERDATA:
        break;
    default:
        return -1;
    }
    lua_getfenv(L, index);
    if (!PopIsMarker(L, true) || lua_objlen(L, index) != sizeof(SBoundObject))
        return -1;
    return ConvertBoundObject(static_cast<SBoundObject*>(lua_touserdata(L, index)), ptr, type);
}

bool SWIG_Lua_IsGone(lua_State* L, int index)
{
    const SBoundObject* object = ToBoundObject(L, index);
    return object && IsGone(object);
}

const char* SWIG_Lua_typename(lua_State* L, int index)
{
    if (SBoundObject* object = ToBoundObject(L, index))
        return object->type->str;
    if (lua_isuserdata(L, index))
        return "userdata (unknown type)";
    return lua_typename(L, lua_type(L, index));
}

int SWIG_Lua_type(lua_State* L)
{
    lua_pushstring(L, SWIG_Lua_typename(L, 1));
    return 1;
}

int SWIG_Lua_equal(lua_State* L)
{
    SBoundObject* a = ToBoundObject(L, 1);
    SBoundObject* b = ToBoundObject(L, 2);
    if (!a || !b)
        return 0;
    lua_pushboolean(L, a->ptr == b->ptr);
    return 1;
}

int SWIG_Lua_class_get(lua_State* L)
{
    if (!lua_getmetatable(L, 1))
        return 0;
    const int mt = lua_gettop(L);
    RawGetIn(L, mt, ".get", 2);
    if (IsNativeFunction(L, -1))
    {
        lua_pushvalue(L, 1);
        lua_call(L, 1, 1);
        return 1;
    }
    lua_pop(L, 1);
    RawGetIn(L, mt, ".fn", 2);
    if (lua_isfunction(L, -1))
        return 1;
    lua_pop(L, 1);
    lua_getfield(L, mt, "__getitem");
    if (IsNativeFunction(L, -1))
    {
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 2);
        lua_call(L, 2, 1);
        return 1;
    }
    return 0;
}

int SWIG_Lua_class_set(lua_State* L)
{
    if (!lua_getmetatable(L, 1))
        return 0;
    const int mt = lua_gettop(L);
    RawGetIn(L, mt, ".set", 2);
    if (IsNativeFunction(L, -1))
    {
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 3);
        lua_call(L, 2, 0);
        return 0;
    }
    lua_pop(L, 1);
    lua_getfield(L, mt, "__setitem");
    if (IsNativeFunction(L, -1))
    {
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, 3);
        lua_call(L, 3, 0);
    }
    // Anything else is ignored: a bound object stores nothing of its own.
    return 0;
}

// Scripts reach this finaliser through getmetatable and may call it by hand
// on a live object: whatever it destroyed or released counts as gone.
int SWIG_Lua_class_destruct(lua_State* L)
{
    SBoundObject* object = ToBoundObject(L, 1);
    if (!object)
        return 0;
    if (object->watch)
        ReleaseWatch(object);
    if (!object->own || !object->type->clientdata)
        return 0;
    if (void (*destroy)(void*) = object->type->clientdata->destructor)
    {
        destroy(object->ptr);
        ReleaseWatch(object);
    }
    object->own = 0;
    return 0;
}

int SWIG_Lua_module_get(lua_State* L)
{
    if (!lua_getmetatable(L, 1))
        return 0;
    RawGetIn(L, lua_gettop(L), ".get", 2);
    if (IsNativeFunction(L, -1))
    {
        lua_call(L, 0, 1);
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

int SWIG_Lua_module_set(lua_State* L)
{
    lua_settop(L, 3);
    if (lua_getmetatable(L, 1))
    {
        RawGetIn(L, 4, ".set", 2);
        if (IsNativeFunction(L, -1))
        {
            lua_pushvalue(L, 3);
            lua_call(L, 1, 0);
            return 0;
        }
        lua_settop(L, 3);
    }
    lua_rawset(L, 1);
    return 0;
}

void SWIG_Lua_add_class_details(lua_State* L, swig_lua_class* cls)
{
    for (int i = 0; cls->bases[i]; ++i)
        SWIG_Lua_add_class_details(L, cls->bases[i]);
    for (swig_lua_attribute* a = cls->attributes; a->name; ++a)
    {
        SWIG_Lua_push_function(L, a->getmethod);
        SetIn(L, ".get", a->name);
        if (a->setmethod)
        {
            SWIG_Lua_push_function(L, a->setmethod);
            SetIn(L, ".set", a->name);
        }
    }
    for (swig_lua_method* m = cls->methods; m->name; ++m)
    {
        SWIG_Lua_push_function(L, m->func);
        SetIn(L, ".fn", m->name);
    }
    for (swig_lua_method* m = cls->methods; m->name; ++m)
    {
        if (std::strncmp(m->name, "__", 2) == 0)
        {
            lua_pushstring(L, m->name);
            SWIG_Lua_push_function(L, m->func);
            lua_rawset(L, -3);
        }
    }
}

void SWIG_TypeClientData(swig_type_info* type, void* clientdata)
{
    type->clientdata = static_cast<swig_lua_class*>(clientdata);
    for (swig_cast_info* cast = type->cast; cast; cast = cast->next)
    {
        if (!cast->converter && cast->type != type && !cast->type->clientdata)
            SWIG_TypeClientData(cast->type, clientdata);
    }
}
