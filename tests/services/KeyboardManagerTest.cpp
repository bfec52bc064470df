/*
 * Types keys into a real, active window and checks which of them a KeyboardManager passes to its
 * delegate and what the answer does to the key. The window holds a line edit and an F5 action, so
 * a key that gets through shows up as text or as an action run. The manager starts to act when it
 * is constructed and stops when it is destroyed, so the tests create it as a local, after the
 * fixture has made the window active.
 */
#include "services/KeyboardManager.h"

#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingDelegate final : public KeyboardManagerDelegate {
public:
    Outcome keyboardManager(KeyboardManager&, QKeyEvent& event) override
    {
        keys.push_back(event.key());
        return outcome;
    }

    // Read on every press, so a test can change the answer between two keys without setting the
    // delegate again.
    Outcome outcome = Outcome::passOn;
    std::vector<int> keys;
};

// A window with a focused line edit and a window-wide F5 action; keys are typed into the
// window the way the window system delivers them.
class KeyboardManagerTest : public ::testing::Test {
protected:
    KeyboardManagerTest()
    {
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        layout->addWidget(field);
        action.setShortcut(QKeySequence(Qt::Key_F5));
        QObject::connect(&action, &QAction::triggered, [this] { ++actionRuns; });
        window.addAction(&action);
        window.show();
        window.activateWindow();
        // ASSERT_ macros return from the function and cannot be used in a constructor, so a
        // failure here is recorded and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }

    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sends to the QWindow rather than to the line edit. A click sent to the widget itself
        // goes past the manager, as a test below shows, and would make the delegate checks
        // meaningless.
        QTest::keyClick(window.windowHandle(), key, modifiers);
    }

    QWidget window;
    QLineEdit* field = nullptr;
    QAction action;
    int actionRuns = 0;
    // Outlives the managers, which are locals of the test bodies, so the pointer given to
    // setDelegate stays valid.
    RecordingDelegate delegate;
};

TEST_F(KeyboardManagerTest, EveryPressReachesTheDelegateOnceAndItsAnswerDecides)
{
    KeyboardManager manager;
    manager.setDelegate(&delegate);

    type(Qt::Key_A);
    EXPECT_EQ(delegate.keys, std::vector<int> { Qt::Key_A });
    EXPECT_EQ(field->text(), "a");

    delegate.outcome = KeyboardManagerDelegate::Outcome::consume;
    type(Qt::Key_B);
    EXPECT_EQ(delegate.keys, (std::vector<int> { Qt::Key_A, Qt::Key_B }));
    EXPECT_EQ(field->text(), "a");
}

TEST_F(KeyboardManagerTest, WithoutADelegateKeysAreConsumed)
{
    KeyboardManager manager;
    type(Qt::Key_A);
    EXPECT_EQ(field->text(), "");
}

TEST_F(KeyboardManagerTest, QtShortcutsDoNotTakeKeysBeforeTheDelegate)
{
    // Without the monitor the action takes the key.
    type(Qt::Key_F5);
    // Proves that the shortcut works in this window, so the count staying at 1 later is the
    // manager's doing.
    ASSERT_EQ(actionRuns, 1);

    KeyboardManager manager;
    manager.setDelegate(&delegate);
    type(Qt::Key_F5);
    EXPECT_EQ(actionRuns, 1);
    EXPECT_EQ(delegate.keys, std::vector<int> { Qt::Key_F5 });
}

TEST_F(KeyboardManagerTest, ReleasesAndKeysSentToWidgetsDirectlyAreNotSeen)
{
    KeyboardManager manager;
    manager.setDelegate(&delegate);
    QTest::keyRelease(window.windowHandle(), Qt::Key_A);
    // The "c" in the field shows that this key did arrive, although the delegate was not asked.
    QTest::keyClick(field, Qt::Key_C);
    EXPECT_TRUE(delegate.keys.empty());
    EXPECT_EQ(field->text(), "c");
}

TEST_F(KeyboardManagerTest, AModalDialogKeepsItsKeys)
{
    KeyboardManager manager;
    manager.setDelegate(&delegate);
    // With this answer a key shown to the delegate would be lost, so the dialog closing on Escape
    // proves it was not asked.
    delegate.outcome = KeyboardManagerDelegate::Outcome::consume;
    QDialog dialog(&window);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    QTest::keyClick(dialog.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(delegate.keys.empty());
}

TEST_F(KeyboardManagerTest, AnOpenMenuKeepsTheKeysThatChooseItsItems)
{
    KeyboardManager manager;
    manager.setDelegate(&delegate);
    delegate.outcome = KeyboardManagerDelegate::Outcome::consume;
    QMenu menu;
    int chosen = 0;
    QObject::connect(
        menu.addAction(QStringLiteral("First")), &QAction::triggered, [&chosen] { chosen = 1; });
    QObject::connect(
        menu.addAction(QStringLiteral("Last")), &QAction::triggered, [&chosen] { chosen = 2; });
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));

    // No item is current yet, so Up wraps to the last one and Return triggers it, which sets
    // chosen to 2.
    QTest::keyClick(menu.windowHandle(), Qt::Key_Up);
    QTest::keyClick(menu.windowHandle(), Qt::Key_Return);
    EXPECT_EQ(chosen, 2);
    EXPECT_TRUE(delegate.keys.empty());
}

TEST_F(KeyboardManagerTest, DestroyingTheManagerRemovesTheMonitor)
{
    {
        // A living manager without a delegate consumes keys, so the "a" typed after this scope
        // shows that the manager no longer intercepts them.
        KeyboardManager manager;
    }
    type(Qt::Key_A);
    EXPECT_EQ(field->text(), "a");
}

} // namespace
