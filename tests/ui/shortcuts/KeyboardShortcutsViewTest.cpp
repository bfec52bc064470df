/*
 * Exercises the shortcuts page as a widget: how the groups left by a search fall into two columns,
 * when the conflicts filter comes on and goes off, and what a click on a name does. The first
 * fixture fills the registry with a few commands and opens the page without a store; its tests
 * change bindings through the shared manager and read back titles, rows and key caps. The conflict
 * tests set their bindings before opening, since they look at what the page does as it opens. The
 * click test has a store, where a command that ran shows up as recent.
 */
#include "ui/shortcuts/KeyboardShortcutsView.h"

#include "ShortcutsTestSupport.h"
#include "store/AnnotationManager.h"
#include "support/PollUntil.h"
#include "ui/palette/PaletteSearchTestSupport.h"
#include "ui/shortcuts/CommandGroupView.h"
#include "ui/shortcuts/ConfigurableKeybindingView.h"
#include "ui/shortcuts/ShortcutItemView.h"
#include "ui/shortcuts/ShortcutRecorder.h"
#include "ui/widgets/ToolbarButton.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Equals the built-in binding of "undo", so giving it to a second command puts the two in
// conflict.
const Keybinding ctrlZ(QStringLiteral("Z"), ModifierFlags(ModifierFlags::command));

class KeyboardShortcutsViewTest : public ShortcutsTest {
protected:
    KeyboardShortcutsViewTest()
    {
        add("undo", "Undo", CommandGroup { CommandGroup::UndoAndRedo });
        add("quit", "Quit", CommandGroup { CommandGroup::ApplicationControl });
        add("bring_to_front", "Bring to Front", CommandGroup { CommandGroup::MoveAnnotations });
        add("toggle_bold", "Toggle Bold", CommandGroup { CommandGroup::Text });
        add("change_tool_pen", "Pen", CommandGroup { CommandGroup::DrawingToolsAndShapes });
        // InvisibleToUser keeps this command off the page although it also names Text, so the Text
        // group is there for toggle_bold alone.
        add("hidden", "Hidden", CommandGroup { CommandGroup::Text, CommandGroup::InvisibleToUser });
    }

    std::unique_ptr<KeyboardShortcutsView> open()
    {
        auto view = std::make_unique<KeyboardShortcutsView>(registry, nullptr, keybindings);
        view->resize(1000, 617);
        view->show();
        return view;
    }

    // Finds rows that a filter has hidden too, because the page hides such rows and keeps them in
    // their groups. The result is null when no row has the id, so callers pass ids that have a
    // row.
    static ShortcutItemView* rowOf(const KeyboardShortcutsView& view, const QString& id)
    {
        for (CommandGroupView* group : view.groupViews()) {
            for (ShortcutItemView* row : group->rows()) {
                if (row->command().id() == id)
                    return row;
            }
        }
        return nullptr;
    }
};

TEST_F(KeyboardShortcutsViewTest, TheGroupsShownAreSplitBetweenTheColumns)
{
    const auto view = open();
    EXPECT_FALSE(view->conflictsToggle()->isVisible());
    EXPECT_EQ(
        view->columnTitles(0), QStringList({ "Application Control", "Drawing Tools and Shapes" }));
    EXPECT_EQ(view->columnTitles(1), QStringList({ "Move Annotations", "Undo and Redo", "Text" }));

    view->searchField()->setText(QStringLiteral("bold"));
    EXPECT_EQ(view->columnTitles(0), QStringList());
    EXPECT_EQ(view->columnTitles(1), QStringList({ "Text" }));

    // An "o" is in four of the group titles and in "Toggle Bold", so all five groups match and the
    // split stays two and three, as without a search.
    view->searchField()->setText(QStringLiteral("o"));
    EXPECT_EQ(view->columnTitles(0).size() + view->columnTitles(1).size(), 5);
    EXPECT_EQ(view->columnTitles(0).size(), 2);
}

