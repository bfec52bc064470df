/*
 * Tests copying the selected board and moving a board to another folder, with most of the weight
 * on how each finds a free name by putting a number in front. Boards are created by full path, the
 * command is run, and the result is looked up by path or id, or read back from storage. Names are
 * compared without regard to letter case, and a name's colour word stays at its end.
 */
#include "commands/Commands_BoardPlacement.h"

#include "BoardCommandsTestSupport.h"
#include "commands/CommandRunner.h"
#include "support/CategoryLog.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

class BoardPlacementTest : public BoardCommandsTest {
protected:
    void run(BaseCommand& command)
    {
        CommandRunner(store.get()).run(command);
        endEvent();
    }
    QStringList storedKinds(const QUuid& boardId)
    {
        // Flushing first makes pending writes visible to the load that follows. A board that
        // cannot be loaded gives an empty list, so a comparison with expected kinds fails rather
        // than crashes.
        persistence.flush();
        const LoadResult<BoardState> state = persistence.loadBoardState(boardId);
        QStringList kinds;
        if (state.isLoaded())
            for (const SerializableAnnotation& item : state.value().annotations)
                kinds.append(item.type);
        return kinds;
    }

    DuplicateBoardCommand duplicate { *boards, *store, ui, &palette };
    MoveBoardCommand move { *boards };
};

TEST_F(BoardPlacementTest, ACopyTakesTheNextNumberBesideItsSource)
{
    struct Case {
        const char* source;
        const char* copy;
    };
    // A number counts up in its last part, so 1.2 becomes 1.3, and a name without a number gets 1
    // in front. The word after the dot, as in Ideas.red, stays at the end.
    const Case cases[] = {
        { "Work/1. Plan", "Work/2. Plan" },
        { "Work/1.2. Plan", "Work/1.3. Plan" },
        { "Work/Ideas.red", "Work/1. Ideas.red" },
        { "Work/1. Ideas.red", "Work/2. Ideas.red" },
        { "Plan", "1. Plan" },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.source);
        // The fourth row's source is the copy that the third row made, so a board is looked up
        // before one is created.
        const std::optional<Board> source = boardNamed(QString::fromUtf8(row.source));
        const Board board = source ? *source : create(QString::fromUtf8(row.source));
        open(board);
        // Starting from no unfolded folders, the set afterwards holds just the copy's own folder,
        // or nothing for a copy at the root.
        ui.setExpandedFolders({});
        run(duplicate);
        const std::optional<Board> copy = boardNamed(QString::fromUtf8(row.copy));
        ASSERT_TRUE(copy);
        EXPECT_EQ(store->currentBoardId(), copy->id);
        EXPECT_EQ(ui.expandedFolders(),
            copy->path.isEmpty() ? std::set<QString> {} : std::set<QString> { copy->path });
    }
}

