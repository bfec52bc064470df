/*
 * Drives a whole Coordinator, built from the fixture's environment, through the actions of its
 * menus and through an update warning. The effects are checked from outside: on a focused text
 * field and the clipboard, on the overlay's visibility, and on the messages that reached the
 * notifier. Each test runs a table of cases against one coordinator, so what a case leaves behind
 * is still there for the next. The loops therefore bring the field, the clipboard, the overlay or
 * the page to the wanted state before they act.
 */
#include "CoordinatorTestSupport.h"

#include "main/ProgramActions.h"
#include "services/CommandPaletteManager.h"
#include "services/UpdateManager.h"
#include "ui/window/WindowManager.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

TEST_F(CoordinatorTest, EachEditItemOfTheMenusDoesItsOwnEditOnTheFocusedField)
{
    Coordinator coordinator(environment());
    QLineEdit field;
    field.show();
    field.activateWindow();
    // A widget gets the keyboard focus only in the active window, so this wait has to come before
    // setFocus().
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    field.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &field);

    // Each starts from "one two" with "two" selected and "pasted" on the clipboard.
    const struct {
        MenuAction action;
        QString text;
        QString selected;
        QString clipboard;
    } cases[] = {
        { MenuAction::cut, "one ", "", "two" },
        { MenuAction::copy, "one two", "two", "two" },
        { MenuAction::paste, "one pasted", "", "pasted" },
        { MenuAction::selectAll, "one two", "one two", "pasted" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.action));
        field.setText(QStringLiteral("one two"));
        // Position 4 and length 3 select the word "two", so cutting leaves "one " with its space
        // and pasting gives "one pasted".
        field.setSelection(4, 3);
        // Set again for each case, because cut and copy leave "two" on the clipboard, which the
        // paste case would then insert.
        QApplication::clipboard()->setText(QStringLiteral("pasted"));

        coordinator.programActions().performStandardAction(c.action, QString());

        EXPECT_EQ(field.text(), c.text);
        EXPECT_EQ(field.selectedText(), c.selected);
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
    }
}

TEST_F(CoordinatorTest, TheHideShowAndLinkItemsOfTheMenusShowOrHideTheOverlay)
{
    Coordinator coordinator(environment());
    coordinator.start();
    WindowManager& windows = coordinator.windowManager();
    const struct {
        MenuAction action;
        QString link;
        bool shownBefore;
        bool shownAfter;
    } cases[] = {
        { MenuAction::hideApplication, "", true, false },
        { MenuAction::hideApplication, "", false, false },
        { MenuAction::showAllApplications, "", false, true },
        { MenuAction::showAllApplications, "", true, true },
        // Without a link nothing opens, so nothing needs the overlay out of the way.
        { MenuAction::openLink, "", true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.action));
        // toggleWindow() flips the state the last case left, so it is called only where that
        // differs from the wanted one.
        if (windows.isVisible() != c.shownBefore)
            coordinator.toggleWindow();
        ASSERT_EQ(windows.isVisible(), c.shownBefore);

        coordinator.programActions().performStandardAction(c.action, c.link);

        EXPECT_EQ(windows.isVisible(), c.shownAfter);
    }
}

TEST_F(CoordinatorTest, AnUpdateFailureIsToldInABoxUnlessTheUpdatesPageShowsIt)
{
    Coordinator coordinator(environment());
    coordinator.start();
    const struct {
        const char* what;
        bool overlayShown;
        CommandPaletteContent page;
        bool told;
    } cases[] = {
        { "the updates page shown", true, CommandPaletteContent::updates, false },
        { "another page shown", true, CommandPaletteContent::settings, true },
        { "the overlay hidden", false, CommandPaletteContent::updates, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (coordinator.windowManager().isVisible() != c.overlayShown)
            coordinator.toggleWindow();
        coordinator.commandPaletteManager().show(c.page);
        // The case's name makes each message different, so a message told in an earlier case can't
        // satisfy the check of a later one.
        const QString failure = QStringLiteral("The update failed: %1").arg(c.what);

        emit coordinator.updateManager().userWarning(failure);

        EXPECT_EQ(notifier.shownMessages().contains(failure), c.told);
    }
}
