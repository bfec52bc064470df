/*
 * Drives single rows of the shortcuts page through hovering, recording, removing and resetting,
 * and reads back what their editors show. Each row is registered, built and shown by the fixture
 * over the shared bindings manager, so two rows in one test see each other's changes. Enter and
 * leave events go straight to the row, and key steps are sent while a recording runs. A recording
 * that ends without the release of its key must leave the bindings untouched.
 */
#include "ui/shortcuts/ShortcutItemView.h"

#include "ShortcutsTestSupport.h"
#include "ui/shortcuts/ConfigurableKeybindingView.h"
#include "ui/shortcuts/ShortcutRecorder.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace keys;

class ShortcutItemViewTest : public ShortcutsTest {
protected:
    // The id decides the starting state: "undo" comes with its built-in Ctrl+Z, while
    // "test_command" has no shortcut.
    std::unique_ptr<ShortcutItemView> rowOf(const QString& id, const QString& name = {})
    {
        auto row = std::make_unique<ShortcutItemView>(
            add(id, name, CommandGroup { CommandGroup::Text }), keybindings, nullptr, registry);
        row->show();
        return row;
    }

    // Sends the enter event directly, so the result does not depend on where the real pointer is.
    static void hover(ShortcutItemView& row)
    {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&row, &enter);
    }
};

TEST_F(ShortcutItemViewTest, TheButtonsShowWhileHoveredAndOnlyWhereTheyApply)
{
    const auto row = rowOf(QStringLiteral("undo"));
    ConfigurableKeybindingView& editor = *row->editor();
    EXPECT_FALSE(editor.recordButton()->isVisible());
    EXPECT_EQ(editor.shownCaps(), QStringList({ "Ctrl", "Z" }));

    hover(*row);
    EXPECT_TRUE(row->isHovering());
    EXPECT_TRUE(editor.recordButton()->isVisible());
    EXPECT_TRUE(editor.removeButton()->isVisible());
    // The built-in binding: nothing to reset.
    EXPECT_FALSE(editor.resetButton()->isVisible());

    // Without a shortcut there is nothing left to remove. The binding now differs from the
    // built-in one, so reset is offered, and assign appears for the empty row.
    editor.removeButton()->click();
    EXPECT_FALSE(editor.removeButton()->isVisible());
    EXPECT_TRUE(editor.resetButton()->isVisible());
    EXPECT_TRUE(editor.assignButton()->isVisible());

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row.get(), &leave);
    EXPECT_FALSE(editor.recordButton()->isVisible());
    // Assign depends on the missing shortcut and not on the hover, so it outlasts the leave event.
    EXPECT_TRUE(editor.assignButton()->isVisible());
}

TEST_F(ShortcutItemViewTest, RecordingShowsTheHeldKeysAndRecordingEndsWhenTheRowHides)
{
    const auto row = rowOf(QStringLiteral("test_command"));
    ConfigurableKeybindingView& editor = *row->editor();
    ASSERT_TRUE(editor.assignButton()->isVisible());
    editor.assignButton()->click();
    EXPECT_TRUE(editor.recordingButton()->isVisible());
    EXPECT_FALSE(editor.assignButton()->isVisible());

    // The last argument of a step gives the modifiers held before that key, as Qt reports them, so
    // the press of Shift carries Ctrl alone. K comes last and carries all four.
    const Qt::KeyboardModifiers held
        = Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier | Qt::AltModifier;
    sendKeys({ down(Qt::Key_Control, 29), down(Qt::Key_Shift, 42, Qt::ControlModifier),
        down(Qt::Key_Super_L, 125, Qt::ControlModifier | Qt::ShiftModifier),
        down(Qt::Key_Alt, 56, Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier) });
    // The caps have a fixed order: Shift was pressed second but is shown last.
    EXPECT_EQ(editor.shownCaps(), QStringList({ "Ctrl", "Super", "Alt", "Shift" }));
    sendKeys({ down(Qt::Key_K, 37, held) });
    EXPECT_EQ(editor.shownCaps(), QStringList({ "Ctrl", "Super", "Alt", "Shift", "K" }));
    EXPECT_FALSE(editor.recordingButton()->isVisible());

    // K is still down, and a shortcut is committed on the key's release, so hiding the row
    // discards it.
    row->hide();
    EXPECT_FALSE(editor.recorder().isRecording());
    EXPECT_FALSE(keybindings.isRecordingHotKey());
    EXPECT_FALSE(keybindings.getKeybinding(QStringLiteral("test_command")).has_value());
}

TEST_F(ShortcutItemViewTest, ClickingRecordingEndsTheRecordingWithoutACommit)
{
    const auto row = rowOf(QStringLiteral("undo"));
    ConfigurableKeybindingView& editor = *row->editor();
    editor.recorder().startRecording();
    ASSERT_TRUE(editor.recordingButton()->isVisible());
    QTest::mouseClick(editor.recordingButton(), Qt::LeftButton);
    EXPECT_FALSE(editor.recorder().isRecording());
    EXPECT_EQ(editor.shownCaps(), QStringList({ "Ctrl", "Z" }));
    // This holds the user's overrides only. It is empty although undo still has its built-in
    // shortcut.
    EXPECT_TRUE(keybindings.keybindings().isEmpty());
}

TEST_F(ShortcutItemViewTest, ASharedShortcutTurnsBothNamesOrangeAndNamesTheOtherCommand)
{
    const auto bold = rowOf(QStringLiteral("toggle_bold"), QStringLiteral("Toggle Bold"));
    const auto italic = rowOf(QStringLiteral("toggle_italic"), QStringLiteral("Toggle Italic"));
    // Taken before there is a conflict, to compare with after the reset.
    const QColor primary = bold->nameColor();
    EXPECT_FALSE(bold->editor()->conflictMark()->isVisible());

    bold->editor()->recorder().startRecording();
    sendKeys({ down(Qt::Key_Control, 29), down(Qt::Key_I, 23, Qt::ControlModifier),
        up(Qt::Key_I, 23, Qt::ControlModifier) });
    const QColor orange(255, 149, 0);
    EXPECT_EQ(bold->nameColor(), orange);
    EXPECT_EQ(italic->nameColor(), orange);
    EXPECT_TRUE(bold->editor()->conflictMark()->isVisible());
    EXPECT_EQ(
        bold->editor()->conflictMark()->toolTip(), QStringLiteral("Conflicts with Toggle Italic"));
    EXPECT_EQ(
        italic->editor()->conflictMark()->toolTip(), QStringLiteral("Conflicts with Toggle Bold"));

    // Bold goes back to its own shortcut, which ends the conflict for both rows although only one
    // was edited.
    bold->editor()->recorder().resetKeybinding();
    EXPECT_EQ(bold->nameColor(), primary);
    EXPECT_FALSE(italic->editor()->conflictMark()->isVisible());
}

} // namespace
