// The module functions and the string class.
#include <gtest/gtest.h>

#include "ScriptingTestSupport.h"
#include "base/AppPaths.h"

namespace
{
using scripting::CModuleState;

// The expected folder is converted to the C library's narrow encoding, as the script receives
// bytes. It must not be empty, or an empty result would pass as well.
TEST(ModuleFunctions, InstallPathIsTheProgramFolderWithoutSeparator)
{
    CModuleState lua;
    const std::string expected = std::string(GetExeDirectory().mb_str(wxConvLibc));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, lua.Value("Quillmere.GetInstallPath()"));
    EXPECT_EQ("false", lua.Value("Quillmere.GetInstallPath():sub(-1) == '/'"));
}

// Numbers are accepted as text, so 12 comes back as "12". The doubled backslash leaves the escape
// to Lua, which makes a five-byte string with a zero in the middle; only "ab" comes back.
TEST(ModuleFunctions, UntranslatedTextComesBackUpToItsFirstZeroByte)
{
    CModuleState lua;
    EXPECT_EQ("No such text in any catalog", lua.Value("Quillmere.GetTranslation('No such text in any catalog')"));
    EXPECT_EQ("12", lua.Value("Quillmere.GetTranslation(12)"));
    EXPECT_EQ("", lua.Value("Quillmere.GetTranslation('')"));
    EXPECT_EQ("ab", lua.Value("Quillmere.GetTranslation('ab\\0cd')"));
}

// This state is used without a frame, and the script gets a plain nil it can test for. The arity
// check still applies.
TEST(ModuleFunctions, NoMainFrameGivesNil)
{
    CModuleState lua;
    EXPECT_EQ("nil", lua.Value("Quillmere.GetMainFrame()"));
    EXPECT_EQ("Error in GetMainFrame expected 0..0 args, got 1", lua.Error("Quillmere.GetMainFrame(1)"));
}

// The text is taken as a C string, so 'ab\0cd', five bytes in Lua, makes a string of size 2.
TEST(StringClass, ConstructorsAndReaders)
{
    CModuleState lua;
    const struct
    {
        const char* make;
        const char* size;
        const char* text;
    } cases[] = {
        {"Quillmere.string()", "0", ""},
        {"Quillmere.string('abc')", "3", "abc"},
        {"Quillmere.string(42)", "2", "42"},
        {"Quillmere.string('ab\\0cd')", "2", "ab"},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ("", lua.Run(std::string("s = ") + c.make)) << c.make;
        EXPECT_EQ(c.size, lua.Value("s:size()")) << c.make;
        EXPECT_EQ(c.size, lua.Value("s:length()")) << c.make;
        EXPECT_EQ(c.text, lua.Value("s:c_str()")) << c.make;
        EXPECT_EQ(c.text, lua.Value("s:data()")) << c.make;
        EXPECT_EQ(std::string(c.size) == "0" ? "true" : "false", lua.Value("s:empty()")) << c.make;
    }
}

// s and t name one Lua object, so a change made in place through s is seen through t. An assign
// that made a new object would leave t at 'abc'.
TEST(StringClass, AssignReplacesTheContentsOfTheSameObject)
{
    CModuleState lua;
    ASSERT_EQ("", lua.Run("s = Quillmere.string('abc'); t = s; s:assign(42)"));
    EXPECT_EQ("42", lua.Value("t:c_str()"));
    ASSERT_EQ("", lua.Run("s:assign('xy\\0z')"));
    EXPECT_EQ("2", lua.Value("s:size()"));
    EXPECT_EQ("Error in assign (arg 2), expected 'char const *' got 'nil'", lua.Error("s:assign(nil)"));
    EXPECT_EQ("Error in assign (arg 2), expected 'char const *' got 'table'", lua.Error("s:assign({})"));
}

// A wrong type or count fits no prototype and gives the dispatcher's list. A single nil is
// different: it selects the char const * constructor, which then refuses it under its own name.
TEST(StringClass, TheConstructorDispatcherListsItsPrototypes)
{
    CModuleState lua;
    const std::string prototypes = "Wrong arguments for overloaded function 'new_string'\n"
                                   "  Possible C/C++ prototypes are:\n"
                                   "    std::string()\n"
                                   "    std::string(char const *)\n";
    for (const char* call : {"Quillmere.string(true)", "Quillmere.string({})", "Quillmere.string('a', 'b')",
                             "Quillmere.string(nil, nil)", "Quillmere.string(print)"})
        EXPECT_EQ(prototypes, lua.Error(call)) << call;
    EXPECT_EQ("Error in std::string (arg 1), expected 'char const *' got 'nil'", lua.Error("Quillmere.string(nil)"));
}
}
