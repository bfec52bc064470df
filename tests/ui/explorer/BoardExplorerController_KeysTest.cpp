/*
 * Sends key presses to the explorer and checks the cursor, folding, renaming, selection of the
 * focused panel and the key monitor. press() returns whether the explorer consumed the key, and
 * cursorRow() gives the cursor's place among the visible rows. What a key does depends on shared
 * UI state (focused panel, cursor, expanded folders, a rename under way), so tests set that state
 * first. Time comes from a test clock that is advanced by hand.
 */
#include "ExplorerTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace {

// Rows, with "a" open: a, a/One, b, Main Board.
class ExplorerKeysTest : public ExplorerTest {
protected:
    // Creating a board by path creates its folder too. Folder b stays folded, so Two has no row
    // and the four rows have the indices 0 to 3 used below.
    ExplorerKeysTest()
    {
        one = create(QStringLiteral("a/One"));
        two = create(QStringLiteral("b/Two"));
        expand(QStringLiteral("a"));
    }

    Board one;
    Board two;
};

TEST_F(ExplorerKeysTest, UpAndDownWrapAroundTheVisibleRows)
{
    putCursorOn(0);
    EXPECT_TRUE(press(KEY_UP, Qt::Key_Up));
    EXPECT_EQ(cursorRow(), 3);
    EXPECT_TRUE(press(KEY_DOWN, Qt::Key_Down));
    EXPECT_EQ(cursorRow(), 0);
    // K and J, and Super+Alt+P and Super+Alt+N, move the same way.
    EXPECT_TRUE(press(KEY_J, Qt::Key_J));
    EXPECT_TRUE(press(KEY_N, Qt::Key_N, Qt::MetaModifier | Qt::AltModifier));
    EXPECT_EQ(cursorRow(), 2);
    EXPECT_TRUE(press(KEY_K, Qt::Key_K));
    EXPECT_TRUE(press(KEY_P, Qt::Key_P, Qt::MetaModifier | Qt::AltModifier));
    EXPECT_EQ(cursorRow(), 0);
}

TEST_F(ExplorerKeysTest, WithoutACursorTheOpenBoardsRowIsFocusedElseTheFirst)
{
    open(one);
    // Without a cursor, Down does not step on from the open board but lands on its own row, which
    // is 1 for a/One.
    ui.setNavigationFocus(std::nullopt);
    press(KEY_DOWN, Qt::Key_Down);
    EXPECT_EQ(cursorRow(), 1);

    // The open board in a collapsed folder: the first row.
    open(two);
    ui.setNavigationFocus(std::nullopt);
    ui.setExpandedFolders({});
    press(KEY_UP, Qt::Key_Up);
    EXPECT_EQ(cursorRow(), 0);
}

TEST_F(ExplorerKeysTest, TwoGsWithinHalfASecondJumpToTheFirstRow)
{
    putCursorOn(3);
    EXPECT_TRUE(press(KEY_G, Qt::Key_G));
    // 0.6 s is past the half second, so the second G counts as a new first one. The third comes
    // 0.4 s after it and jumps, although a full second has passed since the first. The modifiers
    // show that Ctrl+G and Super+Alt+G count like G alone.
    clock.advance(0.6);
    EXPECT_TRUE(press(KEY_G, Qt::Key_G, Qt::ControlModifier));
    EXPECT_EQ(cursorRow(), 3) << "too late: only armed again";
    clock.advance(0.4);
    EXPECT_TRUE(press(KEY_G, Qt::Key_G, Qt::MetaModifier | Qt::AltModifier));
    EXPECT_EQ(cursorRow(), 0);

    // Shift+G needs no second press and goes to the last row.
    EXPECT_TRUE(press(KEY_G, Qt::Key_G, Qt::ShiftModifier));
    EXPECT_EQ(cursorRow(), 3);
}

TEST_F(ExplorerKeysTest, LeftFoldsTheFolderAboveABoardAndFocusesIt)
{
    putCursorOn(1); // a/One
    EXPECT_TRUE(press(KEY_LEFT, Qt::Key_Left));
    EXPECT_FALSE(ui.expandedFolders().contains(QStringLiteral("a")));
    ASSERT_TRUE(ui.navigationFocus() && ui.navigationFocus()->isFolder());
    EXPECT_EQ(ui.navigationFocus()->asFolder().path, QStringLiteral("a"));
    // The cursor carries its own copy of the folder, so its isExpanded has to be brought up to
    // date with the fold.
    EXPECT_FALSE(ui.navigationFocus()->asFolder().isExpanded);

    // L opens it again; on a board it does nothing.
    EXPECT_TRUE(press(KEY_L, Qt::Key_L));
    EXPECT_TRUE(ui.expandedFolders().contains(QStringLiteral("a")));
    putCursorOn(3);
    press(KEY_RIGHT, Qt::Key_Right);
    EXPECT_EQ(cursorRow(), 3);
}

