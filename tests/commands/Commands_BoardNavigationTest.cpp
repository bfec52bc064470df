/*
 * Exercises the commands that step to the next or previous board, go back to the board open
 * before, open a board by its id, and put the focus on the open board. The commands hold
 * references to the same boards, store and ui as the fixture, so a test prepares that state, runs
 * a command and reads the outcome from the same objects. What counts is the open board in the
 * store, the selection and cursor in the explorer, and the set of unfolded folders. The fixture's
 * helper ends the event after each command; tests that call execute() themselves must do that too.
 */
#include "commands/Commands_BoardNavigation.h"

#include "BoardCommandsTestSupport.h"
#include "commands/CommandRunner.h"

#include <gtest/gtest.h>

namespace {

// Boards A and B at the root and a folder F holding C and D: the explorer's order is C, D, A, B.
class BoardNavigationTest : public BoardCommandsTest {
protected:
    // A is opened before the main board is deleted, so the deleted board is not the open one. Each
    // test therefore starts with A open and just these four boards.
    BoardNavigationTest()
    {
        a = create(QStringLiteral("A"));
        b = create(QStringLiteral("B"));
        c = create(QStringLiteral("F/C"));
        d = create(QStringLiteral("F/D"));
        open(a);
        boards->deleteBoard(mainBoard.id);
        endEvent();
    }

    // Asks the store, not boards->selectedBoardId(): the two can differ, as when a test clears the
    // selection while A stays open.
    std::optional<QUuid> openBoard() const { return store->currentBoardId(); }
    void run(BaseCommand& command)
    {
        CommandRunner(store.get()).run(command);
        endEvent();
    }

