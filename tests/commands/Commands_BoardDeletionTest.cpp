/*
 * Checks the commands that delete boards and folders: what goes, which board is opened instead,
 * where the explorer's cursor ends up and what undo brings back. The deletion takes effect at
 * once, while the explorer's focus and cursor follow in a step posted to the Qt event loop. Tests
 * that look at the cursor therefore end the event, process the posted events and end the event
 * again. The fixture describes rows, cursor and open board by path, so expectations can be written
 * as text.
 */
#include "commands/Commands_BoardDeletion.h"

#include "BoardCommandsTestSupport.h"
#include "commands/CommandRunner.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class BoardDeletionTest : public BoardCommandsTest {
protected:
    // Runs the command without an argument. Tests that delete a given board or folder call
    // execute() themselves.
    void run(BaseCommand& command)
    {
        CommandRunner(store.get()).run(command);
        endEvent();
    }

    // The explorer's row showing the board ("F/name") or the folder ("F/G").
    std::optional<ExplorerItem> row(const QString& text)
    {
        // Searches only the rows the explorer shows now, so an item inside a closed folder is not
        // found.
        for (const ExplorerItem& item : ui.getVisibleItems(*boards)) {
            if ((item.isBoard() ? item.asBoard().fullPath() : item.asFolder().path) == text)
                return item;
        }
        return std::nullopt;
    }
    QString cursorText() const
    {
        const std::optional<ExplorerItem>& cursor = ui.navigationFocus();
        if (!cursor)
            return QStringLiteral("(none)");
        return cursor->isBoard() ? cursor->asBoard().fullPath() : cursor->asFolder().path;
    }
    QString openText() const
    {
        const std::optional<QUuid> open = store->currentBoardId();
        // The id is looked up among the boards, so an open id whose board is gone also reads
        // "(none)".
        const std::optional<Board> board = open ? boards->getBoard(*open) : std::nullopt;
        return board ? board->fullPath() : QStringLiteral("(none)");
    }

    DeleteBoardCommand deleteBoard { *boards, *store, ui };
    DeleteFolderCommand deleteFolder { *boards, *store, ui };
};

TEST_F(BoardDeletionTest, DeletesTheOpenBoardAndOpensItsNeighbourUntilUndone)
{
    const Board a = create(QStringLiteral("A"));
    const Board b = create(QStringLiteral("B"));
    open(a);
    run(deleteBoard);
    EXPECT_FALSE(boards->getBoard(a.id));
    EXPECT_EQ(store->currentBoardId(), b.id);

    // A single undo brings the board back and opens it again.
    store->undo();
    endEvent();
    EXPECT_TRUE(boards->getBoard(a.id));
    EXPECT_EQ(store->currentBoardId(), a.id);
}

TEST_F(BoardDeletionTest, DeletingTheOnlyBoardLeavesAMainBoard)
{
    run(deleteBoard);
    ASSERT_EQ(boards->boards().size(), 1u);
    // Same name as before but a new id: the board is a replacement, not the old one kept.
    EXPECT_NE(boards->boards().front().id, mainBoard.id);
    EXPECT_EQ(boards->boards().front().name, QStringLiteral("Main Board.blue"));
    EXPECT_EQ(store->currentBoardId(), boards->boards().front().id);
}

TEST_F(BoardDeletionTest, DeletesAGivenBoardOrFolder)
{
    const Board a = create(QStringLiteral("A"));
    create(QStringLiteral("F/x"));
    create(QStringLiteral("F/G/y"));
    deleteBoard.execute(a.id);
    endEvent();
    // Only A is gone; the listing is sorted by path.
    EXPECT_EQ(boardPaths(), (QStringList { "F/G/y", "F/x", "Main Board.blue" }));
    // Takes everything below F, including the board in the nested folder F/G.
    deleteFolder.execute(QStringLiteral("F"));
    endEvent();
    EXPECT_EQ(boardPaths(), (QStringList { "Main Board.blue" }));
    EXPECT_EQ(store->currentBoardId(), mainBoard.id);
    // The whole folder comes back in one undo. A stays deleted, as it went in an earlier event.
    store->undo();
    endEvent();
    EXPECT_EQ(boardPaths(), (QStringList { "F/G/y", "F/x", "Main Board.blue" }));
}

