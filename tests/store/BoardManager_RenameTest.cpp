/*
 * Checks renames and moves of folders and boards, the refusals, and undo and redo of the changes.
 * Tests create boards by full path, change them through the board manager, and compare the sorted
 * list of full paths, stepping through history with the store. "Main Board.blue" is there from the
 * start, so it appears in the expected lists. Similar names and differing letter case are used
 * throughout to catch matching that is too loose or too strict.
 */
#include "BoardOperationsTestSupport.h"

namespace {

using BoardRenameTest = BoardOperationsTest;

TEST_F(BoardRenameTest, RenamingAFolderMovesItsBoardsAndUndoRedoAlternateExactly)
{
    create("Work/Plan");
    create("Work/A/Idea");
    // "Workshop" begins with "Work" but is another folder, so a rename that matched on bare text
    // would wrongly change it.
    create("Workshop/Tools");
    const QStringList before = boardPaths();
    const QStringList after { "Job/A/Idea", "Job/Plan", "Main Board.blue", "Workshop/Tools" };

    // The folder is found as "work" although its boards say "Work".
    ASSERT_TRUE(boards->renameFolderPath("work", "Job"));
    endEvent();
    EXPECT_EQ(boardPaths(), after);
    EXPECT_EQ(boards->getSubfolders(""), QStringList({ "Job", "Workshop" }));
    // The second round shows that undo and redo leave each other intact, so the steps can be
    // replayed and not just used once.
    for (int round = 0; round < 2; ++round) {
        store->undo();
        endEvent();
        EXPECT_EQ(boardPaths(), before);
        store->redo();
        endEvent();
        EXPECT_EQ(boardPaths(), after);
    }
    // The written list must agree with the one in memory after the last redo. It is sorted because
    // it comes in stored order.
    QStringList stored;
    for (const Board& board : storedBoards())
        stored.append(board.fullPath());
    stored.sort();
    EXPECT_EQ(stored, after);
}

TEST_F(BoardRenameTest, ACaseOnlyRenameOfAFolderIsAllowed)
{
    create("work/Plan");
    // The new name equals the old one but for case, so the check for a taken name must not count
    // the folder itself.
    ASSERT_TRUE(boards->renameFolderPath("work", "Work"));
    EXPECT_EQ(boardPaths(), QStringList({ "Main Board.blue", "Work/Plan" }));
}

// Each refusal leaves the lists, the files and the history as they were, and says why.
TEST_F(BoardRenameTest, BadRenamesAndMovesAreRefusedWithoutAStep)
{
    const Board plan = create("A/B/Plan");
    create("A/Other/Note");
    // Created last on purpose: the undo at the end of the test should remove exactly this board.
    create("Work/Todo");
    const QStringList paths = boardPaths();
    const std::vector<Board> stored = storedBoards();

    struct Case {
        const char* what;
        // Held as a function so that each attempt runs inside the loop, with its own checks right
        // after it.
        std::function<Expected<void>()> attempt;
    };
    // "a/B" and "other" differ in case from the real folders, so these refusals must ignore case.
    // A slash is refused because it separates folders in a full path: "x/y" would read as "y"
    // inside "x".
    const std::vector<Case> cases {
        { "folder into itself", [&] { return boards->moveFolder("A", "A"); } },
        { "folder into a descendant", [&] { return boards->moveFolder("A", "a/B"); } },
        { "rename onto a sibling", [&] { return boards->renameFolderPath("A/B", "other"); } },
        { "blank folder name", [&] { return boards->renameFolderPath("A/B", "  "); } },
        { "folder name with a slash", [&] { return boards->renameFolderPath("A/B", "x/y"); } },
        { "folder name with a control character",
            [&] { return boards->renameFolderPath("A/B", "x\ny"); } },
        { "missing folder", [&] { return boards->renameFolderPath("Nope", "Yes"); } },
        { "board name with a slash", [&] { return boards->renameBoard(plan.id, "x/y"); } },
        { "blank board name", [&] { return boards->renameBoard(plan.id, ""); } },
        { "board name with a tab", [&] { return boards->renameBoard(plan.id, "a\tb"); } },
    };
    for (const Case& c : cases) {
        const Expected<void> outcome = c.attempt();
        EXPECT_FALSE(outcome) << c.what;
        // EXPECT_FALSE does not end the test, so the error is read only when there is one.
        if (!outcome) {
            EXPECT_FALSE(outcome.error().message.isEmpty()) << c.what;
        }
        endEvent();
        EXPECT_EQ(boardPaths(), paths) << c.what;
    }
    EXPECT_EQ(storedBoards().size(), stored.size());
    // No refusal left a step: the newest is still the last creation.
    store->undo();
    EXPECT_FALSE(boardPaths().contains("Work/Todo"));
}

TEST_F(BoardRenameTest, MovingAFolderAndUndoingBringsEverythingBack)
{
    create("A/Plan");
    create("A/B/Idea");
    create("AB/Other");
    // Neither X nor X/Y exists beforehand. The folder keeps its name under the new parent, so
    // A/B/Idea becomes X/Y/A/B/Idea, while "AB" stays put.
    ASSERT_TRUE(boards->moveFolder("A", "X/Y"));
    endEvent();
    EXPECT_EQ(
        boardPaths(), QStringList({ "AB/Other", "Main Board.blue", "X/Y/A/B/Idea", "X/Y/A/Plan" }));
    store->undo();
    endEvent();
    EXPECT_EQ(boardPaths(), QStringList({ "A/B/Idea", "A/Plan", "AB/Other", "Main Board.blue" }));
}

TEST_F(BoardRenameTest, RenamingABoardIsOneStepAndATakenNameIsRefused)
{
    const Board plan = create("Work/Plan");
    create("Work/Todo");
    EXPECT_FALSE(boards->renameBoard(plan.id, "TODO"));
    ASSERT_TRUE(boards->renameBoard(plan.id, "PLAN"));
    endEvent();
    EXPECT_EQ(boards->getBoard(plan.id)->name, "PLAN");
    store->undo();
    EXPECT_EQ(boards->getBoard(plan.id)->name, "Plan");
    store->redo();
    EXPECT_EQ(boards->getBoard(plan.id)->name, "PLAN");
}

// The id handed in may be the board list's own, which the change replaces: the rename, the move
// and their undo steps still find the board.
TEST_F(BoardRenameTest, AnIdTheBoardListItselfHoldsOutlivesTheChange)
{
    const Board plan = create("Work/Plan");
    // The explicit reference return type is essential: without it the lambda would return a copy,
    // and the test would no longer pass in the list's own id.
    const auto listedId = [&]() -> const QUuid& {
        for (const Board& board : boards->boards()) {
            if (board.id == plan.id)
                return board.id;
        }
        return plan.id;
    };
    ASSERT_TRUE(boards->renameBoard(listedId(), "Renamed"));
    endEvent();
    // The id is looked up again, since the rename may have replaced the list that held the earlier
    // one.
    ASSERT_TRUE(boards->moveBoard(listedId(), "Elsewhere"));
    endEvent();
    EXPECT_EQ(boardPaths(), QStringList({ "Elsewhere/Renamed", "Main Board.blue" }));
    // Steps come back newest first: this one reverses only the move, so the board returns to Work
    // still named "Renamed".
    store->undo();
    endEvent();
    EXPECT_EQ(boardPaths(), QStringList({ "Main Board.blue", "Work/Renamed" }));
    store->undo();
    endEvent();
    EXPECT_EQ(boardPaths(), QStringList({ "Main Board.blue", "Work/Plan" }));
}

} // namespace
