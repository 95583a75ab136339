#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "platform/luabind/detail/class_rep.hpp"
#include "platform/luabind/lua_include.hpp"

namespace luabind
{
class object;

namespace detail
{
// Truncates a Lua number towards zero into an integer type, saturating at the
// type's limits (and giving 0 for NaN) instead of overflowing.
template <class T>
T to_integer(lua_Number n)
{
    if (std::isnan(n))
        return 0;
    if (n <= static_cast<lua_Number>(std::numeric_limits<T>::lowest()))
        return std::numeric_limits<T>::lowest();
    if (n >= static_cast<lua_Number>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(n);
}

// converter<T> says whether a Lua value can become a T (match), makes it one
// (get), makes a Lua value of a T (push) and names the kind in messages.
// The kinds do not mix: a number is never taken for a string nor a string for
// a number, so overloads are chosen by the kinds of the Lua arguments alone.
template <class T, class Enable = void>
struct converter;

template <class T>
struct converter<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
{
    static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T get(lua_State* L, int i) { return to_integer<T>(lua_tonumber(L, i)); }
    static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static std::string name(lua_State*) { return "number"; }
};

template <class T>
struct converter<T, std::enable_if_t<std::is_floating_point_v<T>>>
{
    static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T get(lua_State* L, int i) { return static_cast<T>(lua_tonumber(L, i)); }
    static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static std::string name(lua_State*) { return "number"; }
};

template <class T>
struct converter<T, std::enable_if_t<std::is_enum_v<T>>>
{
    using underlying = std::underlying_type_t<T>;
    static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T get(lua_State* L, int i) { return static_cast<T>(to_integer<underlying>(lua_tonumber(L, i))); }
    static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(static_cast<underlying>(v))); }
    static std::string name(lua_State*) { return "number"; }
};

template <>
struct converter<bool>
{
    static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
    static void push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static std::string name(lua_State*) { return "boolean"; }
};

// Strings are narrow byte strings passed unchanged, zero bytes included.
template <>
struct converter<std::string>
{
    static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string get(lua_State* L, int i)
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, i, &length);
        return std::string(text, length);
    }
    static void push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string name(lua_State*) { return "string"; }
};

// Bytes held elsewhere, copied once, into the Lua string: a large range of
// a buffer goes out without a copy of its own first. Taken from Lua, the
// view is of the string on the stack, good for the call.
template <>
struct converter<std::string_view>
{
    static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static std::string_view get(lua_State* L, int i)
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, i, &length);
        return std::string_view(text, length);
    }
    static void push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    static std::string name(lua_State*) { return "string"; }
};

template <>
struct converter<const char*>
{
    static bool match(lua_State* L, int i) { return lua_type(L, i) == LUA_TSTRING; }
    static const char* get(lua_State* L, int i) { return lua_tostring(L, i); }
    static void push(lua_State* L, const char* v)
    {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
    }
    static std::string name(lua_State*) { return "string"; }
};

template <>
struct converter<char*> : converter<const char*>
{
};

template <class T>
constexpr bool is_bound_class_v = std::is_class_v<T> && !std::is_same_v<T, std::string> &&
                                   !std::is_same_v<T, std::string_view> && !std::is_same_v<T, object>;

// A pointer to an object of a registered class: an instance of exactly that
// class, or nil for null. Lua never owns the object.
template <class T>
struct converter<T*, std::enable_if_t<is_bound_class_v<std::remove_cv_t<T>>>>
{
    using type = std::remove_cv_t<T>;
    static bool match(lua_State* L, int i) { return lua_isnil(L, i) || get_instance(L, i, typeid(type)); }
    static T* get(lua_State* L, int i) { return static_cast<T*>(get_instance(L, i, typeid(type))); }
    static void push(lua_State* L, T* v) { push_instance(L, typeid(type), v); }
    static std::string name(lua_State* L) { return class_name(L, typeid(type)); }
};

// A registered class taken by reference: an instance is required.
template <class T>
struct converter<T, std::enable_if_t<is_bound_class_v<T>>>
{
    static bool match(lua_State* L, int i) { return get_instance(L, i, typeid(T)) != nullptr; }
    static T& get(lua_State* L, int i) { return *static_cast<T*>(get_instance(L, i, typeid(T))); }
    static void push(lua_State* L, const T& v) { push_instance(L, typeid(T), &v); }
    static std::string name(lua_State* L) { return class_name(L, typeid(T)); }
};

// The converter that handles a parameter or result type as written.
template <class T>
using converter_for = converter<std::remove_cv_t<std::remove_reference_t<T>>>;

// Pushes any convertible value; arrays of char (string literals) as strings.
template <class T>
void push(lua_State* L, const T& value)
{
    if constexpr (std::is_array_v<T>)
        converter<const char*>::push(L, value);
    else
        converter_for<T>::push(L, value);
}
}
}
