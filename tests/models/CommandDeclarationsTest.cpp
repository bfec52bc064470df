/*
 * Checks the table of command declarations, first by samples and then by rules over the whole
 * table. A command's default key, the rule for when it applies and its key priority can each be
 * reached by more than one route: through its declaration, the applicability query, the built-in
 * keybindings and the list of high-priority ids. The tests compare these routes with one another,
 * so a change that reaches one and not the others fails here. An id without a declaration still
 * gets an answer from the applicability query.
 */
#include "models/CommandDeclarations.h"

#include "models/DefaultKeybindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr quint64 cmd = ModifierFlags::command;
constexpr quint64 opt = ModifierFlags::option;

TEST(CommandDeclarationsTest, RepresentativeCommandsDeclareTheirKeyRuleAndPriority)
{
    using R = ApplicabilityRule;
    struct Case {
        const char* id;
        Keybinding key;
        ApplicabilityRule applies;
        // 0 keeps a command out of the high-priority list; a positive number, such as 150 for
        // escape, puts it there.
        int keyPriority;
    };
    const Case cases[] = {
        { "duplicate_selection", Keybinding(QStringLiteral("D"), ModifierFlags(cmd)), R::selection,
            0 },
        { "undo", Keybinding(QStringLiteral("Z"), ModifierFlags(cmd)), R::undo, 0 },
        { "change_tool_rectangle", Keybinding(QStringLiteral("R"), {}), R::always, 0 },
        { "set_corner_radius_level_4", Keybinding(QStringLiteral("4"), ModifierFlags(cmd | opt)),
            R::cornerRadius, 0 },
        { "set_scale_level_0", Keybinding(QStringLiteral("0"), ModifierFlags(opt)), R::selection,
            0 },
        { "apply_font_family", Keybinding(), R::textOrTextTool, 0 },
        { "distribute_vertically",
            Keybinding(QStringLiteral("V"), ModifierFlags(opt | ModifierFlags::control)),
            R::threeSelectedOnBoard, 0 },
        { "escape", Keybinding::fromKeyCode(53, {}), R::always, 150 },
        { "toggle_layer_search", Keybinding(QStringLiteral("L"), ModifierFlags(cmd)), R::always,
            20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const CommandDeclaration* declaration
            = CommandDeclarations::find(QString::fromLatin1(c.id));
        // Ends the whole test at a missing id, because the lines below dereference the pointer.
        ASSERT_TRUE(declaration);
        EXPECT_EQ(declaration->key, c.key);
        // For apply_font_family both routes must give the empty binding.
        EXPECT_EQ(DefaultKeybindings::builtInKeybinding(QString::fromLatin1(c.id)), c.key);
        EXPECT_EQ(declaration->applies, c.applies);
        EXPECT_EQ(CommandDeclarations::applicability(QString::fromLatin1(c.id)), c.applies);
        EXPECT_EQ(declaration->keyPriority, c.keyPriority);
        EXPECT_EQ(CommandDeclarations::highPriorityIds().contains(QString::fromLatin1(c.id)),
            c.keyPriority > 0);
    }
}

// The menu commands set their own keys and take no part in the conflict check; a command
// nothing is said of always applies.
TEST(CommandDeclarationsTest, CommandsNothingIsSaidOfHaveNoDeclaration)
{
    for (const char* id : { "quit_app", "hide_app", "hide_others", "set_rotation", "toggle_ai" }) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(CommandDeclarations::find(QString::fromLatin1(id)));
        // Unlike find(), this has an answer for an unknown id, so callers get a rule without
        // looking for a declaration first.
        EXPECT_EQ(
            CommandDeclarations::applicability(QString::fromLatin1(id)), ApplicabilityRule::always);
        EXPECT_FALSE(DefaultKeybindings::keybindings().contains(QString::fromLatin1(id)));
    }
}

// Two declarations of one id would leave one of them unread; two in one place of the
// dispatcher's list would make the order depend on the table's.
TEST(CommandDeclarationsTest, NoTwoDeclarationsShareAnIdOrAKeyPriority)
{
    std::set<std::string> ids;
    std::set<int> priorities;
    for (const CommandDeclaration& declaration : CommandDeclarations::all()) {
        SCOPED_TRACE(declaration.id.toStdString());
        EXPECT_TRUE(ids.insert(declaration.id.toStdString()).second);
        // Commands without a priority all have 0, so only positive numbers have to be unique.
        if (declaration.keyPriority > 0) {
            EXPECT_TRUE(priorities.insert(declaration.keyPriority).second);
        }
    }
    // Equal sizes show that the list neither drops a prioritised command nor holds an extra one.
    EXPECT_EQ(CommandDeclarations::highPriorityIds().size(), qsizetype(priorities.size()));
}

} // namespace
