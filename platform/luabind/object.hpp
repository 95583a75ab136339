#pragma once

#include <string>

#include "platform/luabind/config.hpp"
#include "platform/luabind/detail/convert.hpp"
#include "platform/luabind/error.hpp"

namespace luabind
{
// Names a value on the stack, for object's constructor.
struct from_stack
{
    from_stack(lua_State* state, int i) : L(state), index(i) {}
    lua_State* L;
    int index;
};

class index_proxy;

// A Lua value held from C++ through a registry reference. A default object is
// invalid (it belongs to no state); objects must not outlive their state.
class LUABIND_API object
{
public:
    object() = default;
    explicit object(const from_stack& value);
    template <class T>
    object(lua_State* L, const T& value)
    {
        detail::push(L, value);
        take(L);
    }
    object(const object& other);
    object(object&& other) noexcept;
    object& operator=(const object& other);
    object& operator=(object&& other) noexcept;
    ~object();

    bool is_valid() const { return m_L != nullptr; }
    lua_State* interpreter() const { return m_L; }
    void push(lua_State* L) const;
    // Valid and neither nil nor false.
    explicit operator bool() const;

    // value[key], honouring metamethods; a raised error becomes luabind::error.
    // The result reads like an object and takes assignments:
    //   globals(L)["answer"] = 42;
    index_proxy operator[](const char* key) const;
    index_proxy operator[](const object& key) const;
    // value[key] read at once.
    object get(const object& key) const;
    // value[key] = v, honouring metamethods; errors as for reads.
    void set(const object& key, const object& v) const;

    // Calls the value in protected mode with the arguments; luabind::error on
    // failure. The first result, or nil.
    template <class... A>
    object operator()(const A&... args) const;

private:
    // Pops the top value of L into this object.
    void take(lua_State* L);
    void release();

    lua_State* m_L = nullptr;
    int m_ref = LUA_NOREF;
};

// A table slot: reads as the value in it, and assigning to it assigns to the
// table (metamethods included), as luabind's index proxies do.
class LUABIND_API index_proxy
{
public:
    index_proxy(const object& table, const object& key) : m_table(table), m_key(key) {}

    operator object() const { return m_table.get(m_key); }

    index_proxy& operator=(const object& value)
    {
        m_table.set(m_key, value);
        return *this;
    }
    index_proxy& operator=(const index_proxy& value)
    {
        m_table.set(m_key, object(value));
        return *this;
    }
    template <class T>
    index_proxy& operator=(const T& value)
    {
        m_table.set(m_key, object(m_table.interpreter(), value));
        return *this;
    }

    index_proxy operator[](const char* key) const { return object(*this)[key]; }
    index_proxy operator[](const object& key) const { return object(*this)[key]; }
    explicit operator bool() const { return static_cast<bool>(object(*this)); }

    template <class... A>
    object operator()(const A&... args) const;

private:
    object m_table;
    object m_key;
};

LUABIND_API object globals(lua_State* L);
LUABIND_API object registry(lua_State* L);
// The Lua type (LUA_TNIL, LUA_TNUMBER, ...) of the value; LUA_TNONE when invalid.
LUABIND_API int type(const object& value);
// table[key] = value without metamethods.
LUABIND_API void rawset_value(const object& table, const char* key, const object& value);

namespace detail
{
template <>
struct converter<object>
{
    static bool match(lua_State* L, int i) { return lua_type(L, i) != LUA_TNONE; }
    static object get(lua_State* L, int i) { return object(from_stack(L, i)); }
    static void push(lua_State* L, const object& v) { v.push(L); }
    static std::string name(lua_State*) { return "value"; }
};

template <class... A>
int push_arguments([[maybe_unused]] lua_State* L, const A&... args)
{
    (detail::push(L, args), ...);
    return static_cast<int>(sizeof...(A));
}

template <class R>
R take_result(lua_State* L)
{
    using conv = converter_for<R>;
    if (!conv::match(L, -1))
    {
        lua_pop(L, 1);
        throw cast_failed(L, typeid(R));
    }
    R result = conv::get(L, -1);
    lua_pop(L, 1);
    return result;
}
}

// The value as a T; cast_failed when its kind does not fit.
template <class T>
T object_cast(const object& value)
{
    lua_State* L = value.interpreter();
    if (!L)
        throw cast_failed(nullptr, typeid(T));
    value.push(L);
    return detail::take_result<T>(L);
}

// Calls `fn` in protected mode (no message handler) with the arguments and
// converts its first result to R. A Lua error throws luabind::error with the
// error value on top of the stack; a result of another kind throws
// cast_failed.
template <class R, class... A>
R call_function(const object& fn, const A&... args)
{
    lua_State* L = fn.interpreter();
    fn.push(L);
    const int count = detail::push_arguments(L, args...);
    if constexpr (std::is_void_v<R>)
        detail::pcall(L, count, 0);
    else
    {
        detail::pcall(L, count, 1);
        return detail::take_result<R>(L);
    }
}

// The same for the global function called `name`.
template <class R, class... A>
R call_function(lua_State* L, const char* name, const A&... args)
{
    return call_function<R>(globals(L)[name], args...);
}

template <class... A>
object object::operator()(const A&... args) const
{
    return call_function<object>(*this, args...);
}

template <class... A>
object index_proxy::operator()(const A&... args) const
{
    return call_function<object>(object(*this), args...);
}
}
