/*
 * Checks the life of a hot key object, from its press and pause to the single release when it is
 * destroyed, and the error given when no hot key can be registered. Plain counters stand for the
 * action and the release, so no real key is pressed.
 */
#include "platform/GlobalHotKeys.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(GlobalHotKeysTest, AHotKeyRunsItsActionUnlessPausedAndReleasesOnce)
{
    // Three presses, the second while paused, make two runs. The release count stays 0 until the
    // object is destroyed.
    int presses = 0;
    int releases = 0;
    auto hotKey = std::make_unique<HotKey>([&presses] { ++presses; }, [&releases] { ++releases; });
    hotKey->press();
    hotKey->setPaused(true);
    hotKey->press();
    EXPECT_TRUE(hotKey->isPaused());
    hotKey->setPaused(false);
    hotKey->press();
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 0);
    hotKey.reset();
    EXPECT_EQ(releases, 1);
}

TEST(GlobalHotKeysTest, AnActionMayReleaseItsOwnHotKey)
{
    // The action captures the pointer by reference and destroys the hot key while its press() is
    // still running. So press() must not touch the object after the action returns, and the
    // release still has to happen exactly once.
    std::unique_ptr<HotKey> hotKey;
    int releases = 0;
    hotKey = std::make_unique<HotKey>([&hotKey] { hotKey.reset(); }, [&releases] { ++releases; });
    hotKey->press();
    EXPECT_EQ(hotKey, nullptr);
    EXPECT_EQ(releases, 1);
}

TEST(GlobalHotKeysTest, WithoutX11EveryCombinationIsUnavailable)
{
    // The tests run on the offscreen platform.
    std::unique_ptr<GlobalHotKeys> hotKeys = GlobalHotKeys::create();
    const Expected<std::unique_ptr<HotKey>> registered
        = hotKeys->registerHotKey(3, ModifierFlags(ModifierFlags::control), [] {});
    ASSERT_FALSE(registered);
    EXPECT_EQ(registered.error().domain, QString(GlobalHotKeysError::domain));
    EXPECT_EQ(registered.error().code, GlobalHotKeysError::unavailable);
}

} // namespace
