#pragma once

#include <memory>
#include <vector>

#include "platform/luabind/config.hpp"
#include "platform/luabind/detail/function.hpp"

namespace luabind
{
namespace detail
{
// One thing a scope adds to a table: a function, a class.
class LUABIND_API registration
{
public:
    virtual ~registration();
    // Adds itself to the table at the absolute stack index `table`.
    virtual void register_into(lua_State* L, int table) = 0;
};

class LUABIND_API function_registration : public registration
{
public:
    function_registration(const char* name, std::unique_ptr<overload_base> overload);
    void register_into(lua_State* L, int table) override;

private:
    const char* m_name;
    std::shared_ptr<overload_base> m_overload;
};
}

// A list of registrations, joined with the comma operator:
//   module(L, "Quillmere")[ def("f", &f), class_<C>("C").def("g", &C::g) ];
class LUABIND_API scope
{
public:
    scope() = default;
    explicit scope(std::shared_ptr<detail::registration> registration);
    scope& operator,(scope other);
    void register_into(lua_State* L, int table) const;

private:
    std::vector<std::shared_ptr<detail::registration>> m_chain;
};

// The target of a module statement: the global table of that name (created
// when missing), or the globals themselves when no name is given.
class LUABIND_API module_
{
public:
    module_(lua_State* L, const char* name);
    void operator[](scope registrations);

private:
    lua_State* m_L;
    const char* m_name;
};

inline module_ module(lua_State* L, const char* name = nullptr)
{
    return module_(L, name);
}

// A function under `name`; defining the same name again adds an overload.
template <class F>
scope def(const char* name, F fn)
{
    return scope(std::make_shared<detail::function_registration>(name, detail::make_overload(fn)));
}
}
