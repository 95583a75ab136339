// The wrapper conventions: argument counts, the tests and conversions of
// each argument kind, and the error texts, seen through the event and
// string classes.
#include <climits>
#include <gtest/gtest.h>

#include "ScriptingTestSupport.h"
#include "scripting/WrapperSupport.h"

namespace
{
using scripting::CModuleState;

// Calls bound event and string methods from Lua and compares the results and the error texts, so
// the wording of the errors is pinned too. The script tests each open a fresh module state and
// leave objects in globals such as `ev` for the chunks that follow. The qmwrap conversions are
// also called directly on the Lua stack, for integer widths, embedded zero bytes and copied
// buffers. In the error texts the object before the colon counts as argument 1, so the first value
// inside the parentheses is argument 2.
TEST(Wrappers, NumberArgumentsAreConvertedAndTruncated)
{
    CModuleState lua;
    ASSERT_EQ("", lua.Run("ev = Quillmere.wxScintillaEvent()"));
    const struct
    {
        // Pasted as source text between the parentheses of SetPosition, so '12' with its quotes is
        // a Lua string that gets converted. That -2.9 gives -2 shows truncation toward zero, not
        // rounding down.
        const char* argument;
        const char* stored;
    } cases[] = {
        {"12", "12"}, {"'12'", "12"}, {"' 0x10 '", "16"}, {"2.9", "2"}, {"-2.9", "-2"},
        // Outside the parameter's range a number saturates; NaN becomes 0.
        {"1e12", "2147483647"}, {"-1e12", "-2147483648"}, {"0/0", "0"}, {"1/0", "2147483647"},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ("", lua.Run(std::string("ev:SetPosition(") + c.argument + ")")) << c.argument;
        EXPECT_EQ(c.stored, lua.Value("ev:GetPosition()")) << c.argument;
    }
    for (const char* bad : {"true", "nil", "'twelve'", "{}"})
    {
        const std::string error = lua.Error(std::string("ev:SetPosition(") + bad + ")");
        // Position 0 means that the error begins with this text; the type name after it differs
        // for each bad value.
        EXPECT_EQ(0u, error.find("Error in SetPosition (arg 2), expected 'int' got '")) << error;
    }
    EXPECT_EQ("Error in SetPosition (arg 2), expected 'int' got 'boolean'", lua.Error("ev:SetPosition(true)"));
}

TEST(Wrappers, SaturationCoversEveryIntegerWidth)
{
    // Only the value stack is used, so no library or module is opened.
    lua_State* L = luaL_newstate();
    // 5e18 lies beyond the range of int but fits a 64-bit long, so the LONG_MAX and LONG_MIN
    // checks apply only to the values beyond 1e19.
    for (double n : {1e300, -1e300, 5e18, -5e18, 3.99, -3.99})
    {
        lua_pushnumber(L, n);
        const long l = qmwrap::ToInteger<long>(L, -1);
        const int i = qmwrap::ToInteger<int>(L, -1);
        const unsigned long u = qmwrap::ToInteger<unsigned long>(L, -1);
        lua_pop(L, 1);
        if (n > 1e19)
        {
            EXPECT_EQ(LONG_MAX, l);
        }
        if (n < -1e19)
        {
            EXPECT_EQ(LONG_MIN, l);
        }
        if (n < 0)
        {
            // Negative numbers become 0 for an unsigned type instead of wrapping round to a huge
            // value.
            EXPECT_EQ(0u, u);
        }
        if (n > 3e9)
        {
            EXPECT_EQ(INT_MAX, i);
        }
        if (n == 3.99 || n == -3.99)
        {
            // 3.99 gives 3 and -3.99 gives -3, as the C++ cast does; the cast is defined here
            // because both values fit an int.
            EXPECT_EQ(static_cast<int>(n), i);
        }
    }
    lua_close(L);
}

TEST(Wrappers, BooleanArgumentsTakeOnlyBooleans)
{
    CModuleState lua;
    ASSERT_EQ("", lua.Run("ev = Quillmere.wxScintillaEvent()"));
    EXPECT_EQ("", lua.Run("ev:SetDragAllowMove(true)"));
    EXPECT_EQ("true", lua.Value("ev:GetDragAllowMove()"));
    EXPECT_EQ("", lua.Run("ev:SetDragAllowMove(false)"));
    EXPECT_EQ("false", lua.Value("ev:GetDragAllowMove()"));
    // Lua's notion of truth is not applied: a Lua condition would take 1 as true and nil as false,
    // but both are errors here.
    EXPECT_EQ("Error in SetDragAllowMove (arg 2), expected 'bool' got 'number'", lua.Error("ev:SetDragAllowMove(1)"));
    EXPECT_EQ("Error in SetDragAllowMove (arg 2), expected 'bool' got 'nil'", lua.Error("ev:SetDragAllowMove(nil)"));
}

TEST(Wrappers, StdStringArgumentsKeepTheirBytes)
{
    CModuleState lua;
    // A number is accepted for a string parameter, as Lua itself converts it, while nil and tables
    // are refused.
    EXPECT_EQ("42", lua.Value("Quillmere.GetTranslation(42)"));
    EXPECT_EQ("Error in GetTranslation (arg 1), expected 'std::string const &' got 'nil'",
              lua.Error("Quillmere.GetTranslation(nil)"));
    EXPECT_EQ("Error in GetTranslation (arg 1), expected 'std::string const &' got 'table'",
              lua.Error("Quillmere.GetTranslation({})"));
    // The conversion keeps embedded zero bytes; the callee decides what to do with them.
    lua_pushlstring(lua.L(), "a\0b", 3);
    // The expected value needs the explicit length 3, since a string built from the literal alone
    // would end at the zero byte.
    EXPECT_EQ(std::string("a\0b", 3), qmwrap::ToStdString(lua.L(), -1));
    lua_pushinteger(lua.L(), 42);
    EXPECT_EQ("42", qmwrap::ToStdString(lua.L(), -1));
}

// A writable string is a private copy: what the callee writes never reaches
// Lua's own (shared, interned) string.
TEST(Wrappers, WritableStringsAreCopies)
{
    CModuleState lua;
    lua_pushstring(lua.L(), "abc");
    // Points into Lua's own string, which is sure to live only while the value is on the stack;
    // nothing is popped before the last use.
    const char* original = lua_tostring(lua.L(), -1);
    qmwrap::WritableText text(lua.L(), -1);
    ASSERT_NE(nullptr, text.Get());
    EXPECT_NE(original, text.Get());
    text.Get()[0] = 'X';
    EXPECT_STREQ("abc", original);
    EXPECT_STREQ("Xbc", text.Get());
    lua_pushnil(lua.L());
    // nil gives a null pointer, not an empty string, so the two stay distinguishable.
    EXPECT_EQ(nullptr, qmwrap::WritableText(lua.L(), -1).Get());
}

TEST(Wrappers, CountsAreCheckedExactlyAlsoForATrailingNil)
{
    CModuleState lua;
    ASSERT_EQ("", lua.Run("ev = Quillmere.wxScintillaEvent()"));
    EXPECT_EQ("Error in SetKey expected 2..2 args, got 1", lua.Error("ev:SetKey()"));
    // An explicit nil counts: the object, 1 and nil make three arguments, so this is not the same
    // call as ev:SetKey(1).
    EXPECT_EQ("Error in SetKey expected 2..2 args, got 3", lua.Error("ev:SetKey(1, nil)"));
    // Called with a dot, the method gets no object, so the count is 0 and the error is about the
    // count, not the type.
    EXPECT_EQ("Error in GetKey expected 1..1 args, got 0", lua.Error("ev.GetKey()"));
    EXPECT_EQ("Error in GetInstallPath expected 0..0 args, got 1", lua.Error("Quillmere.GetInstallPath(nil)"));
    EXPECT_EQ("Error in ShowSymbolInfoDialog expected 3..3 args, got 2",
              lua.Error("Quillmere.ShowSymbolInfoDialog('a', 'b')"));
}

TEST(Wrappers, SelfAndObjectArgumentsNameTheirTypes)
{
    CModuleState lua;
    ASSERT_EQ("", lua.Run("ev = Quillmere.wxScintillaEvent(); s = Quillmere.string('x')"));
    const struct
    {
        // The cases show two kinds of refusal. A plain value or nil is reported under the method's
        // short name with the declared parameter type. A wrapped object of another class is
        // reported under the wrapper's full name, with the pointer types of both sides.
        const char* code;
        const char* error;
    } cases[] = {
        {"ev.GetText(5)", "Error in GetText (arg 1), expected 'wxScintillaEvent const *' got 'number'"},
        {"ev.GetText(nil)", "Error in GetText (arg 1), expected 'wxScintillaEvent const *' got 'nil'"},
        {"ev.SetKey(nil, 1)", "Error in SetKey (arg 1), expected 'wxScintillaEvent *' got 'nil'"},
        {"ev.GetText(s)", "Error in wxScintillaEvent_GetText (arg 1), expected 'wxScintillaEvent *' got 'std::string *'"},
        {"ev:SetText('text')", "Error in SetText (arg 2), expected 'wxString const &' got 'string'"},
        {"ev:SetText(nil)", "Error in SetText (arg 2), expected 'wxString const &' got 'nil'"},
        {"ev:SetText(ev)", "Error in wxScintillaEvent_SetText (arg 2), expected 'wxString *' got 'wxScintillaEvent *'"},
        {"ev:SetDragResult(1)", "Error in SetDragResult (arg 2), expected 'wxDragResult' got 'number'"},
        {"ev:SetDragResult(ev:GetText())",
         "Error in wxScintillaEvent_SetDragResult (arg 2), expected 'wxDragResult *' got 'wxString *'"},
        {"s.size(ev)", "Error in string_size (arg 1), expected 'std::string *' got 'wxScintillaEvent *'"},
        {"s.size(1)", "Error in size (arg 1), expected 'std::string const *' got 'number'"},
        {"s.assign(1, 'x')", "Error in assign (arg 1), expected 'std::string *' got 'number'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error, lua.Error(c.code)) << c.code;
    // An owned text result goes back where a text is expected.
    EXPECT_EQ("", lua.Run("ev:SetText(Quillmere.wxScintillaEvent():GetText())"));
}

TEST(Wrappers, ErrorsCarryNoSourcePosition)
{
    CModuleState lua;
    // pcall keeps the error text as it was raised. Lua's own error function would put the chunk
    // name and line in front, and the exact comparison below would then fail.
    ASSERT_EQ("", lua.Run("ok, err = pcall(function() Quillmere.wxScintillaEvent():SetKey() end)"));
    EXPECT_EQ("Error in SetKey expected 2..2 args, got 1", lua.Value("err"));
}
}
