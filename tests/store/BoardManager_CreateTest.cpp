/*
 * Checks the creation of boards and folders and its undo, the validation of the board list against
 * the disk, and the collection of boards for export. The tests change the board list and the
 * annotation store side by side, then compare the list, the open board and the files on disk. Two
 * rules run through them: a folder or board name is taken whatever its casing, and the open board
 * must be one that is still listed.
 */
#include "BoardOperationsTestSupport.h"

namespace {

using BoardCreateTest = BoardOperationsTest;

TEST_F(BoardCreateTest, ABoardTakesTheFolderCasingAndUndoRedoKeepItsRecord)
{
    ASSERT_TRUE(boards->createFolder("Work", ""));
    endEvent();
    const Board plan = create("work/plans/Roadmap");
    // "Work" comes from the folder record; "plans" has no record yet and keeps the casing it was
    // typed with.
    EXPECT_EQ(plan.path, "Work/plans");
    EXPECT_FALSE(boards->createBoard("Work/plans/ROADMAP"));
    EXPECT_TRUE(QFileInfo::exists(StatePersistence::boardStateFilePath(plan.id)));

    store->undo();
    endEvent();
    EXPECT_FALSE(boards->getBoard(plan.id));
    store->redo();
    endEvent();
    const std::optional<Board> back = boards->getBoard(plan.id);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->fullPath(), "Work/plans/Roadmap");
    // The redo brings back the same record, with its id and creation time, instead of making a new
    // board.
    EXPECT_EQ(back->createdAt, plan.createdAt);
}

TEST_F(BoardCreateTest, UntitledNamesTakeTheDateAndAreNumberedWhenTaken)
{
    clock.setNow(QDateTime(QDate(2026, 12, 3), QTime(14, 5)));
    EXPECT_EQ(create("Untitled 7").name, "Untitled 12-03 14:05");
    // The clock stands still, so the second untitled board would get the same name and is numbered
    // instead.
    EXPECT_EQ(create("Untitled.red").name, "Untitled 12-03 14:05 (2)");
    // In lower case the name does not count as a placeholder and stays as typed.
    EXPECT_EQ(create("untitled 7").name, "untitled 7");
}

TEST_F(BoardCreateTest, UndoingTheCreationOfTheOpenBoardOpensAListedOne)
{
    const Board plan = create("Plan");
    store->openBoardDirectly(plan.id);
    store->undo();
    endEvent();
    ASSERT_TRUE(store->currentBoardId());
    EXPECT_NE(store->currentBoardId(), plan.id);
    EXPECT_TRUE(boards->getBoard(*store->currentBoardId()));
    // The store and the board list each hold the id of the open board, and the two must agree
    // after the undo.
    EXPECT_EQ(boards->selectedBoardId(), store->currentBoardId());
}

TEST_F(BoardCreateTest, FoldersAreCreatedOnceInAnyCaseAndUndoRemovesOnlyTheNewOne)
{
    ASSERT_TRUE(boards->createFolder("New", "A/B"));
    endEvent();
    EXPECT_EQ(folderPaths(), QStringList({ "A", "A/B", "A/B/New" }));
    EXPECT_FALSE(boards->createFolder("new", "a/b"));
    EXPECT_FALSE(boards->createFolder(" \n", ""));
    // The two refused calls left no undo step, so this reaches the creation of "New".
    store->undo();
    EXPECT_EQ(folderPaths(), QStringList({ "A", "A/B" }));
}

TEST_F(BoardCreateTest, ValidationDropsBoardsWithoutAFolderAndKeepsAListedSelection)
{
    const Board gone = create("Gone/Plan");
    const Board kept = create("Kept");
    const Board linked = create("Linked");
    ASSERT_TRUE(boards->createFolder("Empty", ""));
    store->switchBoard(gone.id);
    endEvent();
    QDir(boardFolderPath(gone.id)).removeRecursively();
    // A folder moved elsewhere and reached through a link still holds its board.
    const QString elsewhere = home.path() + "/elsewhere";
    // The rename comes first because it frees the path at which the link is then made.
    ASSERT_TRUE(QDir().rename(boardFolderPath(linked.id), elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, boardFolderPath(linked.id)));
    boards->validateBoards();
    endEvent();
    EXPECT_FALSE(boards->getBoard(gone.id));
    EXPECT_TRUE(boards->getBoard(kept.id));
    EXPECT_TRUE(boards->getBoard(linked.id));
    // The open board was the one dropped, so the selection had to move.
    ASSERT_TRUE(boards->selectedBoardId());
    EXPECT_TRUE(boards->getBoard(*boards->selectedBoardId()));
    EXPECT_EQ(folderPaths(), QStringList { "Empty" }); // an explicit folder stays
}

TEST_F(BoardCreateTest, ExportCollectsUnsavedEditsAndReportsUnreadableBoards)
{
    const Board open = create("Work/Open");
    const Board broken = create("Work/Broken");
    store->switchBoard(open.id);
    endEvent();
    store->appendAnnotation(makeRectangle(3, 4)); // not yet saved
    // Pending writes must be finished here, or one of them could replace the damaged text written
    // below.
    persistence.flush();
    QFile state(StatePersistence::boardStateFilePath(broken.id));
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    state.write("{ not json");
    state.close();

    const FolderCollectionResult result = boards->collectFolderHierarchy("");
    ASSERT_EQ(result.folder.subfolders.size(), 1u);
    const auto& work = result.folder.subfolders[0];
    EXPECT_EQ(work.path, "Work");
    ASSERT_EQ(work.boards.size(), 1u);
    EXPECT_EQ(work.boards[0].state.annotations.size(), 1u);
    ASSERT_EQ(result.leftOut.size(), 1u);
    EXPECT_EQ(result.leftOut[0].id, broken.id);
    EXPECT_FALSE(boards->collectBoardForExport(broken));
    EXPECT_TRUE(boards->collectBoardForExport(open));
}

} // namespace
