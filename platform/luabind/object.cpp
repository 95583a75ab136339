/*
 * Holds Lua values through references in the registry, which keep them from being collected. Each
 * valid object owns its own reference: copying makes a new one, moving hands it over, and
 * destruction frees it. Operations push the referenced value, work on the stack and restore its
 * height, except that a failed read or write leaves the error value on top.
 */
#include "platform/luabind/object.hpp"

namespace luabind
{
object::object(const from_stack& value)
{
    lua_pushvalue(value.L, value.index);
    take(value.L);
}

object::object(const object& other)
{
    if (other.m_L)
    {
        other.push(other.m_L);
        take(other.m_L);
    }
}

object::object(object&& other) noexcept : m_L(other.m_L), m_ref(other.m_ref)
{
    other.m_L = nullptr;
    other.m_ref = LUA_NOREF;
}

object& object::operator=(const object& other)
{
    if (this != &other)
    {
        // The copy takes its reference before the old one is released by the move.
        object copy(other);
        *this = std::move(copy);
    }
    return *this;
}

object& object::operator=(object&& other) noexcept
{
    if (this != &other)
    {
        release();
        m_L = other.m_L;
        m_ref = other.m_ref;
        other.m_L = nullptr;
        other.m_ref = LUA_NOREF;
    }
    return *this;
}

object::~object()
{
    release();
}

void object::take(lua_State* L)
{
    m_L = L;
    // For nil, luaL_ref returns LUA_REFNIL and stores nothing, so an object holding nil is still
    // valid and pushes nil.
    m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
}

void object::release()
{
    if (m_L)
        luaL_unref(m_L, LUA_REGISTRYINDEX, m_ref);
    // Clearing the state makes a second release do nothing.
    m_L = nullptr;
    m_ref = LUA_NOREF;
}

void object::push(lua_State* L) const
{
    if (m_L)
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref);
    else
        lua_pushnil(L);
}

object::operator bool() const
{
    if (!m_L)
        return false;
    push(m_L);
    const bool truth = lua_toboolean(m_L, -1) != 0;
    lua_pop(m_L, 1);
    return truth;
}

index_proxy object::operator[](const char* key) const
{
    // An invalid object has no state to make the key in; reads through the proxy then give an
    // invalid object and writes do nothing.
    return index_proxy(*this, m_L ? object(m_L, key) : object());
}

index_proxy object::operator[](const object& key) const
{
    return index_proxy(*this, key);
}

object object::get(const object& key) const
{
    if (!m_L)
        return object();
    push(m_L);
    key.push(m_L);
    try
    {
        detail::gettable(m_L, -2);
    }
    catch (const error&)
    {
        // The stack holds the table and the error value; only the table goes, since the catcher
        // expects the error on top.
        lua_remove(m_L, -2);
        throw;
    }
    lua_remove(m_L, -2);
    object value;
    value.take(m_L);
    return value;
}

void object::set(const object& key, const object& v) const
{
    if (!m_L)
        return;
    push(m_L);
    key.push(m_L);
    v.push(m_L);
    try
    {
        detail::settable(m_L, -3);
    }
    catch (const error&)
    {
        lua_remove(m_L, -2);
        throw;
    }
    lua_pop(m_L, 1);
}

object globals(lua_State* L)
{
    return object(from_stack(L, LUA_GLOBALSINDEX));
}

object registry(lua_State* L)
{
    return object(from_stack(L, LUA_REGISTRYINDEX));
}

int type(const object& value)
{
    lua_State* L = value.interpreter();
    if (!L)
        return LUA_TNONE;
    value.push(L);
    const int kind = lua_type(L, -1);
    lua_pop(L, 1);
    return kind;
}

void rawset_value(const object& table, const char* key, const object& value)
{
    lua_State* L = table.interpreter();
    table.push(L);
    // Anything but a table is left alone, as lua_rawset needs a real table.
    if (lua_type(L, -1) == LUA_TTABLE)
    {
        lua_pushstring(L, key);
        value.push(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}
}
