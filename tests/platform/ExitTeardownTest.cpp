/*
 * Two singletons kept under ExitTeardownLifetime append to one shared string as they are
 * destroyed, which shows the order of a teardown and that a second teardown destroys nothing.
 */
#include <stdexcept>
#include <string>
#include <gtest/gtest.h>

#include "platform/ExitTeardown.h"

namespace
{
std::string g_destroyed;

struct First
{
    ~First() { g_destroyed += "first;"; }
};
struct Second
{
    ~Second() { g_destroyed += "second;"; }
};

template <class T>
using Holder = Loki::SingletonHolder<T, Loki::CreateUsingNew, ExitTeardownLifetime, Loki::SingleThreaded>;
}

TEST(ExitTeardown, DestroysNewestFirstOnceAndLaterUseIsADeadReference)
{
    Holder<First>::Instance();
    Holder<Second>::Instance();
    EXPECT_EQ(g_destroyed, "");

    CExitTeardown::TearDown();
    EXPECT_EQ(g_destroyed, "second;first;");

    CExitTeardown::TearDown();
    EXPECT_EQ(g_destroyed, "second;first;");

    try
    {
        // Instance() must throw here; returning normally would mean that a destroyed singleton was
        // built again.
        Holder<First>::Instance();
        FAIL() << "a torn-down singleton came back";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "Dead Reference Detected");
    }
}
