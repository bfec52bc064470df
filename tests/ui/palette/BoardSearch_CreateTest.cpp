/*
 * Checks the row of the board page that creates a board: which name and folder it reads from the
 * query, and what running it does. The row is run through executeSelectedBoard with the index
 * after the last listed board, or directly through createNewBoard. The created board is then
 * looked up in the store and compared with the open one. The fixture's clock stands still, which
 * makes the names of untitled boards predictable.
 */
#include "BoardSearchTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Month, day, hour and minute of the fixture's clock, 14 March at 09:05.
const QString untitled = QStringLiteral("Untitled 03-14 09:05");

using BoardCreationRowTest = BoardSearchTest;

TEST_F(BoardCreationRowTest, TheQueryNamesTheBoardAndItsFolder)
{
    create(QStringLiteral("ideas"));
    create(QStringLiteral("Work/Plans/Notes"));
    // The flag is false where the name is taken in that folder, letter case aside in both parts.
    // The last slash separates folder and name, and empty parts drop out: "a//b/c" gives "c" in
    // "a/b". "Work/" has no name and gets the untitled one, while the empty query shows no name
    // but is still valid.
    const struct {
        const char* query;
        CreateBoardDisplayInfo expected;
    } cases[] = {
        { "", { "", "", true } },
        { "Ideas", { "Ideas", "", false } }, // "ideas" exists, letter case aside
        { "Work/Plans/Roadmap", { "Roadmap", "Work/Plans", true } },
        { "work/plans/NOTES", { "NOTES", "work/plans", false } },
        { "Work/", { untitled, "Work", true } },
        { "a//b", { "b", "a", true } },
        { "/a/b", { "b", "a", true } },
        { "/x", { "x", "", true } },
        { "a//b/c", { "c", "a/b", true } },
        { "Sprint.green", { "Sprint.green", "", true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(page.getCreateBoardDisplayInfo(QString::fromUtf8(c.query)), c.expected);
    }
}

TEST_F(BoardCreationRowTest, TheCreateRowCreatesInTheQuerysFolderOpensAndHides)
{
    // The name comes from the argument. The page has not searched for it, so createRow() counts
    // the unfiltered list.
    page.executeSelectedBoard(createRow(), QStringLiteral("Work/Plans/Roadmap"));
    endEvent();
    const std::optional<Board> created = boardNamed(QStringLiteral("Work/Plans/Roadmap"));
    ASSERT_TRUE(created);
    EXPECT_EQ(openBoardId(), created->id);
    EXPECT_EQ(palette.shown, CommandPaletteContent::hidden);

    // A taken name: the row does nothing.
    palette.shown = CommandPaletteContent::boardSelection;
    const QStringList before = boardPaths();
    page.executeSelectedBoard(createRow(), QStringLiteral("work/plans/roadmap"));
    // Called directly as well, because it has to turn down a taken name without help from the row.
    page.createNewBoard(QStringLiteral("work/plans/roadmap"));
    EXPECT_EQ(boardPaths(), before);
    EXPECT_EQ(palette.shown, CommandPaletteContent::boardSelection);

    // Without "create_board" nothing is created and the palette stays.
    registry.unregisterCommand(QStringLiteral("create_board"));
    page.createNewBoard(QStringLiteral("Other"));
    EXPECT_EQ(boardPaths(), before);
    EXPECT_EQ(palette.shown, CommandPaletteContent::boardSelection);
}

TEST_F(BoardCreationRowTest, AnEmptyQueryCreatesAnUntitledBoardThenANumberedOneLeavingThePalette)
{
    const CreateBoardDisplayInfo row = page.getCreateBoardDisplayInfo(QString());
    EXPECT_TRUE(row.isValid);

    page.executeSelectedBoard(createRow(), QString());
    endEvent();
    const std::optional<Board> first = boardNamed(untitled);
    // The lookups are asserted because the optional is dereferenced right after.
    ASSERT_TRUE(first);
    EXPECT_EQ(openBoardId(), first->id);
    EXPECT_EQ(palette.shown, CommandPaletteContent::hidden);

    // Within the same minute the name is taken: the next is numbered, and the palette stays.
    palette.shown = CommandPaletteContent::boardSelection;
    page.executeSelectedBoard(createRow(), QString());
    endEvent();
    const std::optional<Board> second = boardNamed(untitled + QStringLiteral(" (2)"));
    ASSERT_TRUE(second);
    EXPECT_EQ(openBoardId(), second->id);
    EXPECT_EQ(palette.shown, CommandPaletteContent::boardSelection);
    // Still the one hide from the first board; creating the numbered board added none.
    EXPECT_EQ(palette.hides, 1);
}

} // namespace