TEST_F(KeyboardShortcutsViewTest, OpenedWithConflictsItListsOnlyThemUntilTheLastIsResolved)
{
    keybindings.updateKeybinding(QStringLiteral("quit"), ctrlZ);
    const auto view = open();
    EXPECT_TRUE(view->conflictsToggle()->isVisible());
    // Right after show() the filter is still off. It comes on a little later, which is why the
    // next line polls.
    EXPECT_FALSE(view->showOnlyConflicts());
    ASSERT_TRUE(pollUntil([&] { return view->showOnlyConflicts(); }));
    EXPECT_EQ(view->focusWidget(), view->searchField());
    EXPECT_TRUE(view->conflictsToggle()->isActive());
    EXPECT_EQ(*view->conflictsToggle()->visualAid().name(),
        QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(view->columnTitles(0), QStringList({ "Application Control" }));
    EXPECT_EQ(view->columnTitles(1), QStringList({ "Undo and Redo" }));
    EXPECT_TRUE(rowOf(*view, "undo")->isVisible());
    EXPECT_FALSE(rowOf(*view, "bring_to_front")->isVisible());

    // With quit's Ctrl+Z gone, undo is its only holder. The page leaves the filter at once, so no
    // polling is needed here, and the five groups return.
    rowOf(*view, "quit")->editor()->recorder().removeKeybinding();
    EXPECT_FALSE(view->showOnlyConflicts());
    EXPECT_FALSE(view->conflictsToggle()->isVisible());
    EXPECT_EQ(view->columnTitles(0).size() + view->columnTitles(1).size(), 5);
}

TEST_F(KeyboardShortcutsViewTest, OnlyHiddenCommandsInConflictOfferTheToggleButListNoGroup)
{
    keybindings.updateKeybinding(QStringLiteral("hidden"), ctrlZ);
    // The empty binding overrides undo's built-in Ctrl+Z. Without it the visible undo would share
    // the shortcut and its group would be listed.
    keybindings.updateKeybinding(QStringLiteral("undo"), Keybinding());
    // The conflict is now between a hidden command and an id that the registry does not know, and
    // neither has a row to list.
    keybindings.updateKeybinding(QStringLiteral("never_registered"), ctrlZ);
    const auto view = open();
    ASSERT_TRUE(pollUntil([&] { return view->showOnlyConflicts(); }));
    EXPECT_TRUE(view->conflictsToggle()->isVisible());
    EXPECT_EQ(view->columnTitles(0) + view->columnTitles(1), QStringList());
}

TEST_F(KeyboardShortcutsViewTest, ARowShownAgainReadsItsBindingAnew)
{
    const auto view = open();
    view->setSearchText(QStringLiteral("quit"));
    ASSERT_FALSE(rowOf(*view, "undo")->isVisible());
    // The binding changes while the row is hidden, so the "U" below shows that the row reads it
    // again instead of keeping Ctrl+Z.
    keybindings.updateKeybinding(QStringLiteral("undo"), Keybinding(QStringLiteral("U"), {}));
    view->setSearchText(QString());
    EXPECT_EQ(rowOf(*view, "undo")->editor()->shownCaps(), QStringList({ "U" }));
}

// The page over every command of the program and a store.
class KeyboardShortcutsPageTest : public PaletteSearchTest { };

TEST_F(KeyboardShortcutsPageTest, AClickedNameRunsTheCommandAndThePageStays)
{
    pages.shown = CommandPaletteContent::keyboardShortcuts;
    KeyboardShortcutsView view(registry, store.get(), keybindings);
    view.resize(1000, 617);
    view.show();
    view.setSearchText(QStringLiteral("Select All Annotations"));
    ShortcutItemView* row = nullptr;
    for (CommandGroupView* group : view.groupViews()) {
        for (ShortcutItemView* candidate : group->rows()) {
            if (candidate->command().id() == QStringLiteral("select_all_annotations"))
                row = candidate;
        }
    }
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->nameLabel(), Qt::LeftButton);
    // The recent commands are the trace that the command ran. The list must hold something before
    // front() may be called.
    ASSERT_FALSE(store->recentCommands().isEmpty());
    EXPECT_EQ(store->recentCommands().front(), QStringLiteral("select_all_annotations"));
    EXPECT_EQ(pages.shown, CommandPaletteContent::keyboardShortcuts);
    EXPECT_TRUE(view.isVisible());
}

} // namespace
