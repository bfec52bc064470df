/*
 * Checks creating and deleting boards from the keyboard and the state of the explorer's side
 * buttons. The cursor decides where a new board goes and what a deletion takes; the selection
 * joins a deletion only when the cursor is in it. Creation is spread over delayed steps of both
 * the create command and the explorer, so settle() must run between the key press and the checks.
 * Side buttons are built from the registered commands each time they are asked for.
 */
#include "ExplorerTestSupport.h"

#include "models/CommandIds.h"

namespace {

class ExplorerOperationsTest : public ExplorerTest {
protected:
    // Needs create_board to be registered, as the pointer is dereferenced unchecked. The cast to a
    // reference throws std::bad_cast if another type of command holds that id.
    CreateBoardCommand& createCommand()
    {
        return dynamic_cast<CreateBoardCommand&>(
            *registry.getCommand(QStringLiteral("create_board")));
    }
    // Lets the board command create its board and open its rename, then the explorer follow up.
    void settle()
    {
        // Twelve rounds of 0.01 s cover 0.12 s of test time. A step may schedule the next one,
        // hence the repeated rounds, and the command runs first so that the explorer can follow up
        // on its work in the same round.
        for (int step = 0; step < 12; ++step) {
            clock.advance(0.01);
            createCommand().delayedSteps().runDueSteps();
            explorer->delayedSteps().runDueSteps();
            endEvent();
        }
    }
};

// A palette page toggle, as the palette registers it.
class BoardSearchToggle final : public ToggleViewCommand {
public:
    explicit BoardSearchToggle(CommandPalettePages* palette)
        : ToggleViewCommand(
            describeWithIcon(CommandId::toggleBoardSearch, "Show/Hide Board Search",
                "Show or hide the board search", "magnifyingglass", CommandGroup::Views),
            CommandPaletteContent::boardSelection, 1, palette)
    {
    }
};

TEST_F(ExplorerOperationsTest, CtrlNCreatesADatedBoardInTheCursorsFolderOpenAndRenaming)
{
    // A fixed time makes the name predictable: 24 December, 9:05 becomes "Untitled 12-24 09:05",
    // with the zeros kept.
    clock.setNow(QDateTime(QDate(2026, 12, 24), QTime(9, 5)));
    makeFolder(QStringLiteral("Work"));
    makeFolder(QStringLiteral("Work/Notes"));
    const Board other = create(QStringLiteral("Other"));
    // Gives the explorer a selection, so that the empty one found after the creation shows that
    // creating a board clears it.
    explorer->handleBoardSelection(other.id, 0, false, false);
    ui.setNavigationFocus(ExplorerItem::folder("Work/Notes", "Notes", false));

    EXPECT_TRUE(press(KEY_N, Qt::Key_N, Qt::ControlModifier));
    settle();
    const std::optional<Board> first
        = boardNamed(QStringLiteral("Work/Notes/Untitled 12-24 09:05"));
    ASSERT_TRUE(first);
    EXPECT_EQ(boards->selectedBoardId(), first->id);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
    EXPECT_TRUE(cursorIsOn(*first));
    ASSERT_TRUE(ui.renamingState());
    EXPECT_EQ(ui.renamingState()->item, RenamableItem::board(first->id));
    EXPECT_TRUE(explorer->selectedBoardIds().isEmpty());

    // Ends the first rename. The cursor now stands on the new board instead of the folder, so the
    // next board goes into that board's folder. It is made in the same minute, so its name is
    // taken and gets " (2)".
    ui.setRenamingState(std::nullopt);
    EXPECT_TRUE(press(KEY_N, Qt::Key_N, Qt::ControlModifier));
    settle();
    const std::optional<Board> second
        = boardNamed(QStringLiteral("Work/Notes/Untitled 12-24 09:05 (2)"));
    ASSERT_TRUE(second);
    EXPECT_TRUE(cursorIsOn(*second));
}

TEST_F(ExplorerOperationsTest, CtrlBackspaceDeletesTheSelectionWhenTheCursorIsInIt)
{
    const Board alpha = create(QStringLiteral("Alpha"));
    const Board beta = create(QStringLiteral("Beta"));
    const Board gamma = create(QStringLiteral("Gamma"));
    create(QStringLiteral("f/Inside"));
    explorer->handleBoardSelection(alpha.id, 0, false, true);
    explorer->handleBoardSelection(beta.id, 0, false, true);
    explorer->handleFolderSelection(QStringLiteral("f"), 0, false, true);

    // The cursor outside the selection: the cursor's board alone.
    ui.setNavigationFocus(ExplorerItem::board(gamma));
    EXPECT_TRUE(press(KEY_BACKSPACE, Qt::Key_Backspace, Qt::ControlModifier));
    EXPECT_FALSE(boards->getBoard(gamma.id));
    EXPECT_TRUE(boards->getBoard(alpha.id));
    // Two boards and one folder: deleting outside the selection leaves it whole.
    EXPECT_EQ(explorer->selectedBoardIds().size() + explorer->selectedFolderPaths().size(), 3);

    ui.setNavigationFocus(ExplorerItem::board(beta));
    EXPECT_TRUE(press(KEY_BACKSPACE, Qt::Key_Backspace, Qt::ControlModifier));
    // Inside was not selected itself; it goes together with its folder f, which leaves the main
    // board alone.
    EXPECT_EQ(boardPaths(), QStringList { mainBoard.fullPath() });
    EXPECT_FALSE(folderPaths().contains(QStringLiteral("f")));
    EXPECT_TRUE(explorer->selectedBoardIds().isEmpty());
    EXPECT_TRUE(explorer->selectedFolderPaths().isEmpty());
}

TEST_F(ExplorerOperationsTest, AfterCtrlBackspaceTheArrowsMoveFromTheNeighbour)
{
    const Board alpha = create(QStringLiteral("Alpha"));
    const Board beta = create(QStringLiteral("Beta"));
    const Board gamma = create(QStringLiteral("Gamma"));
    // Rows: Alpha, Beta, Gamma, Main Board.blue; the open board is Main Board.blue.
    ui.setNavigationFocus(ExplorerItem::board(beta));
    EXPECT_TRUE(press(KEY_BACKSPACE, Qt::Key_Backspace, Qt::ControlModifier));
    // The move to the neighbour is finished by queued work, which has to run before the cursor is
    // read.
    QCoreApplication::processEvents();
    endEvent();
    EXPECT_FALSE(boards->getBoard(beta.id));
    // Beta was row 1 and Gamma moves up into that place, so Gamma gets the cursor and is opened as
    // well. Up then leads to row 0, Alpha.
    EXPECT_TRUE(cursorIsOn(gamma));
    EXPECT_EQ(store->currentBoardId(), gamma.id);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
    EXPECT_TRUE(press(KEY_UP, Qt::Key_Up));
    EXPECT_TRUE(cursorIsOn(alpha));
}

TEST_F(ExplorerOperationsTest, WithoutACursorNothingIsDeleted)
{
    const Board alpha = create(QStringLiteral("Alpha"));
    // A selected and open board is not enough: with no cursor there is no item to delete.
    explorer->handleBoardSelection(alpha.id, 0, false, false);
    ui.setNavigationFocus(std::nullopt);
    explorer->deleteCurrentItem();
    EXPECT_TRUE(boards->getBoard(alpha.id));
}

TEST_F(ExplorerOperationsTest, TheBoardSearchButtonIsActiveWhileThePaletteShowsBoardSearch)
{
    registry.registerCommand(std::make_shared<BoardSearchToggle>(&palette));
    // Each button's isActive is a plain value set when the list is built. This list does not
    // follow the palette, so the checks below ask for a new one.
    std::vector<ExplorerSideButton> buttons = explorer->sideButtons();
    QStringList ids;
    for (const ExplorerSideButton& button : buttons)
        ids.append(button.commandId);
    EXPECT_EQ(ids, QStringList({ "toggle_board_search", "create_folder", "create_board" }))
        << "only registered commands have buttons";
    EXPECT_FALSE(buttons.front().isActive);

    // The palette is visible but on another page, which must not light the button.
    palette.show(CommandPaletteContent::commands);
    EXPECT_FALSE(explorer->sideButtons().front().isActive);
    palette.show(CommandPaletteContent::boardSelection);
    EXPECT_TRUE(explorer->sideButtons().front().isActive);
    explorer->sideButtons().front().action();
    EXPECT_EQ(palette.shown, CommandPaletteContent::hidden);
    EXPECT_FALSE(explorer->sideButtons().front().isActive);
}

} // namespace
