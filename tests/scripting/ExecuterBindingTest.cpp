// Extension calls started by scripts through the extension executer, with the
// fixture extensions of fixtures/recorder/calls.
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "support/EditorTestSupport.h"

namespace
{
using scriptgui::CFrameTest;

// The tests share the Lua global ex and read two separate records: TakeLog for the calls that
// reached the fixture extensions, and TakeOutput for the failures reported to the user.
class ExecuterBinding : public testing::Test, public CFrameTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ("", Exec("ex = Quillmere.CExtensionExecuter()"));
        // Drops whatever was printed before the test, so that the first TakeOutput sees only
        // output the test itself caused.
        edittest::TakePluginsOutput();
    }
    std::string TakeOutput() const { return std::string(edittest::TakePluginsOutput().utf8_str()); }
};

TEST_F(ExecuterBinding, APointNobodyExtendsCallsNothing)
{
    ASSERT_EQ("", Exec("ex:Execute('test.nobody', 'name', 'a', 'b')"));
    EXPECT_EQ("", Value("ex:Return('test.nobody', 'name')"));
    EXPECT_EQ("", TakeLog());
    EXPECT_EQ("", TakeOutput());
    EXPECT_EQ("CExtensionExecuter *", Value("swig_type(ex)"));
}

TEST_F(ExecuterBinding, ReturnGivesTheFirstNonEmptyStringAndAsksNoFurther)
{
    // The empty string from ask_empty does not count as an answer, so the walk goes on to
    // ask_answer and stops there; ask_never stays out of the log.
    EXPECT_EQ("answer", Value("ex:Return('test.ask', 'name')"));
    EXPECT_EQ("ask_empty,ask_answer", TakeLog());
    // Execute ignores what the methods give back, so the same point now runs all three.
    ASSERT_EQ("", Exec("ex:Execute('test.ask', 'name')"));
    EXPECT_EQ("ask_empty,ask_answer,ask_never", TakeLog());
}

TEST_F(ExecuterBinding, TheFirstFailureIsLoggedAndEndsTheWalk)
{
    // The failure does not reach the script as an error: the chunk runs to its end and Exec
    // returns an empty string.
    ASSERT_EQ("", Exec("ex:Execute('test.fail', 'name'); continued = true"));
    EXPECT_EQ("fail_first", TakeLog());
    EXPECT_NE(std::string::npos, TakeOutput().find("first failed"));
    EXPECT_EQ("", Value("ex:Return('test.fail', 'name')"));
    EXPECT_EQ("fail_first", TakeLog());
    EXPECT_NE(std::string::npos, TakeOutput().find("first failed"));
    // A method that answers nothing fails a Return (logged) but not an Execute.
    EXPECT_EQ("", Value("ex:Return('test.silent', 'name')"));
    // Taking the output here also empties it, which the check after the Execute below depends on.
    EXPECT_NE("", TakeOutput());
    ASSERT_EQ("", Exec("ex:Execute('test.silent', 'name')"));
    EXPECT_EQ("", TakeOutput());
    // A missing method is a failure of its own.
    EXPECT_EQ("", Value("ex:Return('test.ask', 'missing')"));
    EXPECT_NE(std::string::npos, TakeOutput().find("missing"));
}

TEST_F(ExecuterBinding, ArgumentsArriveAsStringsOfTheirExactBytes)
{
    // Numbers become strings on the way, 5 without a decimal part, and the first argument comes
    // back as the result.
    EXPECT_EQ("5", Value("ex:Return('test.args', 'name', 5, 0.5)"));
    EXPECT_EQ("args string:5,string:0.5", TakeLog());
    // The doubled backslash leaves the escape to Lua, so the argument is three bytes: a, a zero
    // byte and b. The log spells the zero byte as a backslash and 0.
    ASSERT_EQ("", Exec("ex:Execute('test.args', 'name', 'a\\0b')"));
    EXPECT_EQ("args string:a\\0b", TakeLog());
    // A result cut at the zero byte would have length 1; 3 shows that it survives the way back
    // too.
    EXPECT_EQ("3", Value("#ex:Return('test.args', 'name', 'x\\0y')"));
    EXPECT_EQ("args string:x\\0y", TakeLog());
}

TEST_F(ExecuterBinding, ANestedCallCompletesBeforeTheOuterWalkGoesOn)
{
    // The inner call is logged between the start and the end of the outer method, and the next
    // extension of the outer point comes last.
    ASSERT_EQ("", Exec("ex:Execute('test.nest', 'run')"));
    EXPECT_EQ("outer,inner,outer done,after", TakeLog());
}

TEST_F(ExecuterBinding, WrongArgumentsRaiseTheDispatchersText)
{
    const std::string execute = "Wrong arguments for overloaded function 'CExtensionExecuter_Execute'\n"
                                "  Possible C/C++ prototypes are:\n"
                                "    Execute(CExtensionExecuter *,std::string const &,std::string const &)\n"
                                "    Execute(CExtensionExecuter *,std::string const &,std::string const &,"
                                "std::string const &)\n"
                                "    Execute(CExtensionExecuter *,std::string const &,std::string const &,"
                                "std::string const &,std::string const &)\n";
    // Execute takes two to four strings after the object, so one and five both fall outside. A nil
    // in third place is a wrong type, not a left-out argument.
    EXPECT_EQ(execute, Error("ex:Execute('test.ask')"));
    EXPECT_EQ(execute, Error("ex:Execute('test.ask', 'name', 'a', 'b', 'c')"));
    EXPECT_EQ(execute, Error("ex:Execute('test.ask', 'name', nil)"));
    // Only the start of the message is compared, so the prototype list after it is not pinned down
    // here.
    EXPECT_EQ(0u, Error("ex:Return('test.ask', {})").find(
                      "Wrong arguments for overloaded function 'CExtensionExecuter_Return'\n"));
    // The dot call lets nil stand in for the object. With a matching number of arguments, the
    // error comes from the chosen overload and not from the dispatcher.
    EXPECT_EQ("Error in Execute (arg 1), expected 'CExtensionExecuter *' got 'nil'",
              Error("ex.Execute(nil, 'test.ask', 'name')"));
    EXPECT_EQ("Error in CExtensionExecuter expected 0..0 args, got 1", Error("Quillmere.CExtensionExecuter(1)"));
    EXPECT_EQ("", TakeLog());
}
}
