/*
 * Collects registrations and applies them to a Lua table. A scope is a list of shared
 * registrations, so copies refer to the same ones; a module finds or creates its table, and the
 * list is then registered into it in order.
 */
#include "platform/luabind/scope.hpp"

#include "platform/luabind/open.hpp"

namespace luabind
{
namespace detail
{
registration::~registration() = default;

function_registration::function_registration(const char* name, std::unique_ptr<overload_base> overload)
    : m_name(name), m_overload(std::move(overload))
{
}

void function_registration::register_into(lua_State* L, int table)
{
    if (m_overload)
        add_overload(L, table, m_name, m_overload);
}
}

scope::scope(std::shared_ptr<detail::registration> registration)
{
    m_chain.push_back(std::move(registration));
}

scope& scope::operator,(scope other)
{
    m_chain.insert(m_chain.end(), other.m_chain.begin(), other.m_chain.end());
    return *this;
}

void scope::register_into(lua_State* L, int table) const
{
    for (const auto& registration : m_chain)
        registration->register_into(L, table);
}

module_::module_(lua_State* L, const char* name) : m_L(L), m_name(name)
{
}

void module_::operator[](scope registrations)
{
    open(m_L);
    if (!m_name)
    {
        // Copied to a real slot so that both branches leave one table to pop.
        lua_pushvalue(m_L, LUA_GLOBALSINDEX);
    }
    else
    {
        lua_pushstring(m_L, m_name);
        lua_rawget(m_L, LUA_GLOBALSINDEX);
        // An existing table is extended by later module statements; any other value under the name
        // is replaced.
        if (!lua_istable(m_L, -1))
        {
            lua_pop(m_L, 1);
            lua_newtable(m_L);
            lua_pushstring(m_L, m_name);
            lua_pushvalue(m_L, -2);
            lua_rawset(m_L, LUA_GLOBALSINDEX);
        }
    }
    // An absolute index stays right while registrations push values of their own.
    registrations.register_into(m_L, lua_gettop(m_L));
    lua_pop(m_L, 1);
}
}
