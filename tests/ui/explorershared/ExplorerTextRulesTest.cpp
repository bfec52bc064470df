/*
 * Checks how the text of a rename is submitted or given up. Owner stands in for the caller: it
 * hands submit() two callbacks, one that takes the new name and may refuse it and one that counts
 * exits, so a test can tell from renames and exits, besides the returned outcome, which of them
 * ran.
 */
#include "ui/explorershared/ExplorerTextRules.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using ExplorerTextRules::SubmitOutcome;

struct Owner {
    bool accepts = true;
    QStringList renames;
    int exits = 0;

    SubmitOutcome submit(const QString& typed, const QString& current, bool showsError = false)
    {
        return ExplorerTextRules::submit(
            typed, current, showsError,
            [this](const QString& name) {
                renames << name;
                return accepts;
            },
            [this] { ++exits; });
    }
};

TEST(ExplorerTextRulesTest, ReturnRenamesOnlyANameThatDiffersBeyondLetterCase)
{
    // A change of letter case alone, "pen 1" for "Pen 1", leaves rename mode without calling the
    // rename callback.
    Owner owner;
    EXPECT_EQ(
        owner.submit(QStringLiteral("pen 1"), QStringLiteral("Pen 1")), SubmitOutcome::exited);
    EXPECT_TRUE(owner.renames.isEmpty());
    EXPECT_EQ(owner.exits, 1);

    EXPECT_EQ(
        owner.submit(QStringLiteral("Outline"), QStringLiteral("Pen 1")), SubmitOutcome::exited);
    EXPECT_EQ(owner.renames, QStringList { QStringLiteral("Outline") });
    EXPECT_EQ(owner.exits, 2);
}

TEST(ExplorerTextRulesTest, ReturnOnAnEmptyOrInvalidTextOrARefusedNameStaysInRenameMode)
{
    Owner owner;
    EXPECT_EQ(owner.submit(QString(), QStringLiteral("Pen 1")), SubmitOutcome::ignored);
    EXPECT_EQ(
        owner.submit(QStringLiteral("x"), QStringLiteral("Pen 1"), true), SubmitOutcome::ignored);
    EXPECT_TRUE(owner.renames.isEmpty());
    // This time the name does reach the callback, but its false result keeps the mode open, so
    // exits is still 0.
    owner.accepts = false;
    EXPECT_EQ(
        owner.submit(QStringLiteral("Taken"), QStringLiteral("Pen 1")), SubmitOutcome::keptOpen);
    EXPECT_EQ(owner.exits, 0);
}

TEST(ExplorerTextRulesTest, EscapeLeavesRenameModeAndClearsTheErrorMark)
{
    int exits = 0;
    bool showsError = ExplorerTextRules::showsError(
        [](const QString& name) { return !name.isEmpty(); }, QString());
    ASSERT_TRUE(showsError);
    ExplorerTextRules::exitCommand(showsError, [&exits] { ++exits; });
    EXPECT_FALSE(showsError);
    EXPECT_EQ(exits, 1);
}

} // namespace