TEST_F(BoardPlacementTest, ACopyHoldsWhatTheOpenBoardShows)
{
    const Board plan = create(QStringLiteral("Plan"));
    open(plan);
    const Annotation rectangle = makeRectangle(0, 0);
    store->appendAnnotation(rectangle);
    store->registerUndo(rectangle.id);
    run(duplicate);
    const std::optional<Board> copy = boardNamed(QStringLiteral("1. Plan"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(storedKinds(copy->id), (QStringList { "rectangle" }));
    // The copy is the open board by now, so this counts the items of the copy, as the line above
    // does in storage.
    EXPECT_EQ(store->annotations().size(), 1u);
}

TEST_F(BoardPlacementTest, WithoutASelectedBoardNothingIsCopied)
{
    CategoryLog log("app.lumivo.DuplicateBoardCommand");
    // The open board remains in the store, but the command copies the selected one and must only
    // log that there is none.
    boards->setSelectedBoardId(std::nullopt);
    const QStringList before = boardPaths();
    run(duplicate);
    EXPECT_EQ(boardPaths(), before);
    EXPECT_EQ(log.count(QStringLiteral("No board selected to duplicate")), 1);
}

TEST_F(BoardPlacementTest, AMoveOntoATakenNameRenamesAndMovesAsOneUndoStep)
{
    const Board plan = create(QStringLiteral("Plan"));
    // Differs from Plan in letter case alone and still counts as taken, so the moved board becomes
    // 1. Plan.
    create(QStringLiteral("Work/plan"));
    move.execute(plan.id, QStringLiteral("Work"));
    endEvent();
    EXPECT_EQ(boards->getBoard(plan.id)->fullPath(), QStringLiteral("Work/1. Plan"));

    // One undo must bring back both the old name and the old folder; two separate steps would
    // leave the board half way.
    store->undo();
    endEvent();
    EXPECT_EQ(boards->getBoard(plan.id)->fullPath(), QStringLiteral("Plan"));
    store->redo();
    endEvent();
    EXPECT_EQ(boards->getBoard(plan.id)->fullPath(), QStringLiteral("Work/1. Plan"));
    // The redone path has to be in the stored list too, not just in memory.
    const std::vector<Board> stored = persistence.loadBoards().value();
    EXPECT_TRUE(std::any_of(stored.cbegin(), stored.cend(), [&](const Board& board) {
        return board.id == plan.id && board.fullPath() == QStringLiteral("Work/1. Plan");
    }));
}

TEST_F(BoardPlacementTest, AMoveKeepsAFreeNameAndTheColourWord)
{
    const Board notes = create(QStringLiteral("Notes.blue"));
    create(QStringLiteral("Work/notes.BLUE"));
    create(QStringLiteral("Home/Other"));
    move.execute(notes.id, QStringLiteral("Work"));
    endEvent();
    EXPECT_EQ(boards->getBoard(notes.id)->fullPath(), QStringLiteral("Work/1. Notes.blue"));
    // Nothing in Home is called 1. Notes.blue, so the board keeps that name; the number it got in
    // Work is not taken off again.
    move.execute(notes.id, QStringLiteral("Home"));
    endEvent();
    EXPECT_EQ(boards->getBoard(notes.id)->fullPath(), QStringLiteral("Home/1. Notes.blue"));
}

TEST_F(BoardPlacementTest, TheNumberedNameIsAlsoFreeInTheBoardsOwnFolder)
{
    const Board plan = create(QStringLiteral("Plan"));
    create(QStringLiteral("1. Plan"));
    create(QStringLiteral("Work/Plan"));
    // 1. Plan would be free in Work but is taken at the root, where the board still lies. The
    // number must be free in both folders, so it goes on to 2.
    move.execute(plan.id, QStringLiteral("Work"));
    endEvent();
    EXPECT_EQ(boards->getBoard(plan.id)->fullPath(), QStringLiteral("Work/2. Plan"));
    EXPECT_EQ(
        boardPaths(), (QStringList { "1. Plan", "Main Board.blue", "Work/2. Plan", "Work/Plan" }));
}

TEST_F(BoardPlacementTest, AMoveIntoItsOwnFolderChangesNothing)
{
    const Board plan = create(QStringLiteral("Work/Plan"));
    const bool couldUndo = undoManager.canUndo();
    move.execute(plan.id, QStringLiteral("Work"));
    // A folder that differs only in letter case is the same folder, so this is no move either.
    move.execute(plan.id, QStringLiteral("work"));
    endEvent();
    EXPECT_EQ(boards->getBoard(plan.id)->fullPath(), QStringLiteral("Work/Plan"));
    EXPECT_EQ(undoManager.canUndo(), couldUndo);
    // Creating the board already left a step, so canUndo() alone could not reveal an extra one.
    // Undoing shows which step is on top.
    store->undo();
    endEvent();
    // The undo took the creation back, not a move.
    EXPECT_FALSE(boards->getBoard(plan.id));
}

TEST_F(BoardPlacementTest, AnUnknownBoardOrARunByIdMovesNothing)
{
    create(QStringLiteral("Work/x"));
    const QStringList before = boardPaths();
    // The folder exists, so the unknown id is the only thing that can stop this move. The run
    // after it passes neither board nor folder.
    move.execute(QUuid::createUuid(), QStringLiteral("Work"));
    run(move);
    EXPECT_EQ(boardPaths(), before);
}

} // namespace
