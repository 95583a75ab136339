#pragma once

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/luabind/scope.hpp"

namespace luabind
{
// A named integer constant of a class: .enum_("kinds")[ value("A", 1), value("B", 2) ]
struct value
{
    value(const char* name, int number) : name(name), number(number) {}
    const char* name;
    int number;
};

struct value_vector : std::vector<value>
{
    value_vector& operator,(const value& next)
    {
        push_back(next);
        return *this;
    }
};

inline value_vector operator,(const value& first, const value& second)
{
    value_vector values;
    values.push_back(first);
    values.push_back(second);
    return values;
}

namespace detail
{
class LUABIND_API class_registration : public registration
{
public:
    class_registration(const char* name, const std::type_info& type);
    void add_method(const char* name, std::unique_ptr<overload_base> overload);
    void add_property(const char* name, std::unique_ptr<overload_base> getter, std::unique_ptr<overload_base> setter);
    void add_constant(const char* name, int number);
    void add_scope(scope registrations);
    void set_watch(watch_factory factory) { m_watch = factory; }
    void set_push(object_pusher push) { m_push = push; }
    void register_into(lua_State* L, int table) override;

private:
    struct method
    {
        const char* name;
        std::shared_ptr<overload_base> overload;
    };
    struct property
    {
        const char* name;
        std::shared_ptr<overload_base> getter;
        std::shared_ptr<overload_base> setter;
    };

    const char* m_name;
    const std::type_info& m_type;
    std::vector<method> m_methods;
    std::vector<property> m_properties;
    std::vector<value> m_constants;
    std::vector<scope> m_scopes;
    watch_factory m_watch = nullptr;
    object_pusher m_push = nullptr;
};

// `.scope[ def(...), ... ]`: functions called through the class table.
template <class Class>
struct static_scope
{
    explicit static_scope(Class& owner) : m_owner(&owner) {}
    Class& operator[](scope registrations) const
    {
        m_owner->registration().add_scope(std::move(registrations));
        return *m_owner;
    }
    Class* m_owner;
};

template <class Class>
struct enum_maker
{
    Class& operator[](const value& one) const
    {
        m_owner->registration().add_constant(one.name, one.number);
        return *m_owner;
    }
    Class& operator[](const value_vector& values) const
    {
        for (const value& one : values)
            m_owner->registration().add_constant(one.name, one.number);
        return *m_owner;
    }
    Class* m_owner;
};
}

// A C++ class made known to Lua. Lua gets only non-owning references to the
// program's objects: there are no constructors, and no base classes declared
// to Lua; members of C++ base classes are bound as the class's own.
template <class T>
class class_ : public luabind::scope
{
public:
    explicit class_(const char* name) : class_(std::make_shared<detail::class_registration>(name, typeid(T))) {}
    class_(const class_& other) : luabind::scope(other), scope(*this), m_registration(other.m_registration) {}
    class_& operator=(const class_&) = delete;

    // A method (member function) or a function of the class table; the same
    // name again adds an overload. As with luabind, a member of a base class
    // is a method of this class: the object must be an instance of T.
    template <class F>
    class_& def(const char* name, F fn)
    {
        m_registration->add_method(name, detail::make_method_overload<T>(fn));
        return *this;
    }

    template <class D>
    class_& def_readonly(const char* name, D T::*member)
    {
        m_registration->add_property(name, std::make_unique<detail::member_reader<T, D>>(member), nullptr);
        return *this;
    }

    template <class D>
    class_& def_readwrite(const char* name, D T::*member)
    {
        m_registration->add_property(name, std::make_unique<detail::member_reader<T, D>>(member),
                                     std::make_unique<detail::member_writer<T, D>>(member));
        return *this;
    }

    detail::enum_maker<class_> enum_(const char*) { return detail::enum_maker<class_>{this}; }

    // References to this class's objects check that the object still exists
    // (see object_watch).
    class_& watched_by(watch_factory factory)
    {
        m_registration->set_watch(factory);
        return *this;
    }

    // Objects of this class reach Lua as another binding makes them (a
    // class that binding knows with more members): wherever this library
    // hands one over, `push` pushes it. Instances of this class are then
    // never made, so its methods are never called.
    class_& pushed_by(object_pusher push)
    {
        m_registration->set_push(push);
        return *this;
    }

    detail::class_registration& registration() { return *m_registration; }

    detail::static_scope<class_> scope;

private:
    explicit class_(const std::shared_ptr<detail::class_registration>& registration)
        : luabind::scope(registration), scope(*this), m_registration(registration)
    {
    }

    std::shared_ptr<detail::class_registration> m_registration;
};
}
