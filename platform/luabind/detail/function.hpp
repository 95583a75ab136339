#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "platform/luabind/config.hpp"
#include "platform/luabind/detail/convert.hpp"

namespace luabind
{
namespace detail
{
// One C++ function as Lua may call it. A Lua name holds a set of these
// (overloads); a call picks the one whose parameters match the kinds of the
// Lua arguments.
class LUABIND_API overload_base
{
public:
    virtual ~overload_base();
    virtual int arity() const = 0;
    // The arguments are at stack slots 1..arity().
    virtual bool match(lua_State* L) const = 0;
    // Converts the arguments, calls, pushes the result; returns the number of
    // results. May throw: the caller turns exceptions into Lua errors.
    virtual int call(lua_State* L) const = 0;
    // The parameter kinds, for messages: "(CConfigManager, string, number)".
    virtual std::string signature(lua_State* L) const = 0;
};

template <class R>
int push_result(lua_State* L, R&& value)
{
    using plain = std::remove_cv_t<std::remove_reference_t<R>>;
    static_assert(!is_bound_class_v<plain> || std::is_reference_v<R>,
                  "objects of registered classes are handed to Lua by pointer or reference, never by value");
    converter_for<R>::push(L, value);
    return 1;
}

template <class... A>
std::string parameter_list([[maybe_unused]] lua_State* L, const char* self)
{
    std::string text = "(";
    bool first = true;
    auto add = [&](const std::string& kind) {
        text += first ? "" : ", ";
        text += kind;
        first = false;
    };
    if (self)
        add(self);
    (add(converter_for<A>::name(L)), ...);
    return text + ")";
}

template <class... A, std::size_t... I>
bool match_arguments([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, std::index_sequence<I...>)
{
    return (converter_for<A>::match(L, first + static_cast<int>(I)) && ...);
}

// Calls f with the Lua arguments from slot `first` on, converted to A...
template <class R, class... A, class F, std::size_t... I>
int invoke(lua_State* L, [[maybe_unused]] int first, F&& f, std::index_sequence<I...>)
{
    if constexpr (std::is_void_v<R>)
    {
        f(converter_for<A>::get(L, first + static_cast<int>(I))...);
        return 0;
    }
    else
        return push_result<R>(L, f(converter_for<A>::get(L, first + static_cast<int>(I))...));
}

template <class R, class... A>
class function_overload : public overload_base
{
public:
    explicit function_overload(R (*fn)(A...)) : m_fn(fn) {}
    int arity() const override { return sizeof...(A); }
    bool match(lua_State* L) const override { return match_arguments<A...>(L, 1, std::index_sequence_for<A...>()); }
    int call(lua_State* L) const override
    {
        return invoke<R, A...>(L, 1, m_fn, std::index_sequence_for<A...>());
    }
    std::string signature(lua_State* L) const override { return parameter_list<A...>(L, nullptr); }

private:
    R (*m_fn)(A...);
};

// A member function; the object comes first, as Lua's method syntax passes it.
// Self is the registered class the method is defined on; the member itself
// may belong to a base class of it (a control's messages bound on a view), so
// the object is taken as a Self and converted to the member's class.
template <class Self, class C, class M, class R, class... A>
class method_overload : public overload_base
{
    static_assert(std::is_base_of_v<C, Self>, "a method is bound on its own class or a class derived from it");

public:
    explicit method_overload(M fn) : m_fn(fn) {}
    int arity() const override { return 1 + sizeof...(A); }
    bool match(lua_State* L) const override
    {
        return get_instance(L, 1, typeid(Self)) && match_arguments<A...>(L, 2, std::index_sequence_for<A...>());
    }
    int call(lua_State* L) const override
    {
        C* self = static_cast<Self*>(get_instance(L, 1, typeid(Self)));
        auto bound = [this, self](auto&&... args) -> decltype(auto) {
            return (self->*m_fn)(std::forward<decltype(args)>(args)...);
        };
        return invoke<R, A...>(L, 2, bound, std::index_sequence_for<A...>());
    }
    std::string signature(lua_State* L) const override
    {
        return parameter_list<A...>(L, class_name(L, typeid(Self)).c_str());
    }

private:
    M m_fn;
};

// Reads a data member; the getter of a property.
template <class C, class D>
class member_reader : public overload_base
{
public:
    explicit member_reader(D C::*member) : m_member(member) {}
    int arity() const override { return 1; }
    bool match(lua_State* L) const override { return get_instance(L, 1, typeid(C)) != nullptr; }
    int call(lua_State* L) const override
    {
        const C* self = static_cast<const C*>(get_instance(L, 1, typeid(C)));
        return push_result<const D&>(L, self->*m_member);
    }
    std::string signature(lua_State* L) const override { return "(" + class_name(L, typeid(C)) + ")"; }

private:
    D C::*m_member;
};

// Writes a data member; the setter of a writable property.
template <class C, class D>
class member_writer : public overload_base
{
public:
    explicit member_writer(D C::*member) : m_member(member) {}
    int arity() const override { return 2; }
    bool match(lua_State* L) const override
    {
        return get_instance(L, 1, typeid(C)) && converter_for<D>::match(L, 2);
    }
    int call(lua_State* L) const override
    {
        C* self = static_cast<C*>(get_instance(L, 1, typeid(C)));
        self->*m_member = converter_for<D>::get(L, 2);
        return 0;
    }
    std::string signature(lua_State* L) const override
    {
        return "(" + class_name(L, typeid(C)) + ", " + converter_for<D>::name(L) + ")";
    }

private:
    D C::*m_member;
};

template <class R, class... A>
std::unique_ptr<overload_base> make_overload(R (*fn)(A...))
{
    return std::make_unique<function_overload<R, A...>>(fn);
}

// Members are bound with the class that defines them as Self unless a class
// registration names a derived one (make_method_overload).
template <class Self, class C, class R, class... A>
std::unique_ptr<overload_base> make_method_overload(R (C::*fn)(A...))
{
    return std::make_unique<method_overload<Self, C, R (C::*)(A...), R, A...>>(fn);
}

template <class Self, class C, class R, class... A>
std::unique_ptr<overload_base> make_method_overload(R (C::*fn)(A...) const)
{
    return std::make_unique<method_overload<Self, C, R (C::*)(A...) const, R, A...>>(fn);
}

// A function of a class table, not a member: bound as it is.
template <class Self, class R, class... A>
std::unique_ptr<overload_base> make_method_overload(R (*fn)(A...))
{
    return make_overload(fn);
}

template <class C, class R, class... A>
std::unique_ptr<overload_base> make_overload(R (C::*fn)(A...))
{
    return make_method_overload<C>(fn);
}

template <class C, class R, class... A>
std::unique_ptr<overload_base> make_overload(R (C::*fn)(A...) const)
{
    return make_method_overload<C>(fn);
}

// Sets table[name] (the table at `table`) to a Lua function calling the
// overload; when table[name] already is such a function, the overload joins
// its set instead. Raw access: registration never runs Lua code. Overloads
// are shared, not moved, so that one scope can be registered into several
// states.
LUABIND_API void add_overload(lua_State* L, int table, const char* name, std::shared_ptr<overload_base> overload);

// Pushes a Lua function calling the one overload.
LUABIND_API void push_function(lua_State* L, const char* name, std::shared_ptr<overload_base> overload);
}
}
