/*
 * Runs Lua text in the plugin host's interpreter state, beside a real editor frame that the
 * constructor makes and the destructor closes and destroys. Exec runs the code and puts the Lua
 * stack back to its old height; Value, Error and TakeLog are built on it. Value passes its result
 * through the Lua global __value.
 */
#include "FrameTestSupport.h"

#include <gtest/gtest.h>

#include "support/AppTestSupport.h"
#include "support/EditorTestSupport.h"
#include "pluginhost/LuaInterpreter.h"
#include "app/MainFrm.h"
#include "support/TestSupport.h"

namespace scriptgui
{
CFrameTest::CFrameTest() : m_frame(edittest::MakeEditorFrame())
{
}

CFrameTest::~CFrameTest()
{
    // A fixture plugin that still refuses would keep its tab open through CloseAll, so its answers
    // are reset before the tabs are closed.
    Exec("fixture.query = {true, true}; fixture.refuse = nil");
    m_frame->GetEditorManager()->CloseAll();
    apptest::DestroyFrame(m_frame);
}

lua_State* CFrameTest::L() const
{
    return CLuaInterpreterHolder::Instance().GetLuaState();
}

std::string CFrameTest::Exec(const std::string& code) const
{
    lua_State* state = L();
    const int top = lua_gettop(state);
    std::string error;
    if (luaL_loadstring(state, code.c_str()) != 0 || lua_pcall(state, 0, 0, 0) != 0)
    {
        size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        error = text ? std::string(text, length) : std::string("(error object is not a string)");
    }
    lua_settop(state, top);
    return error;
}

std::string CFrameTest::Value(const std::string& expression) const
{
    // Exec asks for no results and restores the stack, so the text has to travel in a global.
    const std::string error = Exec("__value = tostring(" + expression + ")");
    if (!error.empty())
        return "error: " + error;
    lua_State* state = L();
    lua_getglobal(state, "__value");
    size_t length = 0;
    const char* text = lua_tolstring(state, -1, &length);
    std::string value(text, length);
    lua_pop(state, 1);
    return value;
}

std::string CFrameTest::Error(const std::string& code) const
{
    const std::string error = Exec(code);
    EXPECT_NE("", error) << "no error from: " << code;
    return error;
}

std::string CFrameTest::TakeLog() const
{
    const std::string log = Value("table.concat(fixture.log, ',')");
    Exec("fixture.log = {}");
    return log;
}

wxString CFrameTest::MakeFile(const wxString& name, const std::string& text)
{
    return edittest::MakeFile(name, text);
}
}
