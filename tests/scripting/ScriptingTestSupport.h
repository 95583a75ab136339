#pragma once

#include <string>

#include "platform/luabind/lua_include.hpp"

namespace scripting
{
// A fresh Lua state with the standard libraries and the scripting module
// opened, closed at the end of the test.
class CModuleState
{
public:
    CModuleState();
    ~CModuleState();
    CModuleState(const CModuleState&) = delete;
    CModuleState& operator=(const CModuleState&) = delete;

    lua_State* L() const { return m_L; }

    // Runs a chunk; the error text, or "" when it ran.
    std::string Run(const std::string& code);
    // The value of an expression as tostring gives it, or "error: <text>".
    std::string Value(const std::string& expression);
    // The error text a chunk raises; fails the test when it raises none.
    std::string Error(const std::string& code);

private:
    lua_State* m_L;
};
}
