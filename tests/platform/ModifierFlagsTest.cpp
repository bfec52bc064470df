#include "platform/ModifierFlags.h"

#include <gtest/gtest.h>

namespace {

TEST(ModifierFlagsTest, NamesAreListedInTheirFixedOrder)
{
    const ModifierFlags all(ModifierFlags::shift | ModifierFlags::control | ModifierFlags::option
        | ModifierFlags::function | ModifierFlags::command);
    EXPECT_EQ(
        all.stringArray(), (QStringList { "command", "function", "option", "control", "shift" }));
    EXPECT_EQ(ModifierFlags(ModifierFlags::shift | ModifierFlags::control).stringArray(),
        (QStringList { "control", "shift" }));
    EXPECT_TRUE(ModifierFlags(ModifierFlags::capsLock | ModifierFlags::numericPad | 0x1)
                    .stringArray()
                    .isEmpty());
}

TEST(ModifierFlagsTest, OnlyTheExactNamesAreRead)
{
    EXPECT_EQ(ModifierFlags::fromStringArray({ "control", "shift", "control" }),
        ModifierFlags(ModifierFlags::control | ModifierFlags::shift));
    EXPECT_TRUE(ModifierFlags::fromStringArray({ "Shift", "meta", "Command", "" }).isEmpty());
}

TEST(ModifierFlagsTest, NamedOnlyDropsTheFlagsOfOneKeyEvent)
{
    const ModifierFlags event(ModifierFlags::command | ModifierFlags::numericPad
        | ModifierFlags::capsLock | ModifierFlags::help | 0x108);
    EXPECT_EQ(event.namedOnly(), ModifierFlags(ModifierFlags::command));
}

} // namespace
