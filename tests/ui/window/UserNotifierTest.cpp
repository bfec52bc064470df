/*
 * Checks how UserNotifier shows messages in boxes that are children of the overlay. A warning
 * given before there is a parent window is held, and setParentWindow opens the box for it; a later
 * warning adds its text to that box. An error gets a box of its own at once.
 */
#include "ui/window/UserNotifier.h"

#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(UserNotifier, WarningsWaitForTheOverlayAndJoinTheOpenBox)
{
    UserNotifier notifier;
    notifier.warn(QStringLiteral("The board list could not be read."));
    // Without a parent the warning is neither in a box nor counted as shown.
    EXPECT_EQ(notifier.warningBox(), nullptr);
    EXPECT_TRUE(notifier.shownMessages().isEmpty());

    QWidget overlay;
    overlay.show();
    notifier.setParentWindow(&overlay);
    ASSERT_NE(notifier.warningBox(), nullptr);
    EXPECT_EQ(notifier.warningBox()->parentWidget(), &overlay);
    EXPECT_TRUE(notifier.warningBox()->isVisible());

    notifier.warn(QStringLiteral("A save failed."));
    EXPECT_TRUE(notifier.warningBox()->text().contains("could not be read"));
    EXPECT_TRUE(notifier.warningBox()->text().contains("A save failed."));
    EXPECT_EQ(notifier.shownMessages().size(), 2);
}

TEST(UserNotifier, AnErrorOpensItsOwnBoxAboveTheOverlay)
{
    QWidget overlay;
    overlay.show();
    UserNotifier notifier;
    notifier.setParentWindow(&overlay);
    notifier.showError(QStringLiteral("Failed to open file"), QStringLiteral("It is damaged."));
    // Searching below the overlay proves both that one box opened and that the overlay is its
    // ancestor.
    const QList<QMessageBox*> boxes = overlay.findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first()->windowTitle(), "Failed to open file");
    EXPECT_EQ(boxes.first()->text(), "Failed to open file");
    EXPECT_EQ(boxes.first()->informativeText(), "It is damaged.");
    EXPECT_TRUE(boxes.first()->isVisible());
}

} // namespace
