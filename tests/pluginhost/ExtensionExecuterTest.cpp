// Plugin-to-plugin calls: Execute and Return fire any point with string
// arguments, from C++ here and from Lua through the executer object.
#include <gtest/gtest.h>

#include "InterpreterTestSupport.h"
#include "pluginhost/ExtensionExecuter.h"

using namespace luahost;

namespace
{
class ExtensionExecuterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Host();
        ResetCalls();
    }
    CExtensionExecuter executer;
    CStackCheck stack;
};
}

TEST_F(ExtensionExecuterTest, ReturnGivesTheFirstNonEmptyAnswer)
{
    EXPECT_EQ("name", executer.Return("test.return", "name"));
    EXPECT_EQ("ret_empty,ret_name", Calls());
    EXPECT_EQ("namexy", executer.Return("test.return", "name", "x", "y"));
    EXPECT_EQ("", executer.Return("test.nobody", "name"));
}

TEST_F(ExtensionExecuterTest, AFailingExtensionIsLoggedAndEndsTheCall)
{
    CErrorCapture errors;
    EXPECT_EQ("", executer.Return("test.return_error", "name", "argument"));
    executer.Execute("test.execute_error", "run");
    EXPECT_EQ("ret_fail,exec_fail", Calls());
    EXPECT_EQ("return failed\nexecute failed\n", errors.Text());
}

TEST_F(ExtensionExecuterTest, TheCallingScriptDoesNotSeeTheError)
{
    CErrorCapture errors;
    RunLua("caller.go()");
    EXPECT_EQ("exec_fail,caller continued", Calls());
    EXPECT_EQ("execute failed\n", errors.Text());
    EXPECT_EQ("name", LuaValue("executer:Return('test.return', 'name')"));
}

TEST_F(ExtensionExecuterTest, ArgumentsKeepTheirZeroBytes)
{
    const std::string bytes("a\0b\0", 4);
    executer.Execute("test.bytes", "take", bytes);
    EXPECT_EQ("4", LuaValue("#received"));
    EXPECT_EQ("true", LuaValue("received == 'a\\0b\\0'"));
}

// Each nesting takes its own id list: the outer firing goes on to the second
// extension after the inner ones have run.
TEST_F(ExtensionExecuterTest, AnExtensionMayFireItsOwnPointAgain)
{
    CErrorCapture errors;
    executer.Execute("test.reenter", "enter", "1");
    EXPECT_EQ("reenter:1,reenter:2,reenter:3,after:3,after:2,after:1", Calls());
    EXPECT_EQ("", errors.Text());
}
