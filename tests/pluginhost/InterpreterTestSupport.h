#pragma once

#include <string>

#include "pluginhost/LuaInterpreter.h"

namespace luahost
{
// The program's interpreter, with the test plugins registered and the
// plugin-to-plugin executer reachable from Lua as the global `executer`.
CLuaInterpreter& Host();
lua_State* State();

// Runs Lua code in the program's state; fails the test on a Lua error.
void RunLua(const std::string& code);
// The value of a Lua expression, as tostring gives it.
std::string LuaValue(const std::string& expression);

// Clears the calls the test extensions recorded, and reads them back.
void ResetCalls();
std::string Calls();

// Collects what the program writes to standard error (where the Plugins
// Output log goes while no main frame exists) during its lifetime.
class CErrorCapture
{
public:
    CErrorCapture();
    ~CErrorCapture();
    CErrorCapture(const CErrorCapture&) = delete;
    CErrorCapture& operator=(const CErrorCapture&) = delete;
    std::string Text();

private:
    bool m_open;
    std::string m_text;
};

// Checks that the Lua stack of the program's state has the same height at
// the end of a scope as at its start.
class CStackCheck
{
public:
    CStackCheck();
    ~CStackCheck();

private:
    int m_top;
};
}
