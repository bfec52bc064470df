/*
 * Takes one saved combo through its row on the combos page: hovering, editing, saving, cancelling
 * and deleting. The fixture saves a three-command combo, one of whose ids the registry does not
 * know, and each test then acts on the row's widgets and compares the result with the combo
 * manager.
 */
#include "ui/combos/ExistingComboRow.h"

#include "ComboViewTestSupport.h"
#include "ui/combos/ComboView.h"
#include "ui/combos/CommandBlock.h"
#include "ui/combos/CommandSearchView.h"
#include "ui/combos/IconField.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

class ExistingComboRowTest : public ComboViewTest {
protected:
    ExistingComboRowTest()
    {
        // The page member is already built here, so the row exists only because the page follows
        // what the manager saves.
        combos.saveCombo(mine);
        page.resize(600, 2000);
        page.show();
    }

    // Looked up again on each call and dereferenced unchecked, so it may be used only while the
    // row exists.
    ExistingComboRow& row() { return *page.row(mine.id); }

    const Combo mine { QStringLiteral("mine"), QStringLiteral("Mine"),
        { QStringLiteral("change_tool_pen"), QStringLiteral("no_such_command"),
            QStringLiteral("undo") },
        QStringLiteral("highlighter") };
    ComboView page { peers() };
};

TEST_F(ExistingComboRowTest, ShowsTheCommandsTheRegistryHoldsAndSaveKeepsTheOthers)
{
    // Three commands are stored, but "no_such_command" has no registry entry: two are shown.
    EXPECT_EQ(row().shownCommandCount(), 2);
    row().setHovering(true);
    row().editButton()->click();
    ASSERT_TRUE(row().isEditing());
    // Saving with an empty icon field falls back to "star".
    row().iconField()->clear();
    row().saveButton()->click();
    settle();

    EXPECT_FALSE(row().isEditing());
    EXPECT_EQ(combos.combos().front().commands, mine.commands);
    EXPECT_EQ(combos.combos().front().iconName, QStringLiteral("star"));
}

TEST_F(ExistingComboRowTest, CancelPutsBackTheCombosValues)
{
    row().setEditing(true);
    row().nameField()->setText(QStringLiteral("Other"));
    row().iconField()->setText(QStringLiteral("pencil"));
    row().commandBlock()->removeCommand(0);
    row().cancelButton()->click();

    EXPECT_FALSE(row().isEditing());
    EXPECT_EQ(row().nameField()->text(), mine.name);
    EXPECT_EQ(row().iconField()->text(), mine.iconName);
    EXPECT_EQ(row().commandBlock()->commands(), mine.commands);
    EXPECT_EQ(combos.combos().front(), mine);
}

TEST_F(ExistingComboRowTest, TheEditSearchLeavesOutTheCombosOwnCommand)
{
    row().setEditing(true);
    row().commandBlock()->setAddingCommand(true);
    for (const auto& result : row().commandBlock()->addSearch()->results())
        EXPECT_NE(result.command->id(), QStringLiteral("combo_mine"));
}

TEST_F(ExistingComboRowTest, TheTrashDeletesAtOnceAndTheRowGoes)
{
    EXPECT_FALSE(row().deleteButton()->isVisibleTo(&row()));
    row().setHovering(true);
    EXPECT_TRUE(row().deleteButton()->isVisibleTo(&row()));
    row().deleteButton()->click();
    settle();

    EXPECT_EQ(page.row(mine.id), nullptr);
    EXPECT_EQ(registry.getCommand(QStringLiteral("combo_mine")), nullptr);
    // The other five rows stay.
    EXPECT_EQ(page.rows().size(), 5);
}