TEST_F(BoardDeletionTest, AfterABoardGoesTheExplorerTakesTheKeysOnItsNeighbour)
{
    for (const char* path : { "P/A", "P/B", "P/C", "Q/A", "Q/B", "Q/C" })
        create(QString::fromLatin1(path));
    // In the explorer's order: P/A P/B P/C Q/A Q/B Q/C Main Board.blue.
    struct Step {
        const char* label;
        QString open;
        QString deleted;
        QString neighbour; // open and under the cursor afterwards
    };
    // The steps share one set of boards, so each starts without those deleted before it. By the
    // last step P/A, P/C, Q/C and the main board remain; nothing follows the main board, so Q/C
    // before it is chosen.
    const Step steps[] = {
        { "the open board makes way for the one after it", "P/B", "P/B", "P/C" },
        { "a board that is not open: its neighbour is opened", "Q/C", "Q/A", "Q/B" },
        { "a board beside the open one", "Q/C", "Q/B", "Q/C" },
        { "the open board last in the order: the one before it", "Main Board.blue",
            "Main Board.blue", "Q/C" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        open(*boardNamed(step.open));
        const Board deleted = *boardNamed(step.deleted);
        ui.setFocusedElement(FocusedElement::none);
        ui.setNavigationFocus(ExplorerItem::board(deleted));
        // Closes all folders, so the neighbour's row can only be visible afterwards if the
        // deletion opened its folder.
        ui.setExpandedFolders({});
        deleteBoard.execute(deleted.id);
        endEvent();
        EXPECT_FALSE(boards->getBoard(deleted.id));
        EXPECT_EQ(ui.focusedElement(), FocusedElement::none); // not before the event has ended
        // Runs the posted step that moves the focus, the cursor and the open board.
        QCoreApplication::processEvents();
        endEvent();
        EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
        EXPECT_EQ(cursorText(), step.neighbour);
        EXPECT_EQ(openText(), step.neighbour);
        // Its folder is opened, so the cursor stands on a row the explorer shows.
        EXPECT_TRUE(row(step.neighbour).has_value());
    }
}

TEST_F(BoardDeletionTest, AfterAFolderGoesTheCursorStaysOrMovesToTheNearestRowThatRemains)
{
    for (const char* path : { "Archive/Work/Old", "Work/Plan", "Work/Notes/Idea", "Zeta/Z" })
        create(QString::fromLatin1(path));
    open(*boardNamed(QStringLiteral("Zeta/Z")));
    // Everything is unfolded because each step looks up its starting row among the visible ones.
    ui.setExpandedFolders({ "Archive", "Archive/Work", "Work", "Work/Notes", "Zeta" });
    // Rows: Archive, Archive/Work, Old, Work, Work/Notes, Idea, Plan, Zeta, Z, Main Board.blue.
    struct Step {
        const char* label;
        QString cursor;
        QString deleted;
        QString cursorAfter;
        QString openAfter;
    };
    // The order matters, since deletions add up from step to step: the second needs a row below
    // "Archive", which the third removes.
    const Step steps[] = {
        { "the deleted folder's row, open and full: the first row after it that remains", "Work",
            "Work", "Zeta", "Zeta/Z" },
        { "a row whose path holds the deleted one's moves on, although it remains",
            "Archive/Work/Old", "Work", "Zeta", "Zeta/Z" },
        { "a row elsewhere keeps the cursor", "Zeta/Z", "Archive", "Zeta/Z", "Zeta/Z" },
        { "the open board's folder: the board opened in its place takes the cursor", "Zeta/Z",
            "Zeta", "Main Board.blue", "Main Board.blue" },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        ui.setFocusedElement(FocusedElement::none);
        const std::optional<ExplorerItem> cursor = row(step.cursor);
        // Stops here if the row is not shown, as the cursor could not be placed.
        ASSERT_TRUE(cursor);
        ui.setNavigationFocus(*cursor);
        deleteFolder.execute(step.deleted);
        endEvent();
        // The cursor moves in the posted step, so checking before this would show the old
        // position.
        QCoreApplication::processEvents();
        endEvent();
        EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
        EXPECT_EQ(cursorText(), step.cursorAfter);
        EXPECT_EQ(openText(), step.openAfter);
    }
}

TEST_F(BoardDeletionTest, DeletionsOfOneEventLeaveOneStepThatNeverOpensADeletedBoard)
{
    const Board a = create(QStringLiteral("A"));
    const Board b = create(QStringLiteral("B"));
    const Board c = create(QStringLiteral("C"));
    open(c);
    // As the explorer deletes a selection: A's neighbour is B, deleted next; B's is C.
    deleteBoard.execute(a.id);
    // Deleted in the same event as A, before any posted step has run. A step that opened A's
    // neighbour now would open a board that is gone.
    deleteBoard.execute(b.id);
    endEvent();
    QCoreApplication::processEvents();
    endEvent();
    EXPECT_EQ(cursorText(), QStringLiteral("C"));
    EXPECT_EQ(openText(), QStringLiteral("C"));
    // One undo restores both boards, because the two deletions belong to the same event.
    store->undo();
    endEvent();
    EXPECT_TRUE(boards->getBoard(a.id));
    EXPECT_TRUE(boards->getBoard(b.id));
    EXPECT_EQ(openText(), QStringLiteral("C")); // no switch was recorded in between
}

TEST_F(BoardDeletionTest, DeleteFolderRunByIdDoesNothing)
{
    create(QStringLiteral("F/x"));
    // A plain run names no folder, so there is nothing to delete, and F keeps its board.
    run(deleteFolder);
    EXPECT_EQ(boardPaths(), (QStringList { "F/x", "Main Board.blue" }));
}

} // namespace
