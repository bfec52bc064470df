/*
 * Checks the editable list of commands that makes up a combo: moving, removing, adding and
 * replacing entries, and ids the registry does not know. Tests press the block's own buttons, pick
 * from its search with choose(), and read the outcome from commands(), which holds ids in order.
 * Rows in a search must be laid out to be clicked, so those tests give the block a size and show
 * it first.
 */
#include "ui/combos/CommandBlock.h"

#include "ComboViewTestSupport.h"
#include "ui/combos/CommandSearchView.h"

#include <QGraphicsOpacityEffect>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

double opacityOf(QWidget* widget)
{
    // A widget without an effect is painted at full opacity, so it counts as 1.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// Clicks the row of the command in the search's list.
void choose(CommandSearchView* search, const QString& commandId)
{
    for (std::size_t row = 0; row < search->results().size(); ++row) {
        if (search->results()[row].command->id() == commandId) {
            QListView* list = search->resultList();
            const QModelIndex index = list->model()->index(int(row), 0);
            // A row outside the visible part could not be hit by the click. Both the click and
            // visualRect() use the viewport's coordinates, not those of the list.
            list->scrollTo(index);
            QTest::mouseClick(
                list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
            // The click may close the search, as it does when replacing, so neither the search nor
            // its results are touched afterwards.
            return;
        }
    }
    ADD_FAILURE() << "not offered: " << commandId.toStdString();
}

} // namespace

class CommandBlockTest : public ComboViewTest {
protected:
    CommandBlock block { registry, keybindings, QString() };
    const QString pen = QStringLiteral("change_tool_pen");
    const QString undo = QStringLiteral("undo");
    const QString escape = QStringLiteral("escape");
};

TEST_F(CommandBlockTest, MoveButtonsAtTheEndsAreDisabledFadedAndWithoutThePointingHand)
{
    block.setCommands({ pen, undo, escape });
    block.show();
    const CommandBlock::Entry first = block.entry(0);
    const CommandBlock::Entry last = block.entry(2);
    EXPECT_FALSE(first.up->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(first.up), 0.3);
    // cursor() would report the parent's cursor here. The attribute tells whether the button has
    // one of its own.
    EXPECT_FALSE(first.up->testAttribute(Qt::WA_SetCursor));
    EXPECT_FALSE(last.down->isEnabled());
    EXPECT_TRUE(first.down->isEnabled());
    EXPECT_DOUBLE_EQ(opacityOf(first.down), 1.0);
    EXPECT_EQ(first.down->cursor().shape(), Qt::PointingHandCursor);

    first.down->click();
    EXPECT_EQ(block.commands(), (QStringList { undo, pen, escape }));
    // The entry is fetched again because the list has changed. Position 2 now holds escape, so
    // moving it up gives undo, escape, pen, and removing position 1 then takes escape out.
    block.entry(2).up->click();
    EXPECT_EQ(block.commands(), (QStringList { undo, escape, pen }));
    block.entry(1).remove->click();
    EXPECT_EQ(block.commands(), (QStringList { undo, pen }));
}

TEST_F(CommandBlockTest, TheAddSearchStaysOpenAndAppendsEveryChoice)
{
    block.resize(500, 600);
    block.show();
    block.addButton()->click();
    ASSERT_NE(block.addSearch(), nullptr);
    choose(block.addSearch(), pen);
    // The search is asked for again after a choice to prove that it is still open. Choosing pen
    // twice adds it twice, since a combo may repeat a command.
    ASSERT_NE(block.addSearch(), nullptr);
    choose(block.addSearch(), pen);
    choose(block.addSearch(), undo);
    EXPECT_EQ(block.commands(), (QStringList { pen, pen, undo }));
}

TEST_F(CommandBlockTest, AReplaceSearchChangesOnlyItsPositionAndCloses)
{
    block.setCommands({ pen, undo, escape });
    block.resize(500, 600);
    block.show();
    block.entry(1).replace->click();
    ASSERT_NE(block.replaceSearch(), nullptr);
    choose(block.replaceSearch(), pen);
    // Only position 1 changes, from undo to pen, although position 0 already holds pen.
    EXPECT_EQ(block.commands(), (QStringList { pen, pen, escape }));
    EXPECT_EQ(block.replaceSearch(), nullptr);
    EXPECT_FALSE(block.editingCommandIndex().has_value());
}

TEST_F(CommandBlockTest, AnIdTheRegistryLacksIsNotShownButKept)
{
    block.setCommands({ pen, QStringLiteral("no_such_command"), undo });
    // Two rows stand for three ids, so a command unknown to the registry is not lost from the
    // combo merely by being loaded.
    EXPECT_EQ(block.shownEntryCount(), 2);
    EXPECT_EQ(block.commands().size(), 3);
}
