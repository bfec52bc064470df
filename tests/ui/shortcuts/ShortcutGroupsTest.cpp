/*
 * Checks the grouping and filtering behind the shortcuts page without building a widget.
 * groupCommands turns the registry into titled groups, and filteredGroups narrows them by search
 * text, by conflicts or by both. The results are flattened to strings, so one comparison covers
 * titles, commands and their order. Among the ordinary commands the fixture adds a hidden one and
 * one that names two groups, since both have to stay out of the lists even when they hold a
 * shortcut.
 */
#include "ui/shortcuts/ShortcutGroups.h"

#include "ShortcutsTestSupport.h"
#include "models/BaseCommand.h"

#include <gtest/gtest.h>

namespace {

// The groups as "Title: id id", in order.
QStringList picture(const std::vector<ShortcutGroup>& groups)
{
    QStringList lines;
    for (const ShortcutGroup& group : groups) {
        QStringList ids;
        for (const CommandRegistry::CommandPointer& command : group.commands)
            ids.append(command->id());
        lines.append(group.title + QStringLiteral(": ") + ids.join(QLatin1Char(' ')));
    }
    return lines;
}

class ShortcutGroupsTest : public ShortcutsTest {
protected:
    ShortcutGroupsTest()
    {
        add("undo", "Undo", CommandGroup { CommandGroup::UndoAndRedo });
        add("redo", "Redo", CommandGroup { CommandGroup::UndoAndRedo });
        add("move_selected_annotations_left", "Move Left",
            CommandGroup { CommandGroup::MoveAnnotations });
        add("send_to_back", "Send to Back", CommandGroup { CommandGroup::MoveAnnotations });
        add("bring_to_front", "Bring to Front", CommandGroup { CommandGroup::MoveAnnotations });
        add("quit", "Quit", CommandGroup { CommandGroup::ApplicationControl });
        add("hidden_undo", "Hidden Undo",
            CommandGroup { CommandGroup::UndoAndRedo, CommandGroup::InvisibleToUser });
        // Names two groups and is listed under neither of them.
        add("two_groups", "Two Groups", CommandGroup { CommandGroup::Size, CommandGroup::Scale });
        add("no_shortcut", "Plain Undo Helper", CommandGroup { CommandGroup::OtherCommands });
    }

    // Groups the registry afresh and reads the bindings as they are at the call, so a test can
    // change a binding between two calls.
    QStringList filtered(const QString& search, bool onlyConflicts = false)
    {
        return picture(ShortcutGroups::filteredGroups(
            ShortcutGroups::groupCommands(registry), keybindings, search, onlyConflicts));
    }
};

TEST_F(ShortcutGroupsTest, VisibleCommandsAreListedByGroupInThePagesOrder)
{
    // The order within a group is not that of registration: redo was added after undo and comes
    // first.
    EXPECT_EQ(picture(ShortcutGroups::groupCommands(registry)),
        QStringList({ "Application Control: quit",
            "Move Annotations: bring_to_front move_selected_annotations_left send_to_back",
            "Undo and Redo: redo undo", "Other Commands: no_shortcut" }));
}

TEST_F(ShortcutGroupsTest, TheSearchLooksAtNamesGroupTitlesAndShortcutTexts)
{
    // Pressed as Ctrl+Super+Alt+Q.
    keybindings.updateKeybinding(QStringLiteral("quit"),
        Keybinding(
            QStringLiteral("Q"), ModifierFlags(ModifierFlags::command | ModifierFlags::control)));
    struct Case {
        const char* search;
        QStringList groups;
    };
    // A hit in a group title keeps the whole group, while a hit in a name or a shortcut keeps just
    // that command. So "undo" brings redo along through the title "Undo and Redo", but "Shift"
    // lists redo without undo. Case is ignored. The control flag reads as Super and Alt together,
    // which is why "Alt+Q" finds quit.
    const Case cases[] = {
        { "undo", { "Undo and Redo: redo undo", "Other Commands: no_shortcut" } },
        { "UNDO AND", { "Undo and Redo: redo undo" } },
        // Only texts holding the space: "Plain Undo Helper".
        { " Undo", { "Other Commands: no_shortcut" } },
        // The display strings of Ctrl+Z and Ctrl+Shift+Z (the default rows).
        { "⌘", { "Application Control: quit", "Undo and Redo: redo undo" } },
        { "]", { "Move Annotations: bring_to_front" } },
        // The modifier names and key caps the rows show: Ctrl+Z, Ctrl+Shift+Z, Ctrl+Super+Alt+Q.
        { "ctrl", { "Application Control: quit", "Undo and Redo: redo undo" } },
        { "Shift", { "Undo and Redo: redo" } },
        { "Alt+Q", { "Application Control: quit" } },
        { "shift+z", { "Undo and Redo: redo" } },
        { "Super", { "Application Control: quit" } },
        { "alt", { "Application Control: quit" } },
        { "nothing like it", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(filtered(QString::fromUtf8(c.search)), c.groups);
    }
}

TEST_F(ShortcutGroupsTest, OnlyConflictsKeepsTheCommandsSharingAShortcut)
{
    // Quit now shares Ctrl+Z with undo. Redo has Ctrl+Shift+Z, a different shortcut, so it drops
    // out of the group.
    keybindings.updateKeybinding(QStringLiteral("quit"),
        Keybinding(QStringLiteral("Z"), ModifierFlags(ModifierFlags::command)));
    EXPECT_EQ(
        filtered({}, true), QStringList({ "Application Control: quit", "Undo and Redo: undo" }));
    // Both filters apply together. Quit still counts as conflicting although the search leaves out
    // undo, the other side of the conflict.
    EXPECT_EQ(filtered(QStringLiteral("quit"), true), QStringList({ "Application Control: quit" }));

    // Only a hidden command and a command of no group share it: no group is listed.
    keybindings.removeKeybinding(QStringLiteral("quit"));
    keybindings.updateKeybinding(
        QStringLiteral("hidden_undo"), Keybinding(QStringLiteral("Q"), ModifierFlags()));
    keybindings.updateKeybinding(
        QStringLiteral("two_groups"), Keybinding(QStringLiteral("Q"), ModifierFlags()));
    // Makes sure that a conflict exists, since otherwise the empty list below would prove nothing.
    ASSERT_FALSE(keybindings.conflictingKeybindings().isEmpty());
    EXPECT_EQ(filtered({}, true), QStringList());
}

} // namespace