TEST_F(ExplorerKeysTest, EscapeEndsTheRenameThenTheCursorThenTheFocus)
{
    putCursorOn(1);
    EXPECT_TRUE(press(KEY_ENTER, Qt::Key_Return));
    ASSERT_TRUE(ui.renamingState());
    EXPECT_EQ(ui.renamingState()->item, RenamableItem::board(one.id));

    // Three presses undo one layer each, and a later layer must survive the earlier press: the
    // cursor is still on row 1 after the rename ends, and the explorer keeps the focus after the
    // cursor goes.
    press(KEY_ESC, Qt::Key_Escape);
    EXPECT_FALSE(ui.renamingState());
    EXPECT_EQ(cursorRow(), 1);
    press(KEY_ESC, Qt::Key_Escape);
    EXPECT_FALSE(ui.navigationFocus());
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
    press(KEY_ESC, Qt::Key_Escape);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::none);
    EXPECT_TRUE(ui.isAnnotating());
    EXPECT_FALSE(press(KEY_DOWN, Qt::Key_Down)) << "no keys without the focus";
}

TEST_F(ExplorerKeysTest, CapsLockLetsLettersPassButNotArrows)
{
    // The Lock bit of the X11 modifier mask. It is passed as a native modifier because
    // Qt::KeyboardModifiers has no flag for Caps Lock.
    constexpr quint32 capsLock = 0x2;
    putCursorOn(0);
    EXPECT_FALSE(press(KEY_J, Qt::Key_J, Qt::NoModifier, capsLock));
    EXPECT_EQ(cursorRow(), 0);
    EXPECT_TRUE(press(KEY_DOWN, Qt::Key_Down, Qt::NoModifier, capsLock));
    EXPECT_EQ(cursorRow(), 1);
}

TEST_F(ExplorerKeysTest, AFocusedTextFieldGetsEveryKey)
{
    QLineEdit field;
    field.show();
    field.activateWindow();
    // QApplication::focusWidget() is null while no window of the application is active, so
    // setFocus() has to wait for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    field.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &field);
    putCursorOn(0);
    EXPECT_FALSE(press(KEY_DOWN, Qt::Key_Down));
    EXPECT_FALSE(press(KEY_G, Qt::Key_G));
    EXPECT_EQ(cursorRow(), 0);
}

TEST_F(ExplorerKeysTest, TabBringsTheLayersForwardOnlyFromTheBoards)
{
    EXPECT_TRUE(press(KEY_TAB, Qt::Key_Tab));
    EXPECT_EQ(left.content(), LeftToolbarContent::layers);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::layersExplorer);

    // The layers are still in front from the first Tab. The second is consumed but changes
    // nothing, so the focus set here remains.
    ui.setFocusedElement(FocusedElement::boardExplorer);
    EXPECT_TRUE(press(KEY_TAB, Qt::Key_Tab)) << "consumed on the layers too";
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
}

TEST_F(ExplorerKeysTest, TheMonitorRunsWhileShownAndFocused)
{
    QWidget window;
    window.show();
    ASSERT_TRUE(window.windowHandle());
    // The native scan code is an XKB keycode, which is the evdev code plus 8.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, KEY_DOWN + 8, 0, 0);
    putCursorOn(0);

    EXPECT_FALSE(explorer->isMonitoringKeys());
    explorer->appear();
    EXPECT_TRUE(explorer->isMonitoringKeys());
    // Sent to the QWindow and not to the explorer, so the monitor is what has to pick it up.
    QCoreApplication::sendEvent(window.windowHandle(), &down);
    EXPECT_EQ(cursorRow(), 1) << "a press at the window reaches the explorer";
    ui.setFocusedElement(FocusedElement::none);
    EXPECT_FALSE(explorer->isMonitoringKeys());
    ui.setFocusedElement(FocusedElement::boardExplorer);
    EXPECT_TRUE(explorer->isMonitoringKeys());
    explorer->disappear();
    EXPECT_FALSE(explorer->isMonitoringKeys());
}

TEST(ExplorerReservedKeysTest, HoldsTheTwentyEightKeysButNotTheLoneG)
{
    const QSet<Keybinding>& keys = BoardExplorerController::reservedKeybindings();
    EXPECT_EQ(keys.size(), 28);
    // Code 5 is the G of the test's name. A lone G is merely the first half of a double press, so
    // it is not in the set, while G with Shift is.
    EXPECT_FALSE(keys.contains(Keybinding::fromKeyCode(5, ModifierFlags())));
    EXPECT_TRUE(keys.contains(Keybinding::fromKeyCode(5, ModifierFlags(ModifierFlags::shift))));
    EXPECT_TRUE(keys.contains(Keybinding::fromKeyCode(51, ModifierFlags(ModifierFlags::command))));
}

} // namespace