    Board a, b, c, d;
    SwitchToNextBoardCommand next { *boards, *store, ui };
    SwitchToPreviousBoardCommand previous { *boards, *store, ui };
    SwitchToPreviouslyActiveBoardCommand back { *boards, *store, ui };
    SelectBoardCommand select { *boards, *store, ui };
    FocusActiveBoardCommand focus { ui, *boards, &palette };
};

TEST_F(BoardNavigationTest, NextAndPreviousFollowTheExplorerOrderWithoutWrappingAround)
{
    ASSERT_EQ(boards->getBoardsInVisualOrder().size(), 4);
    // C is first in the order, so a step back has nowhere to go and must not land on B, the last.
    open(c);
    run(previous);
    EXPECT_EQ(openBoard(), c.id);

    const Board forwards[] = { d, a, b };
    for (const Board& expected : forwards) {
        SCOPED_TRACE(expected.name.toStdString());
        // With the cursor cleared before each step, finding it on the expected board proves that
        // this step put it there.
        ui.setNavigationFocus(std::nullopt);
        run(next);
        EXPECT_EQ(openBoard(), expected.id);
        EXPECT_EQ(boards->selectedBoardId(), expected.id);
        EXPECT_TRUE(cursorIsOn(expected));
    }
    run(next);
    EXPECT_EQ(openBoard(), b.id);

    const Board backwards[] = { a, d, c };
    for (const Board& expected : backwards) {
        run(previous);
        EXPECT_EQ(openBoard(), expected.id);
    }
}

TEST_F(BoardNavigationTest, StepsIntoACollapsedFolderAndUnfoldsIt)
{
    open(b);
    run(previous);
    // Emptied before the step, so that F can only be in the set afterwards because of this run. D
    // comes right before A, and being inside a folded folder must not make the step skip it.
    ui.setExpandedFolders({});
    open(a);
    run(previous);
    EXPECT_EQ(openBoard(), d.id);
    EXPECT_TRUE(ui.expandedFolders().contains(QStringLiteral("F")));

    ui.setExpandedFolders({});
    open(b);
    boards->createBoard(QStringLiteral("G/H/E"));
    endEvent();
    // G sorts after F: its boards come between D and A.
    open(d);
    // The order is now C, D, E, A, B, so the step from D reaches E. Both of its parent folders, G
    // and G/H, unfold, while F stays folded because nothing needs it.
    run(next);
    EXPECT_EQ(boards->getBoard(*openBoard())->fullPath(), QStringLiteral("G/H/E"));
    EXPECT_EQ(ui.expandedFolders(), (std::set<QString> { "G", "G/H" }));
}

TEST_F(BoardNavigationTest, PreviouslyActiveGoesBackAndForthBetweenTheLastTwoBoards)
{
    // A was open before B, so the three runs give A, B, A: going back swaps the last two boards
    // and does not walk further into the past.
    open(b);
    run(back);
    EXPECT_EQ(openBoard(), a.id);
    run(back);
    EXPECT_EQ(openBoard(), b.id);
    run(back);
    EXPECT_EQ(openBoard(), a.id);
}

TEST_F(BoardNavigationTest, PreviouslyActiveUnfoldsTheFoldersOfABoardInAFolder)
{
    open(c);
    open(a);
    ui.setExpandedFolders({});
    run(back);
    EXPECT_EQ(openBoard(), c.id);
    EXPECT_TRUE(ui.expandedFolders().contains(QStringLiteral("F")));
    EXPECT_TRUE(cursorIsOn(c));
}

TEST_F(BoardNavigationTest, SwitchesAreUndoneByTheStoreAsOneStepEach)
{
    open(c);
    run(next);
    ASSERT_EQ(openBoard(), d.id);
    // A single undo leads from D back to C, so the whole switch has to be one step.
    store->undo();
    EXPECT_EQ(openBoard(), c.id);
}

TEST_F(BoardNavigationTest, SelectBoardOpensTheBoardAndUnfoldsItsFolders)
{
    ui.setExpandedFolders({});
    select.execute(d.id);
    endEvent();
    EXPECT_EQ(openBoard(), d.id);
    EXPECT_EQ(ui.expandedFolders(), (std::set<QString> { "F" }));
}

TEST_F(BoardNavigationTest, SelectBoardHandsAnUnknownIdToTheSwitchWhichRefusesIt)
{
    ui.setExpandedFolders({});
    // No board has this id, so no folder can be unfolded for it either: the set must stay empty
    // and A open.
    select.execute(QUuid::createUuid());
    endEvent();
    EXPECT_EQ(openBoard(), a.id);
    EXPECT_TRUE(ui.expandedFolders().empty());
}

TEST_F(BoardNavigationTest, SelectBoardRunByIdDoesNothing)
{
    // A run through the runner passes no board id, so there is nothing to open.
    run(select);
    EXPECT_EQ(openBoard(), a.id);
}

TEST_F(BoardNavigationTest, WithOneBoardTheThreeSwitchesDoNothing)
{
    for (const Board& gone : { b, c, d })
        boards->deleteBoard(gone.id);
    endEvent();
    ASSERT_EQ(boards->boards().size(), 1u);
    // The list type is spelled out because the three pointers have different types, from which a
    // plain braced list could not deduce a common one.
    for (BaseCommand* command : std::initializer_list<BaseCommand*> { &next, &previous, &back }) {
        SCOPED_TRACE(command->id().toStdString());
        run(*command);
        EXPECT_EQ(openBoard(), a.id);
    }
    EXPECT_EQ(boards->boards().size(), 1u);
}

TEST_F(BoardNavigationTest, WithoutASelectedBoardNextAndPreviousDoNothing)
{
    // Clears only the selection; A is still open in the store. The steps must not fall back on the
    // open board as their starting point.
    boards->setSelectedBoardId(std::nullopt);
    run(next);
    run(previous);
    EXPECT_EQ(openBoard(), a.id);
}

TEST_F(BoardNavigationTest, FocusActiveBoardFoldsAwayTheToolbarsThatAreNotPinned)
{
    struct Case {
        const char* name;
        bool uiVisible;
        bool leftPinned, rightPinned, bottomPinned;
        bool leftAfter, rightAfter, bottomAfter;
    };
    // All three toolbars start expanded in each row. With only the right one pinned, left and
    // bottom fold; with the interface hidden, none folds although none is pinned.
    const Case cases[] = {
        { "nothing pinned", true, false, false, false, false, false, false },
        { "right pinned", true, false, true, false, false, true, false },
        { "all pinned", true, true, true, true, true, true, true },
        { "interface hidden", false, false, false, false, true, true, true },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ui.setIsUIVisible(row.uiVisible);
        ui.setIsLeftToolbarPinned(row.leftPinned);
        ui.setIsRightToolbarPinned(row.rightPinned);
        ui.setIsBottomToolbarPinned(row.bottomPinned);
        ui.setIsLeftToolbarExpanded(true);
        ui.setIsRightToolbarExpanded(true);
        ui.setIsBottomToolbarExpanded(true);
        // Focus, annotating and palette start at the opposite of what is expected below, so a
        // command that did nothing would fail each check.
        ui.setFocusedElement(FocusedElement::boardExplorer);
        ui.setIsAnnotating(false);
        palette.shown = CommandPaletteContent::commands;

        run(focus);
        EXPECT_EQ(palette.shown, CommandPaletteContent::hidden);
        EXPECT_EQ(ui.focusedElement(), FocusedElement::none);
        EXPECT_TRUE(ui.isAnnotating());
        EXPECT_EQ(ui.isLeftToolbarExpanded(), row.leftAfter);
        EXPECT_EQ(ui.isRightToolbarExpanded(), row.rightAfter);
        EXPECT_EQ(ui.isBottomToolbarExpanded(), row.bottomAfter);
    }
}

TEST_F(BoardNavigationTest, FocusActiveBoardLeavesAHiddenPaletteAloneAndEndsARename)
{
    ui.setRenamingState(RenamingState { RenamableItem::board(a.id) });
    run(focus);
    EXPECT_EQ(palette.hides, 0);
    EXPECT_FALSE(ui.renamingState());

    // A null palette is allowed: the command has to get through its run without one.
    FocusActiveBoardCommand withoutPalette { ui, *boards, nullptr };
    run(withoutPalette);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::none);
}

} // namespace
