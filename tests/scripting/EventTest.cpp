// The notification event class.
#include <gtest/gtest.h>

#include "ScriptingTestSupport.h"

namespace
{
using scripting::CModuleState;

// Each entry is pasted after "ev:Get" and "ev:Set" to build a script call, so a name added here
// needs both accessors and must read 0 on a new event. The order matters only within one test run:
// with 17 entries, the setter test gives Position 100 and Char 116.
const char* const kIntegerFields[] = {"Position", "Key", "Modifiers", "ModificationType", "Length", "LinesAdded",
                                      "Line", "FoldLevelNow", "FoldLevelPrev", "Margin", "Message", "WParam",
                                      "LParam", "ListType", "X", "Y", "Char"};

TEST(NotificationEvent, ANewEventHoldsItsDefaults)
{
    CModuleState lua;
    // Run hands back the error text, so an empty string means the chunk succeeded. The assertion
    // stops the test here because the calls below need the global ev.
    ASSERT_EQ("", lua.Run("ev = Quillmere.wxScintillaEvent()"));
    for (const char* field : kIntegerFields)
        EXPECT_EQ("0", lua.Value(std::string("ev:Get") + field + "()")) << field;
    for (const char* test : {"GetShift", "GetControl", "GetAlt", "GetDragAllowMove"})
        EXPECT_EQ("false", lua.Value(std::string("ev:") + test + "()")) << test;
    // The drag result of a drag no target accepted.
    ASSERT_EQ("", lua.Run("other = Quillmere.wxScintillaEvent(); other:SetDragResult(ev:GetDragResult())"));
}

TEST(NotificationEvent, EachSetterReachesItsOwnField)
{
    CModuleState lua;
    ASSERT_EQ("", lua.Run("ev = Quillmere.wxScintillaEvent()"));
    int value = 100;
    // All the setters run before the first getter. Were each value read back at once, a setter
    // that also overwrote an earlier field would go unnoticed.
    for (const char* field : kIntegerFields)
        ASSERT_EQ("", lua.Run(std::string("ev:Set") + field + "(" + std::to_string(value++) + ")")) << field;
    // The counter starts over so that the second walk expects the number the first one gave to the
    // same field.
    value = 100;
    for (const char* field : kIntegerFields)
        EXPECT_EQ(std::to_string(value++), lua.Value(std::string("ev:Get") + field + "()")) << field;
}

TEST(NotificationEvent, ModifierTests)
{
    CModuleState lua;
    // 6 is 4 + 2, which sets the control and alt bits but leaves out 1, the shift bit.
    ASSERT_EQ("", lua.Run("ev = Quillmere.wxScintillaEvent(); ev:SetModifiers(6)"));
    EXPECT_EQ("false", lua.Value("ev:GetShift()"));
    EXPECT_EQ("true", lua.Value("ev:GetControl()"));
    EXPECT_EQ("true", lua.Value("ev:GetAlt()"));
    // A second call replaces the bits instead of adding to them: after 1, the alt bit from 6 must
    // be gone.
    ASSERT_EQ("", lua.Run("ev:SetModifiers(1)"));
    EXPECT_EQ("true", lua.Value("ev:GetShift()"));
    EXPECT_EQ("false", lua.Value("ev:GetAlt()"));
}

TEST(NotificationEvent, TheTypedCharacterIsAFieldOfItsOwn)
{
    CModuleState lua;
    ASSERT_EQ("", lua.Run("ev = Quillmere.wxScintillaEvent(); ev:SetChar(65)"));
    EXPECT_EQ("65", lua.Value("ev:GetChar()"));
    EXPECT_EQ("0", lua.Value("ev:GetKey()"));
}

TEST(NotificationEvent, TextsTravelAsOpaqueCopies)
{
    CModuleState lua;
    ASSERT_EQ("", lua.Run("a = Quillmere.wxScintillaEvent(); b = Quillmere.wxScintillaEvent()"));
    ASSERT_EQ("", lua.Run("b:SetText(a:GetText()); b:SetDragText(a:GetDragText())"));
    EXPECT_EQ("wxString *", lua.Value("swig_type(b:GetText())"));
    // Each call wraps a string of its own, so even two reads of the same event's text compare as
    // different objects.
    EXPECT_EQ("false", lua.Value("swig_equals(a:GetText(), a:GetText())"));
}

TEST(NotificationEvent, CloneIsAnOpaqueEvent)
{
    CModuleState lua;
    ASSERT_EQ("", lua.Run("ev = Quillmere.wxScintillaEvent(); c = ev:Clone()"));
    EXPECT_EQ("wxEvent *", lua.Value("swig_type(c)"));
    // Without a metatable the clone has no methods to call with a colon, so the next check borrows
    // GetKey from ev and passes the clone as its first argument.
    EXPECT_EQ("nil", lua.Value("getmetatable(c)"));
    EXPECT_EQ("Error in wxScintillaEvent_GetKey (arg 1), expected 'wxScintillaEvent *' got 'wxEvent *'",
              lua.Error("ev.GetKey(c)"));
}

TEST(NotificationEvent, OnlyTheArgumentLessConstructorIsReachable)
{
    CModuleState lua;
    const std::string prototypes = "Wrong arguments for overloaded function 'new_wxScintillaEvent'\n"
                                   "  Possible C/C++ prototypes are:\n"
                                   "    wxScintillaEvent(wxEventType,int)\n"
                                   "    wxScintillaEvent(wxEventType)\n"
                                   "    wxScintillaEvent()\n";
    // One and two arguments match listed prototypes in number and still end in the same error as
    // nil, three arguments or another event.
    for (const char* call : {"Quillmere.wxScintillaEvent(Quillmere.wxEVT_SCI_CHANGE)",
                             "Quillmere.wxScintillaEvent(Quillmere.wxEVT_SCI_CHANGE, 1)",
                             "Quillmere.wxScintillaEvent(nil)", "Quillmere.wxScintillaEvent(1, 2, 3)",
                             "Quillmere.wxScintillaEvent(Quillmere.wxScintillaEvent())"})
        EXPECT_EQ(prototypes, lua.Error(call)) << call;
    EXPECT_EQ("wxScintillaEvent *", lua.Value("swig_type(Quillmere.wxScintillaEvent())"));
}
}
