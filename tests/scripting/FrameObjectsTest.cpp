// The module with the program's frame and an editor view: the main frame as
// scripts fetch it, and the editor view accepted as the editing control.
#include <gtest/gtest.h>

#include "support/AppTestSupport.h"
#include "editor/EditorManager.h"
#include "editor/ScintillaView.h"
#include "support/EditorTestSupport.h"
#include "pluginhost/LuaInterpreter.h"
#include "scripting/ModuleTypes.h"
#include "app/MainFrm.h"

namespace
{
std::string Value(lua_State* L, const std::string& expression)
{
    const int top = lua_gettop(L);
    std::string value;
    if (luaL_loadstring(L, ("return tostring(" + expression + ")").c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
        value = "error: ";
    value += lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, top);
    return value;
}

class FrameObjects : public testing::Test
{
protected:
    void SetUp() override
    {
        frame = edittest::MakeEditorFrame();
        L = CLuaInterpreterHolder::Instance().GetLuaState();
    }
    void TearDown() override
    {
        edittest::Lua("fixture.query = {true, true}");
        frame->GetEditorManager()->CloseAll();
        apptest::DestroyFrame(frame);
    }

    CMainFrm* frame = nullptr;
    lua_State* L = nullptr;
};

TEST_F(FrameObjects, TheMainFrameIsFetchedNotOwned)
{
    edittest::Lua("a = Quillmere.GetMainFrame(); b = Quillmere.GetMainFrame()");
    EXPECT_EQ("CMainFrm *", Value(L, "swig_type(a)"));
    EXPECT_EQ("false", Value(L, "a == b"));
    EXPECT_EQ("true", Value(L, "swig_equals(a, b)"));
    edittest::Lua("a = nil; collectgarbage(); collectgarbage()");
    EXPECT_EQ(frame, GetMainFrame());
    EXPECT_FALSE(frame->IsBeingDeleted());
}

// An editor view is accepted where the editing control is expected, and
// converts to its editing-control part; the reverse is refused.
TEST_F(FrameObjects, AnEditorViewConvertsToTheEditingControl)
{
    frame->GetEditorManager()->New();
    CScintillaView* view = frame->GetEditorManager()->GetCurrentScintillaView();
    ASSERT_NE(nullptr, view);
    SWIG_Lua_NewPointerObj(L, view, SWIGTYPE_p_CScintillaView, 0);
    void* converted = nullptr;
    ASSERT_EQ(0, SWIG_Lua_ConvertPtr(L, -1, &converted, SWIGTYPE_p_wxScintilla));
    EXPECT_EQ(static_cast<wxScintilla*>(view), converted);
    EXPECT_EQ(0, SWIG_Lua_ConvertPtr(L, -1, &converted, SWIGTYPE_p_CScintillaView));
    EXPECT_EQ(-1, SWIG_Lua_ConvertPtr(L, -1, &converted, SWIGTYPE_p_wxScintillaEvent));
    lua_pop(L, 1);
    SWIG_Lua_NewPointerObj(L, static_cast<wxScintilla*>(view), SWIGTYPE_p_wxScintilla, 0);
    EXPECT_EQ(-1, SWIG_Lua_ConvertPtr(L, -1, &converted, SWIGTYPE_p_CScintillaView));
    lua_pop(L, 1);
    // The view's metatable holds the editing control's methods and its own.
    EXPECT_EQ("true", Value(L, "debug.getregistry().SWIG.CScintillaView['.fn'] ~= nil"));
}
}
