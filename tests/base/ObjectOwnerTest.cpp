/*
 * Checks how a CObjectOwner makes, keeps and destroys objects held in numbered slots that are
 * grouped into stages. Use makes a slot's object on first demand through Get, while EndStage and
 * Reset destroy it. The destructors append to one shared string, so a test reads the order of
 * destruction from it and has to clear it before starting.
 */
#include <stdexcept>
#include <string>
#include <gtest/gtest.h>

#include "base/ObjectOwner.h"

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

// Slots in teardown order: a renewable stage of one slot, then a final
// stage of two.
enum ESlot : size_t
{
    kRenewable,
    kSecond,
    kFirst,
    kSlots
};

CObjectOwner MakeOwner()
{
    return CObjectOwner(kSlots, {{kRenewable, CObjectOwner::EEnd::Renewable}, {kSecond, CObjectOwner::EEnd::Final}});
}

template <class T>
T& Use(CObjectOwner& owner, size_t slot)
{
    return owner.Get<T>(slot, [] { return new T; });
}
}

TEST(ObjectOwner, DestroysInTeardownOrderOnceAndLaterUseIsADeadReference)
{
    g_destroyed.clear();
    CObjectOwner owner = MakeOwner();
    Use<First>(owner, kFirst);
    Use<Second>(owner, kSecond);
    EXPECT_EQ(g_destroyed, "");

    owner.EndStage(1);
    EXPECT_EQ(g_destroyed, "second;first;");

    // The stage is already empty, so ending it again must not run a destructor twice.
    owner.EndStage(1);
    EXPECT_EQ(g_destroyed, "second;first;");

    try
    {
        Use<First>(owner, kFirst);
        FAIL() << "a torn-down object came back";
    }
    catch (const std::logic_error& error)
    {
        EXPECT_STREQ(error.what(), "Dead Reference Detected");
    }
}

TEST(ObjectOwner, ARenewableStageOrAResetSlotIsMadeAnewOnItsNextUse)
{
    g_destroyed.clear();
    CObjectOwner owner = MakeOwner();
    Use<First>(owner, kRenewable);
    owner.EndStage(0);
    EXPECT_EQ(g_destroyed, "first;");
    Use<First>(owner, kRenewable);

    Use<Second>(owner, kSecond);
    owner.Reset(kSecond);
    EXPECT_EQ(g_destroyed, "first;second;");
    Use<Second>(owner, kSecond);
    EXPECT_EQ(g_destroyed, "first;second;") << "the stages left alone keep their objects";

    // Slot 1 holds the remade Second and slot 0 the remade First, which adds "second;" and then
    // "first;".
    owner.EndStage(1);
    owner.EndStage(0);
    EXPECT_EQ(g_destroyed, "first;second;second;first;");
}
