#pragma once

#include <exception>
#include <typeinfo>

#include "platform/luabind/config.hpp"
#include "platform/luabind/lua_include.hpp"

namespace luabind
{
// A failed call into Lua. The Lua error value lies on top of the state's stack
// while the exception travels; whoever catches it reads and pops that value.
class LUABIND_API error : public std::exception
{
public:
    explicit error(lua_State* L) noexcept : m_L(L) {}
    const char* what() const noexcept override;
    lua_State* state() const noexcept { return m_L; }

private:
    lua_State* m_L;
};

// A Lua value could not be converted to the C++ type asked for. Nothing is
// left on the stack for it.
class LUABIND_API cast_failed : public std::exception
{
public:
    cast_failed(lua_State* L, const std::type_info& info) noexcept : m_L(L), m_info(&info) {}
    const char* what() const noexcept override;
    lua_State* state() const noexcept { return m_L; }
    const std::type_info& info() const noexcept { return *m_info; }

private:
    lua_State* m_L;
    const std::type_info* m_info;
};

namespace detail
{
// Pushes a message and throws luabind::error for it.
[[noreturn]] LUABIND_API void raise(lua_State* L, const char* message);

// lua_pcall without a message handler: on failure throws luabind::error with
// the error value left on top of the stack.
LUABIND_API void pcall(lua_State* L, int nargs, int nresults);

// Replaces the key on top of the stack by table[key], the value at `index`
// being indexed with its metamethods. A raised error becomes luabind::error
// instead of escaping through C++ frames.
LUABIND_API void gettable(lua_State* L, int index);

// Sets table[key] = value, the key and the value being the two values on top
// of the stack (popped), with the value at `index` indexed with its
// metamethods. A raised error becomes luabind::error.
LUABIND_API void settable(lua_State* L, int index);
}
}
