/*
 * Checks that deleting a board or a folder moves the board folders to a parking place, and that
 * undo brings them back unchanged. The tests begin with a single board in the list, and most take
 * a snapshot of a folder's files to compare byte for byte after the undo. Along the way the list
 * must not become empty, and the open board must be a listed one. The last test makes the parking
 * itself fail and expects the files to stay where they were.
 */
#include "BoardOperationsTestSupport.h"

namespace {

using BoardDeleteTest = BoardOperationsTest;

// The list's own id of its only board: the replacement board is added to the list before the
// deleted board's folder is parked.
TEST_F(BoardDeleteTest, TheOnlyBoardIsDeletedByTheIdTheListItselfHolds)
{
    const QUuid only = boards->boards().front().id;
    // The argument is the id inside the list, not the copy above, so the call has to cope with the
    // list changing under it.
    const std::optional<QUuid> neighbour = boards->deleteBoard(boards->boards().front().id);
    endEvent();
    ASSERT_EQ(boards->boards().size(), 1u);
    const QUuid replacement = boards->boards().front().id;
    EXPECT_NE(replacement, only);
    // The returned neighbour is the replacement, since no other board was left to open.
    EXPECT_EQ(neighbour, replacement);
    EXPECT_TRUE(QFileInfo::exists(parkedBoardFolderPath(only)));
}

TEST_F(BoardDeleteTest, DeletingTheOnlyBoardParksItAndUndoRedoNeverEmptyTheList)
{
    const QUuid only = *boards->selectedBoardId();
    store->appendAnnotation(makeRectangle(10, 20));
    // Not yet saved: the deletion writes it before parking the folder.
    const QString folder = boardFolderPath(only);

    boards->deleteBoard(only);
    endEvent();
    ASSERT_EQ(boards->boards().size(), 1u);
    const Board replacement = boards->boards().front();
    EXPECT_EQ(replacement.name, "Main Board.blue");
    EXPECT_EQ(replacement.path, "");
    // The stored list is compared as well as the one in memory, because the next start reads the
    // stored one.
    EXPECT_EQ(storedIds(), std::vector<QUuid> { replacement.id });
    EXPECT_EQ(store->currentBoardId(), replacement.id);
    EXPECT_FALSE(QFileInfo::exists(folder));
    // This snapshot is the reference for both undos below: the folder must come back with the same
    // files and bytes each time.
    const std::map<QString, QByteArray> parked = filesUnder(parkedBoardFolderPath(only));
    ASSERT_TRUE(parked.count("state.json"));
    EXPECT_TRUE(parked.at("state.json").contains("rectangle"));

    store->undo();
    endEvent();
    // The undo takes the replacement out again, so it does not linger beside the restored board.
    EXPECT_EQ(storedIds(), std::vector<QUuid> { only });
    EXPECT_EQ(filesUnder(folder), parked);
    EXPECT_EQ(store->currentBoardId(), only);
    EXPECT_EQ(store->annotations().size(), 1u);

    store->redo();
    endEvent();
    ASSERT_EQ(boards->boards().size(), 1u);
    // The redo has to provide a replacement again, just as the first deletion did.
    EXPECT_NE(boards->boards().front().id, only);
    EXPECT_EQ(boards->boards().front().name, "Main Board.blue");
    EXPECT_EQ(store->currentBoardId(), boards->boards().front().id);
    EXPECT_EQ(storedIds().size(), 1u);

    store->undo();
    endEvent();
    EXPECT_EQ(storedIds(), std::vector<QUuid> { only });
    EXPECT_EQ(filesUnder(folder), parked);
}

TEST_F(BoardDeleteTest, DeletingTheOpenBoardOpensItsNeighbourInVisualOrder)
{
    const Board a = create("A");
    const Board b = create("B");
    store->switchBoard(a.id);
    endEvent();
    boards->deleteBoard(a.id);
    endEvent();
    // A, B and "Main Board.blue" are listed at this point, and B is the one that follows A.
    EXPECT_EQ(store->currentBoardId(), b.id);
    EXPECT_EQ(boards->selectedBoardId(), b.id);
    store->undo();
    endEvent();
    EXPECT_EQ(store->currentBoardId(), a.id);
    EXPECT_TRUE(QFileInfo::exists(boardFolderPath(a.id) + "/state.json"));
}

TEST_F(BoardDeleteTest, AnIdNoBoardHasChangesNothing)
{
    const std::vector<QUuid> before = storedIds();
    boards->deleteBoard(QUuid::createUuid());
    endEvent();
    EXPECT_EQ(storedIds(), before);
    // A deletion that finds nothing must not leave an undo step that would do nothing.
    EXPECT_FALSE(undoManager.canUndo());
}

TEST_F(BoardDeleteTest, DeletingAFolderKeepsASiblingWithALongerNameAndUndoRestoresEveryFile)
{
    const Board work = create("Work/Plan");
    // Typed as "work" but filed under "Work", so the deletion of "WORK" below has to take it
    // along.
    const Board notes = create("work/Notes/Idea");
    const Board shop = create("Workshop/Tools");
    ASSERT_TRUE(boards->createFolder("Notes", "Work"));
    endEvent();
    const auto workFiles = filesUnder(boardFolderPath(work.id));
    const auto notesFiles = filesUnder(boardFolderPath(notes.id));

    boards->deleteFolderWithBoards("WORK");
    endEvent();
    // Folders match by whole path parts: "Workshop" begins with "Work" but is another folder, so
    // its board stays.
    EXPECT_EQ(boardPaths(), QStringList({ "Main Board.blue", "Workshop/Tools" }));
    EXPECT_EQ(folderPaths(), QStringList({}));
    EXPECT_FALSE(QFileInfo::exists(boardFolderPath(work.id)));
    EXPECT_TRUE(QFileInfo::exists(boardFolderPath(shop.id)));
    // "Workshop" has no folder record; it is listed because a board lies in it.
    EXPECT_EQ(boards->getSubfolders(""), QStringList { "Workshop" });

    store->undo();
    endEvent();
    EXPECT_EQ(boardPaths(),
        QStringList({ "Main Board.blue", "Work/Notes/Idea", "Work/Plan", "Workshop/Tools" }));
    EXPECT_EQ(filesUnder(boardFolderPath(work.id)), workFiles);
    EXPECT_EQ(filesUnder(boardFolderPath(notes.id)), notesFiles);
    EXPECT_EQ(storedIds().size(), 4u);

    store->redo();
    endEvent();
    EXPECT_EQ(boardPaths(), QStringList({ "Main Board.blue", "Workshop/Tools" }));
}

TEST_F(BoardDeleteTest, DeletingTheFolderOfTheOpenBoardOpensAListedBoard)
{
    const Board plan = create("Work/Plan");
    store->switchBoard(plan.id);
    endEvent();
    boards->deleteFolderWithBoards("Work");
    endEvent();
    ASSERT_TRUE(store->currentBoardId());
    // Which board opens is left free here; it only has to be one that is still listed.
    EXPECT_TRUE(boards->getBoard(*store->currentBoardId()));
    store->undo();
    endEvent();
    EXPECT_EQ(store->currentBoardId(), plan.id);
}

TEST_F(BoardDeleteTest, AFailedParkingLeavesTheBoardFolderWholeAndUndoKeepsIt)
{
    const Board plan = create("Plan");
    const auto files = filesUnder(boardFolderPath(plan.id));
    // The parking place cannot be made: "temp" is a file.
    persistence.flush();
    QDir(Paths::tempDir()).removeRecursively();
    QFile blocker(Paths::tempDir());
    // Opening for writing creates the file, and while a plain file has this path no directory can
    // be made there.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    boards->deleteBoard(plan.id);
    endEvent();
    EXPECT_EQ(filesUnder(boardFolderPath(plan.id)), files);
    store->undo();
    endEvent();
    EXPECT_TRUE(boards->getBoard(plan.id));
    // The undo finds nothing parked and must not harm the folder that never moved.
    EXPECT_EQ(filesUnder(boardFolderPath(plan.id)), files);
}

} // namespace
