// The object runtime as scripts see it: naming and comparing bound objects,
// member lookup through the class metatables, and userdata the runtime did
// not make.
#include <cstring>
#include <gtest/gtest.h>

#include "ScriptingTestSupport.h"

namespace
{
using scripting::CModuleState;

TEST(ScriptRuntime, SwigTypeNamesEveryKindOfValue)
{
    CModuleState lua;
    const struct
    {
        const char* expression;
        const char* name;
    } cases[] = {
        {"swig_type()", "no value"},
        {"swig_type(nil)", "nil"},
        {"swig_type(5)", "number"},
        {"swig_type('x')", "string"},
        {"swig_type(true)", "boolean"},
        {"swig_type({})", "table"},
        {"swig_type(print)", "function"},
        {"swig_type(coroutine.create(function() end))", "thread"},
        {"swig_type(Quillmere.wxScintillaEvent())", "wxScintillaEvent *"},
        {"swig_type(Quillmere.wxScintillaEvent():GetText())", "wxString *"},
        {"swig_type(Quillmere.wxScintillaEvent():GetDragResult())", "wxDragResult *"},
        {"swig_type(Quillmere.wxScintillaEvent():Clone())", "wxEvent *"},
        {"swig_type(Quillmere.string('x'))", "std::string *"},
        {"swig_type(1, 'ignored')", "number"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, lua.Value(c.expression)) << c.expression;
}

// Foreign userdata are named, refused by every conversion and never read.
TEST(ScriptRuntime, ForeignUserdataAreRefusedAndNamedWithoutBeingRead)
{
    CModuleState lua;
    lua_pushlightuserdata(lua.L(), &lua);
    lua_setglobal(lua.L(), "light");
    // A foreign userdata of exactly a bound object's size, holding garbage.
    void* block = lua_newuserdata(lua.L(), 3 * sizeof(void*));
    std::memset(block, 0xA5, 3 * sizeof(void*));
    lua_setglobal(lua.L(), "sized");
    ASSERT_EQ("", lua.Run("ev = Quillmere.wxScintillaEvent()"));
    for (const char* value : {"light", "io.stdout", "newproxy()", "newproxy(true)", "sized"})
    {
        const std::string v = value;
        EXPECT_EQ("userdata (unknown type)", lua.Value("swig_type(" + v + ")")) << v;
        EXPECT_EQ("0", lua.Value("select('#', swig_equals(" + v + ", ev))")) << v;
        EXPECT_EQ("0", lua.Value("select('#', swig_equals(ev, " + v + "))")) << v;
        EXPECT_EQ("Error in wxScintillaEvent_SetText (arg 2), expected 'wxString *' got 'userdata (unknown type)'",
                  lua.Error("ev:SetText(" + v + ")"))
            << v;
        EXPECT_EQ("Error in wxScintillaEvent_GetKey (arg 1), expected 'wxScintillaEvent *' got 'userdata (unknown "
                  "type)'",
                  lua.Error("ev.GetKey(" + v + ")"))
            << v;
    }
}

TEST(ScriptRuntime, TwoFetchesAreDistinctValuesOfOneObject)
{
    CModuleState lua;
    ASSERT_EQ("", lua.Run("s = Quillmere.string('abc'); a = s; ev = Quillmere.wxScintillaEvent()"));
    EXPECT_EQ("false", lua.Value("ev:GetText() == ev:GetText()"));
    EXPECT_EQ("true", lua.Value("swig_equals(s, a)"));
    EXPECT_EQ("false", lua.Value("swig_equals(s, Quillmere.string('abc'))"));
    EXPECT_EQ("0", lua.Value("select('#', swig_equals(s, 1))"));
    EXPECT_EQ("0", lua.Value("select('#', swig_equals(1, 1))"));
    // Types do not matter, only the native pointers.
    EXPECT_EQ("false", lua.Value("swig_equals(s, ev)"));
}

TEST(ScriptRuntime, MembersAreFoundThroughTheClassMetatable)
{
    CModuleState lua;
    ASSERT_EQ("", lua.Run("ev = Quillmere.wxScintillaEvent(); mt = getmetatable(ev)"));
    EXPECT_EQ("wxScintillaEvent", lua.Value("mt['.type']"));
    EXPECT_EQ("true", lua.Value("mt == debug.getregistry().SWIG.wxScintillaEvent"));
    EXPECT_EQ("nil", lua.Value("ev.NoSuchMember"));
    EXPECT_EQ("", lua.Run("ev.NoSuchMember = 5"));
    EXPECT_EQ("nil", lua.Value("ev.NoSuchMember"));
    EXPECT_EQ("", lua.Run("ev.GetKey = 5"));
    EXPECT_EQ("0", lua.Value("ev:GetKey()"));
    EXPECT_NE(std::string::npos, lua.Error("ev:NoSuchMember()").find("attempt to call method 'NoSuchMember'"));
    // A Lua function in ".fn" is a method of every object of the class; one
    // in ".get" is not used.
    EXPECT_EQ("", lua.Run("mt['.fn'].Twice = function(self, n) return 2 * n end"));
    EXPECT_EQ("14", lua.Value("Quillmere.wxScintillaEvent():Twice(7)"));
    EXPECT_EQ("", lua.Run("mt['.get'].Hidden = function() return 1 end"));
    EXPECT_EQ("nil", lua.Value("ev.Hidden"));
}

TEST(ScriptRuntime, ClassLessValuesHaveNoMetatableAndCannotBeIndexed)
{
    CModuleState lua;
    ASSERT_EQ("", lua.Run("t = Quillmere.wxScintillaEvent():GetText()"));
    EXPECT_EQ("nil", lua.Value("getmetatable(t)"));
    EXPECT_NE(std::string::npos, lua.Error("return t.x").find("attempt to index"));
    EXPECT_NE(std::string::npos, lua.Error("t.x = 1").find("attempt to index"));
}

// Owned values are freed when collected (the leak checker of the sanitizer
// build watches the native side); Lua's memory stays flat over many calls.
// Collections every hundred calls keep the number of live values, and so the
// size of the runtime's own tables, the same from round to round.
TEST(ScriptRuntime, OwnedResultsAreFreedOnCollection)
{
    CModuleState lua;
    ASSERT_EQ("", lua.Run("ev = Quillmere.wxScintillaEvent()"));
    const std::string loop = "for i = 1, 10000 do local t = ev:GetText(); local d = ev:GetDragText(); "
                             "local r = ev:GetDragResult(); local c = ev:Clone(); local e = Quillmere.wxScintillaEvent(); "
                             "local s = Quillmere.string('text'); if i % 100 == 0 then collectgarbage() end end "
                             "collectgarbage(); collectgarbage()";
    ASSERT_EQ("", lua.Run(loop));
    const int before = lua_gc(lua.L(), LUA_GCCOUNT, 0);
    ASSERT_EQ("", lua.Run(loop));
    ASSERT_EQ("", lua.Run(loop));
    const int after = lua_gc(lua.L(), LUA_GCCOUNT, 0);
    // Each round makes 60 000 values; keeping any of them would show as megabytes.
    EXPECT_LE(after, before + 16) << "Lua memory in KiB grew from " << before << " to " << after;
}
}

// Scripts reach the class finaliser through getmetatable: an object it
// destroyed by hand is an error to use afterwards, never freed memory, and a
// second call or the collection destroys nothing twice.
TEST(ScriptRuntime, AnObjectFinalisedByHandIsGone)
{
    CModuleState lua;
    ASSERT_EQ("", lua.Run("s = Quillmere.string('text'); ev = Quillmere.wxScintillaEvent();"
                          "getmetatable(s).__gc(s); getmetatable(ev).__gc(ev); getmetatable(s).__gc(s)"));
    EXPECT_EQ("Error in string_size (arg 1), the 'std::string *' object no longer exists",
              lua.Error("s:size()"));
    EXPECT_EQ("Error in wxScintillaEvent_GetKey (arg 1), the 'wxScintillaEvent *' object no longer exists",
              lua.Error("ev:GetKey()"));
    EXPECT_EQ("std::string *", lua.Value("swig_type(s)"));
    EXPECT_EQ("", lua.Run("s = nil; ev = nil; collectgarbage(); collectgarbage()"));
}
