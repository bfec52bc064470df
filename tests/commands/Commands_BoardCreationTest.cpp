/*
 * Checks the commands that create boards and folders: the name and folder they choose, and how
 * they then move the explorer's cursor, the open board and the rename field. Part of the work
 * happens in delayed steps, so the tests end the event first and then wait for one step at a time,
 * looking at the state in between. A new board appears only in such a step, while a new folder is
 * there as soon as the event has ended. Both fixtures run commands on the boards, UI state and
 * store of the shared base fixture.
 */
#include "commands/Commands_BoardCreation.h"

#include "BoardCommandsTestSupport.h"
#include "commands/CommandRunner.h"

#include <gtest/gtest.h>

namespace {

// The clock stands at 18:02 on 1 July.
class BoardCreationTest : public BoardCommandsTest {
protected:
    // Runs "create_board" and the step that follows it.
    void createBoard()
    {
        CommandRunner(store.get()).run(command);
        endEvent();
        wait(command.delayedSteps(), 0.01);
    }

    // Takes the fixture's clock, from which the default board name gets its date and time.
    CreateBoardCommand command { *boards, ui, *store, &palette, clock };
};

TEST_F(BoardCreationTest, NamesNewBoardsByTheTimeAndNumbersThemFromTwo)
{
    const Board work = create(QStringLiteral("Work/Plan"));
    // The open board decides the folder, so the new boards land in "Work".
    open(work);
    palette.shown = CommandPaletteContent::commands;

    createBoard();
    EXPECT_EQ(palette.shown, CommandPaletteContent::hidden);
    const std::optional<Board> first = boardNamed(QStringLiteral("Work/Untitled 07-01 18:02"));
    ASSERT_TRUE(first);
    EXPECT_EQ(store->currentBoardId(), first->id);

    // The time in the name has not changed, so the plain name is taken. The first board counts as
    // number one without showing it, and the next gets "(2)".
    createBoard();
    const std::optional<Board> second = boardNamed(QStringLiteral("Work/Untitled 07-01 18:02 (2)"));
    ASSERT_TRUE(second);
    EXPECT_EQ(store->currentBoardId(), second->id);
    createBoard();
    EXPECT_TRUE(boardNamed(QStringLiteral("Work/Untitled 07-01 18:02 (3)")));
    EXPECT_FALSE(boardNamed(QStringLiteral("Work/Untitled 07-01 18:02 (1)")));
    // Written to the board list.
    persistence.flush();
    // Read back after the flush, so the count covers what was stored and not just the list in
    // memory.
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

    // The cursor is on a board in "Home" while the selected board is in "Work": the cursor wins.
    ui.setNavigationFocus(ExplorerItem::board(underCursor));
    createBoard();
    EXPECT_TRUE(boardNamed(QStringLiteral("Home/Untitled 07-01 18:02")));

    // A folder under the cursor does not count: the selected board's folder does.
    open(selected);
    ui.setNavigationFocus(
        ExplorerItem::folder(QStringLiteral("Other"), QStringLiteral("Other"), true));
    createBoard();
    EXPECT_TRUE(boardNamed(QStringLiteral("Work/Untitled 07-01 18:02")));

    // With neither a cursor nor a selected board the new board goes to the top level, so its path
    // has no folder.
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
    // Starts with the UI hidden and all folders closed, so each change checked below must come
    // from this call.
    command.execute(QStringLiteral("A/B/Plan"), true, true);
    endEvent();
    EXPECT_TRUE(ui.isUIVisible());
    // Ending the event shows the UI, but the board itself waits for the first delayed step.
    EXPECT_FALSE(boardNamed(QStringLiteral("A/B/Plan")));

    wait(command.delayedSteps(), 0.01);
    const std::optional<Board> plan = boardNamed(QStringLiteral("A/B/Plan"));
    ASSERT_TRUE(plan);
    EXPECT_TRUE(ui.isLeftToolbarExpanded());
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
    // Every folder above the board is unfolded, "A" as well as "A/B"; otherwise its row would stay
    // hidden.
    EXPECT_EQ(ui.expandedFolders(), (std::set<QString> { "A", "A/B" }));
    EXPECT_EQ(store->currentBoardId(), plan->id);
    EXPECT_TRUE(cursorIsOn(*plan));
    // The rename has a step of its own, after the board exists and the cursor is on it.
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
    // Waits a second time because a rename would only start in the second step; after one wait its
    // absence would prove nothing.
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
    // Differs from "Plan" in letter case only, which is enough for the name to count as taken.
    command.execute(QStringLiteral("plan"), true, true);
    wait(command.delayedSteps(), 0.01);
    wait(command.delayedSteps(), 0.01);
    EXPECT_EQ(boardPaths(), before);
    // Both flags were true, yet a creation that fails neither switches boards nor starts a rename.
    EXPECT_EQ(store->currentBoardId(), mainBoard.id);
    EXPECT_FALSE(ui.renamingState());
}

TEST_F(BoardCreationTest, UndoOpensTheBoardBeforeThenTakesTheNewBoardAway)
{
    createBoard();
    ASSERT_TRUE(boardNamed(QStringLiteral("Untitled 07-01 18:02")));
    // Creating and opening are undone separately: the first undo goes back to the main board, the
    // second removes the new one.
    store->undo();
    endEvent();
    EXPECT_EQ(store->currentBoardId(), mainBoard.id);
    store->undo();
    endEvent();
    EXPECT_FALSE(boardNamed(QStringLiteral("Untitled 07-01 18:02")));
}

class FolderCreationTest : public BoardCommandsTest {
protected:
    // Needs no wait for the folder itself. The delayed steps of this command only move the cursor
    // and open the rename.
    void createFolder()
    {
        CommandRunner(store.get()).run(command);
        endEvent();
    }

