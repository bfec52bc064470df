/*
 * Checks that an item's text carries its shortcut after a tab, command with z as Ctrl+Z, and stays
 * bare without a shortcut.
 */
#include "ui/window/StatusTrayIcon.h"

#include "services/MenuBarManager.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusTrayIcon, AnItemShowsItsShortcutAsTextOnly)
{
    EXPECT_EQ(StatusTrayIcon::actionText(QStringLiteral("Undo"),
                  MenuKeyEquivalent { QStringLiteral("z"), ModifierFlags(ModifierFlags::command) }),
        "Undo\tCtrl+Z");
    EXPECT_EQ(StatusTrayIcon::actionText(QStringLiteral("About Lumivo"), {}), "About Lumivo");
}

} // namespace
