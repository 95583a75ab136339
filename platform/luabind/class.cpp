/*
 * Collects what a class exposes to Lua, then builds it in a given state. The add methods only
 * queue members; register_into creates the class, fills its member table and stores the class in
 * the target table under its name. Names are kept as bare pointers, so their strings must outlive
 * the registration.
 */
#include "platform/luabind/class.hpp"

namespace luabind
{
namespace detail
{
class_registration::class_registration(const char* name, const std::type_info& type) : m_name(name), m_type(type)
{
}

void class_registration::add_method(const char* name, std::unique_ptr<overload_base> overload)
{
    m_methods.push_back({name, std::move(overload)});
}

void class_registration::add_property(const char* name, std::unique_ptr<overload_base> getter,
                                      std::unique_ptr<overload_base> setter)
{
    m_properties.push_back({name, std::move(getter), std::move(setter)});
}

void class_registration::add_constant(const char* name, int number)
{
    m_constants.emplace_back(name, number);
}

void class_registration::add_scope(scope registrations)
{
    m_scopes.push_back(std::move(registrations));
}

// Adds copies of the shared overloads, so that the same registration can go
// into another state.
void class_registration::register_into(lua_State* L, int table)
{
    class_rep* cls = create_class(L, m_name, m_type);
    if (m_watch)
        cls->set_watch(L, m_watch);
    cls->set_push(m_push);
    cls->get_table(L);
    // An absolute index, which still finds the member table while the pushes below move the top of
    // the stack.
    const int members = lua_gettop(L);

    for (const method& one : m_methods)
        if (one.overload)
            add_overload(L, members, one.name, one.overload);

    // A property is a closure of the marker function whose upvalues are the
    // getter and, for a writable one, the setter.
    for (const property& one : m_properties)
    {
        // A property without a getter is dropped, even when it has a setter.
        if (!one.getter)
            continue;
        lua_pushstring(L, one.name);
        push_function(L, one.name, one.getter);
        int upvalues = 1;
        if (one.setter)
        {
            push_function(L, one.name, one.setter);
            ++upvalues;
        }
        lua_pushcclosure(L, property_tag, upvalues);
        lua_rawset(L, members);
    }

    for (const value& one : m_constants)
        cls->add_static_constant(one.name, one.number);

    for (const scope& registrations : m_scopes)
        registrations.register_into(L, members);

    // Drops the member table, which leaves the class on top; once the name is pushed, the class is
    // at -2.
    lua_pop(L, 1);
    lua_pushstring(L, m_name);
    lua_pushvalue(L, -2);
    lua_rawset(L, table);
    lua_pop(L, 1);
}
}
}
