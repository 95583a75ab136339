// The module in the program's own Lua state, next to the classes the plugin
// host registers at run time into the same table.
#include <gtest/gtest.h>

#include "platform/luabind/luabind.hpp"
#include "pluginhost/LuaInterpreter.h"

namespace
{
struct CRegistered
{
    int Answer() const { return 42; }
};

CRegistered* TheRegistered()
{
    // Static storage keeps the address valid for as long as scripts in the shared state may hold
    // it.
    static CRegistered registered;
    return &registered;
}

// A load or run error comes back as "error: " plus its message, so a failed comparison prints the
// cause.
std::string Value(lua_State* L, const std::string& expression)
{
    const int top = lua_gettop(L);
    std::string value;
    // A failed load skips the call. Either failure leaves its message on top of the stack, where a
    // result would be, so one read below serves all three outcomes.
    if (luaL_loadstring(L, ("return tostring(" + expression + ")").c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
        value = "error: ";
    value += lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, top);
    return value;
}

TEST(ProgramState, TheModuleSharesItsTableWithRunTimeRegistrations)
{
    lua_State* L = CLuaInterpreterHolder::Instance().GetLuaState();
    // The checks of module names below would fail if this replaced the table instead of adding to
    // it.
    luabind::module(L, "Quillmere")[luabind::class_<CRegistered>("CRegistered").def("Answer", &CRegistered::Answer),
                                    luabind::def("TheRegistered", &TheRegistered)];
    EXPECT_EQ("function", Value(L, "type(Quillmere.GetInstallPath)"));
    EXPECT_EQ("function", Value(L, "type(Quillmere.wxScintillaEvent)"));
    EXPECT_EQ("2000", Value(L, "Quillmere.SCI_START"));
    EXPECT_EQ("4", Value(L, "Quillmere.RR_EXIT"));
    EXPECT_EQ("42", Value(L, "Quillmere.TheRegistered():Answer()"));
    // A binding-library object is a userdata the module did not make.
    EXPECT_EQ("userdata (unknown type)", Value(L, "swig_type(Quillmere.TheRegistered())"));
    // SetText is fetched with a dot, so the event is passed by hand as argument 1. select(2, ...)
    // drops the false that pcall puts before the message.
    EXPECT_EQ("Error in wxScintillaEvent_SetText (arg 2), expected 'wxString *' got 'userdata (unknown type)'",
              Value(L, "select(2, pcall(Quillmere.wxScintillaEvent().SetText, Quillmere.wxScintillaEvent(), "
                       "Quillmere.TheRegistered()))"));
    EXPECT_EQ("true", Value(L, "Quillmere.CRegistered ~= nil"));
    EXPECT_EQ("0", Value(L, "Quillmere.wxScintillaEvent():GetKey()"));
}
}
