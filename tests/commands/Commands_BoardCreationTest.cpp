#include "commands/Commands_BoardCreation.h"

#include "BoardCommandsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The clock stands at 18:02 on 1 July.
class BoardCreationTest : public BoardCommandsTest {
protected:
    // Runs "create_board" and the step that follows it.
    void createBoard()
    {
        store->executeCommand(command);
        endEvent();
        wait(command.delayedSteps(), 0.01);
    }

    CreateBoardCommand command { *boards, ui, *store, &palette, clock };
};

TEST_F(BoardCreationTest, NamesNewBoardsByTheTimeAndNumbersThemFromTwo)
{
    const Board work = create(QStringLiteral("Work/Plan"));
    open(work);
    palette.shown = CommandPaletteContent::commands;

    createBoard();
    EXPECT_EQ(palette.shown, CommandPaletteContent::hidden);
    const std::optional<Board> first = boardNamed(QStringLiteral("Work/Untitled 07-01 18:02"));
    ASSERT_TRUE(first);
    EXPECT_EQ(store->currentBoardId(), first->id);

    createBoard();
    const std::optional<Board> second = boardNamed(QStringLiteral("Work/Untitled 07-01 18:02 (2)"));
    ASSERT_TRUE(second);
    EXPECT_EQ(store->currentBoardId(), second->id);
    createBoard();
    EXPECT_TRUE(boardNamed(QStringLiteral("Work/Untitled 07-01 18:02 (3)")));
    EXPECT_FALSE(boardNamed(QStringLiteral("Work/Untitled 07-01 18:02 (1)")));
    // Written to the board list.
    persistence.flush();
    const LoadResult<std::vector<Board>> stored = persistence.loadBoards();
    ASSERT_TRUE(stored.isLoaded());
    EXPECT_EQ(stored.value().size(), boards->boards().size());
}

TEST_F(BoardCreationTest, GoesIntoTheFolderOfTheBoardUnderTheCursorElseOfTheSelectedBoard)
{
    const Board selected = create(QStringLiteral("Work/Plan"));
    const Board underCursor = create(QStringLiteral("Home/Ideas"));
    create(QStringLiteral("Other/Notes"));
    open(selected);

    ui.setNavigationFocus(ExplorerItem::board(underCursor));
    createBoard();
    EXPECT_TRUE(boardNamed(QStringLiteral("Home/Untitled 07-01 18:02")));

    // A folder under the cursor does not count: the selected board's folder does.
    open(selected);
    ui.setNavigationFocus(
        ExplorerItem::folder(QStringLiteral("Other"), QStringLiteral("Other"), true));
    createBoard();
    EXPECT_TRUE(boardNamed(QStringLiteral("Work/Untitled 07-01 18:02")));

    ui.setNavigationFocus(std::nullopt);
    boards->setSelectedBoardId(std::nullopt);
    createBoard();
    EXPECT_TRUE(boardNamed(QStringLiteral("Untitled 07-01 18:02")));
}

TEST_F(BoardCreationTest, TheExplorersNewBoardUnfoldsFocusesOpensAndStartsItsRename)
{
    ui.setIsUIVisible(false);
    ui.setIsLeftToolbarPinned(false);
    ui.setIsLeftToolbarExpanded(false);
    ui.setExpandedFolders({});
    command.execute(QStringLiteral("A/B/Plan"), true, true);
    endEvent();
    EXPECT_TRUE(ui.isUIVisible());
    EXPECT_FALSE(boardNamed(QStringLiteral("A/B/Plan")));

    wait(command.delayedSteps(), 0.01);
    const std::optional<Board> plan = boardNamed(QStringLiteral("A/B/Plan"));
    ASSERT_TRUE(plan);
    EXPECT_TRUE(ui.isLeftToolbarExpanded());
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
    EXPECT_EQ(ui.expandedFolders(), (std::set<QString> { "A", "A/B" }));
    EXPECT_EQ(store->currentBoardId(), plan->id);
    EXPECT_TRUE(cursorIsOn(*plan));
    EXPECT_FALSE(ui.renamingState());

    wait(command.delayedSteps(), 0.01);
    EXPECT_EQ(ui.renamingState(), RenamingState { RenamableItem::board(plan->id) });
}

TEST_F(BoardCreationTest, WithoutRenameOrSwitchOnlyTheBoardIsAdded)
{
    ui.setIsLeftToolbarPinned(false);
    ui.setIsLeftToolbarExpanded(false);
    command.execute(QStringLiteral("Plan"), false, false);
    wait(command.delayedSteps(), 0.01);
    wait(command.delayedSteps(), 0.01);
    EXPECT_TRUE(boardNamed(QStringLiteral("Plan")));
    EXPECT_EQ(store->currentBoardId(), mainBoard.id);
    EXPECT_FALSE(ui.isLeftToolbarExpanded());
    EXPECT_FALSE(ui.renamingState());
}

TEST_F(BoardCreationTest, ATakenNameEndsTheCreationSilently)
{
    create(QStringLiteral("Plan"));
    const QStringList before = boardPaths();
    command.execute(QStringLiteral("plan"), true, true);
    wait(command.delayedSteps(), 0.01);
    wait(command.delayedSteps(), 0.01);
    EXPECT_EQ(boardPaths(), before);
    EXPECT_EQ(store->currentBoardId(), mainBoard.id);
    EXPECT_FALSE(ui.renamingState());
}

TEST_F(BoardCreationTest, UndoOpensTheBoardBeforeThenTakesTheNewBoardAway)
{
    createBoard();
    ASSERT_TRUE(boardNamed(QStringLiteral("Untitled 07-01 18:02")));
    store->undo();
    endEvent();
    EXPECT_EQ(store->currentBoardId(), mainBoard.id);
    store->undo();
    endEvent();
    EXPECT_FALSE(boardNamed(QStringLiteral("Untitled 07-01 18:02")));
}

} // namespace