    CreateFolderCommand command { *boards, ui, *store, &palette, clock };
};

TEST_F(FolderCreationTest, NumbersTheNameWhileASubFolderHasItInAnyLetterCase)
{
    createFolder();
    EXPECT_EQ(folderPaths(), (QStringList { "New Folder" }));
    createFolder();
    // The number stands in front and starts at 1, unlike the one for boards, which follows the
    // name and starts at 2.
    EXPECT_EQ(folderPaths(), (QStringList { "1. New Folder", "New Folder" }));
    boards->createFolder(QStringLiteral("2. new FOLDER"), QString());
    endEvent();
    // "New Folder" and "1. New Folder" exist, and "2. new FOLDER" blocks number 2 despite its
    // letter case, so the result is number 3.
    createFolder();
    EXPECT_EQ(folderPaths(),
        (QStringList { "1. New Folder", "2. new FOLDER", "3. New Folder", "New Folder" }));
}

TEST_F(FolderCreationTest, ABoardOfTheSameNameDoesNotCount)
{
    create(QStringLiteral("Work/New Folder"));
    // Opening the board makes "Work" the target folder, where only the board has the name, so no
    // number is added.
    open(*boardNamed(QStringLiteral("Work/New Folder")));
    createFolder();
    EXPECT_EQ(folderPaths(), (QStringList { "Work/New Folder" }));
}

TEST_F(FolderCreationTest, GoesInsideTheFolderUnderTheCursorWhenTheExplorerHasTheFocus)
{
    const Board plan = create(QStringLiteral("Work/Plan"));
    create(QStringLiteral("Home/Ideas"));
    open(plan);
    ui.setNavigationFocus(
        ExplorerItem::folder(QStringLiteral("Home"), QStringLiteral("Home"), true));

    // Without the focus the selected board's folder counts.
    ui.setFocusedElement(FocusedElement::none);
    createFolder();
    EXPECT_TRUE(folderPaths().contains(QStringLiteral("Work/New Folder")));

    // Cursor and focus are set again because a run changes them: it gives the explorer the focus.
    ui.setNavigationFocus(
        ExplorerItem::folder(QStringLiteral("Home"), QStringLiteral("Home"), true));
    ui.setFocusedElement(FocusedElement::boardExplorer);
    createFolder();
    EXPECT_TRUE(folderPaths().contains(QStringLiteral("Home/New Folder")));

    // A board under the cursor: beside it.
    ui.setNavigationFocus(ExplorerItem::board(*boardNamed(QStringLiteral("Home/Ideas"))));
    ui.setFocusedElement(FocusedElement::boardExplorer);
    createFolder();
    // The folder goes into "Home", beside the board. "Home/New Folder" exists from the run before,
    // hence the number.
    EXPECT_TRUE(folderPaths().contains(QStringLiteral("Home/1. New Folder")));
}

TEST_F(FolderCreationTest, FocusesTheExplorerThenMovesTheCursorThenOpensTheRename)
{
    const Board plan = create(QStringLiteral("Work/Plan"));
    open(plan);
    ui.setIsUIVisible(false);
    ui.setIsLeftToolbarPinned(false);
    ui.setIsLeftToolbarExpanded(false);
    ui.setExpandedFolders({});
    palette.shown = CommandPaletteContent::settings;
    createFolder();
    EXPECT_EQ(palette.shown, CommandPaletteContent::hidden);
    EXPECT_TRUE(ui.isUIVisible());
    EXPECT_TRUE(ui.isLeftToolbarExpanded());
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
    // The explorer first takes the focus with the cursor on the open board; the new folder's row
    // gets it one step later.
    EXPECT_TRUE(cursorIsOn(plan));

    const ExplorerItem folder = ExplorerItem::folder(
        QStringLiteral("Work/New Folder"), QStringLiteral("New Folder"), false);
    wait(command.delayedSteps(), 0.05);
    EXPECT_EQ(ui.navigationFocus(), folder);
    // Only the parent is unfolded, which is enough to show the new folder's row.
    EXPECT_EQ(ui.expandedFolders(), (std::set<QString> { "Work" }));
    EXPECT_FALSE(ui.renamingState());

    // The rename comes in a second step, once the cursor is already on the folder.
    wait(command.delayedSteps(), 0.1);
    EXPECT_EQ(ui.renamingState(),
        RenamingState { RenamableItem::folder(QStringLiteral("Work/New Folder")) });
}

TEST_F(FolderCreationTest, TheExplorersFolderIsNamedAsGivenWithTheCursorOnIt)
{
    // Given a parent path and a name, the command uses the name as it is, without numbering.
    command.execute(QStringLiteral("A/B"), QStringLiteral("C"));
    endEvent();
    EXPECT_TRUE(folderPaths().contains(QStringLiteral("A/B/C")));
    EXPECT_EQ(ui.expandedFolders(), (std::set<QString> { "A", "A/B" }));
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
    EXPECT_EQ(ui.navigationFocus(),
        ExplorerItem::folder(QStringLiteral("A/B/C"), QStringLiteral("C"), false));
    // Unlike the run without arguments, everything is done when the event ends, and no rename
    // follows.
    EXPECT_FALSE(command.delayedSteps().hasPendingSteps());

    // A name the store refuses moves nothing.
    ui.setFocusedElement(FocusedElement::none);
    // The slash makes the name invalid. It is not read as a path either, so no folder "x" appears.
    command.execute(QString(), QStringLiteral("x/y"));
    endEvent();
    EXPECT_FALSE(folderPaths().contains(QStringLiteral("x")));
    EXPECT_EQ(ui.focusedElement(), FocusedElement::none);
}

} // namespace
