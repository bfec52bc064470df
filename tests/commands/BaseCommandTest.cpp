/*
 * Checks which shortcut and glyph a command reports before and after a shortcut is set on it.
 */
#include "CommandTestSupport.h"

#include "models/DefaultKeybindings.h"

#include <gtest/gtest.h>

namespace {

TEST(BaseCommandTest, StartsWithItsDefaultRowOrNoShortcut)
{
    EXPECT_EQ(TestCommand("toggle_bold").keybinding(),
        DefaultKeybindings::keybindings().value("toggle_bold"));
    // The default table gives this id no row, so the shortcut is empty rather than some fallback.
    EXPECT_TRUE(TestCommand("toggle_snap_guides").keybinding().isEmpty());
    EXPECT_EQ(TestCommand("toggle_bold").visualAid(), std::nullopt);
}

TEST(BaseCommandTest, ACommandMayBuildItsOwnShortcut)
{
    TestCommand hideOthers("hide_others");
    const Keybinding own(
        QStringLiteral("H"), ModifierFlags(ModifierFlags::command | ModifierFlags::option));
    hideOthers.setKeybinding(own);
    EXPECT_EQ(hideOthers.keybinding(), own);
}

} // namespace
