/*
 * Prepares the one Lua interpreter that the tests share and wraps the calls they make on it. An
 * environment registered at start-up scans the fixture plugins into the registry before the first
 * test runs. Host then fetches the interpreter on first use and adds the executer to it. State,
 * RunLua and LuaValue go through Host, so Lua code run through them can count on the `executer`
 * global.
 */
#include "InterpreterTestSupport.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "platform/luabind/luabind.hpp"
#include "pluginhost/ExtensionExecuter.h"
#include "pluginhost/PluginsRegistry.h"

namespace luahost
{
namespace
{
// The registry is filled once, before any test fires a point; the
// interpreter itself is left to be created by the first use, as in the program.
class CInterpreterEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        m_boxes = std::make_unique<qmtest::MessageBoxRecorder>();
        CPluginsRegistry::QueryInstance()->ScanPlugins(wxString(QM_TEST_FIXTURES "/plugins"));
    }
    void TearDown() override
    {
        // The message after << is evaluated only when the check fails, so Boxes()[0] exists
        // whenever it is read.
        EXPECT_TRUE(m_boxes->Boxes().empty()) << "unexpected message box: " << m_boxes->Boxes()[0].text.utf8_str();
        m_boxes.reset();
    }

private:
    std::unique_ptr<qmtest::MessageBoxRecorder> m_boxes;
};

testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new CInterpreterEnvironment);

using Execute2 = void (CExtensionExecuter::*)(const std::string&, const std::string&);
using Execute3 = void (CExtensionExecuter::*)(const std::string&, const std::string&, const std::string&);
using Return2 = std::string (CExtensionExecuter::*)(const std::string&, const std::string&);
using Return3 = std::string (CExtensionExecuter::*)(const std::string&, const std::string&, const std::string&);

// Until the scripting module brings its own, the tests give Lua an executer.
void RegisterExecuter(lua_State* L)
{
    static CExtensionExecuter executer;
    luabind::module(L, "testhost")[luabind::class_<CExtensionExecuter>("CExtensionExecuter")
                                       .def("Execute", static_cast<Execute2>(&CExtensionExecuter::Execute))
                                       .def("Execute", static_cast<Execute3>(&CExtensionExecuter::Execute))
                                       .def("Return", static_cast<Return2>(&CExtensionExecuter::Return))
                                       .def("Return", static_cast<Return3>(&CExtensionExecuter::Return))];
    // The class has to be registered before a pointer to it can be pushed. Lua gets a bare
    // pointer, so the executer is static to outlive the calls made through it.
    luabind::detail::push(L, &executer);
    lua_setglobal(L, "executer");
}
}

CLuaInterpreter& Host()
{
    static CLuaInterpreter* interpreter = nullptr;
    if (!interpreter)
    {
        interpreter = &CLuaInterpreterHolder::Instance();
        RegisterExecuter(interpreter->GetLuaState());
    }
    return *interpreter;
}

lua_State* State()
{
    return Host().GetLuaState();
}

void RunLua(const std::string& code)
{
    lua_State* L = State();
    if (luaL_dostring(L, code.c_str()) != 0)
    {
        // The error text belongs to the Lua stack, so it is copied into the failure before the
        // pop. On success the results stay on the stack, which LuaValue relies on.
        ADD_FAILURE() << "Lua error: " << lua_tostring(L, -1) << "\nin: " << code;
        lua_pop(L, 1);
    }
}

std::string LuaValue(const std::string& expression)
{
    lua_State* L = State();
    const int top = lua_gettop(L);
    RunLua("return tostring(" + expression + ")");
    std::string value = lua_gettop(L) > top && lua_isstring(L, -1) ? lua_tostring(L, -1) : "<none>";
    lua_settop(L, top);
    return value;
}

void ResetCalls()
{
    RunLua("calls = {}");
}

std::string Calls()
{
    return LuaValue("calls_text()");
}

CErrorCapture::CErrorCapture() : m_open(true)
{
    testing::internal::CaptureStderr();
}

CErrorCapture::~CErrorCapture()
{
    Text();
}

std::string CErrorCapture::Text()
{
    // The first call ends the capture and later calls return the saved text. GoogleTest allows one
    // capture of standard error at a time, so the destructor has to end it too.
    if (m_open)
    {
        m_text = testing::internal::GetCapturedStderr();
        m_open = false;
    }
    return m_text;
}

CStackCheck::CStackCheck() : m_top(lua_gettop(State()))
{
}

CStackCheck::~CStackCheck()
{
    EXPECT_EQ(m_top, lua_gettop(State())) << "the Lua stack changed height";
}
}
