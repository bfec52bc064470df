/*
 * Tests renaming boards and folders. A board's rename has two halves: running the command opens
 * the name for editing through delayed steps, and execute() with an id and a name checks and
 * commits it. A folder is renamed in one call, which also carries the unfolded folders and the
 * cursor over to the new path. Time comes from the test's clock, so a delayed step runs only once
 * a test lets time pass. The rename state, focus and cursor in ui are what the two halves share.
 */
#include "commands/Commands_BoardRenaming.h"

#include "BoardCommandsTestSupport.h"
#include "commands/CommandRunner.h"
#include "support/CategoryLog.h"
#include "support/PollUntil.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

class BoardRenamingTest : public BoardCommandsTest {
protected:
    void run(BaseCommand& command)
    {
        CommandRunner(store.get()).run(command);
        endEvent();
    }
    // Compares the whole state, so it is false both when nothing is being renamed and when another
    // item is.
    bool isRenaming(const Board& board) const
    {
        return ui.renamingState() == RenamingState { RenamableItem::board(board.id) };
    }

    RenameBoardCommand renameBoard { *boards, ui, &palette, clock };
    RenameFolderCommand renameFolder { *boards, ui };
};

TEST_F(BoardRenamingTest, OpensTheRenameOfTheSelectedBoardInTwoDelayedSteps)
{
    palette.shown = CommandPaletteContent::commands;
    ui.setIsLeftToolbarPinned(false);
    // Starts folded and not pinned, so that the toolbar found expanded after the run must have
    // been expanded by the command.
    ui.setIsLeftToolbarExpanded(false);
    run(renameBoard);
    EXPECT_EQ(palette.shown, CommandPaletteContent::hidden);
    EXPECT_TRUE(ui.isLeftToolbarExpanded());
    EXPECT_FALSE(ui.renamingState());

    // The first delay moves focus and cursor to the explorer; the rename itself must wait for the
    // second, 0.2 after the run in all.
    wait(renameBoard.delayedSteps(), 0.1);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
    EXPECT_TRUE(cursorIsOn(mainBoard));
    EXPECT_FALSE(ui.renamingState());

    wait(renameBoard.delayedSteps(), 0.1);
    EXPECT_TRUE(isRenaming(mainBoard));
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
}

TEST_F(BoardRenamingTest, WhileARenameIsInProgressTheCommandOnlyEndsIt)
{
    ui.setRenamingState(RenamingState { RenamableItem::board(mainBoard.id) });
    run(renameBoard);
    EXPECT_FALSE(ui.renamingState());
    // Ending the rename must not schedule the steps that would open it again. The long wait below,
    // well past both delays of 0.1, confirms it.
    EXPECT_FALSE(renameBoard.delayedSteps().hasPendingSteps());
    wait(renameBoard.delayedSteps(), 1);
    EXPECT_FALSE(ui.renamingState());
}

TEST_F(BoardRenamingTest, WithoutASelectedBoardRenamesTheBoardUnderTheCursorElseTheFirst)
{
    const Board other = create(QStringLiteral("Other"));
    // An id that matches no board counts as no selection, so the command turns to the board under
    // the cursor.
    boards->setSelectedBoardId(QUuid::createUuid());
    ui.setNavigationFocus(ExplorerItem::board(other));
    run(renameBoard);
    wait(renameBoard.delayedSteps(), 0.1);
    wait(renameBoard.delayedSteps(), 0.1);
    EXPECT_TRUE(isRenaming(other));

    // The rename opened above has to be cleared first, since a run during a rename would only end
    // it.
    ui.setRenamingState(std::nullopt);
    boards->setSelectedBoardId(std::nullopt);
    // A folder under the cursor names no board, so the choice falls to the first board of the
    // list, which then also becomes the selected one.
    ui.setNavigationFocus(ExplorerItem::folder(QStringLiteral("F"), QStringLiteral("F"), false));
    run(renameBoard);
    wait(renameBoard.delayedSteps(), 0.1);
    wait(renameBoard.delayedSteps(), 0.1);
    const Board& first = boards->boards().front();
    EXPECT_TRUE(isRenaming(first));
    EXPECT_EQ(boards->selectedBoardId(), first.id);
    EXPECT_TRUE(cursorIsOn(first));
}

TEST_F(BoardRenamingTest, AStepOfADestroyedCommandNeverRuns)
{
    // The first delayed step would set the focus to the explorer, so a focus still at none shows
    // that it never ran.
    ui.setFocusedElement(FocusedElement::none);
    {
        // The inner scope destroys the command while its steps are still waiting for the clock.
        RenameBoardCommand shortLived { *boards, ui, &palette, clock };
        shortLived.execute();
    }
    clock.advance(1);
    // A later step of a live command: by the time it has run, the destroyed one's would have.
    DelayedSteps later { clock };
    bool laterRan = false;
    later.after(0.15, [&] { laterRan = true; });
    clock.advance(1);
    ASSERT_TRUE(pollUntil([&] { return laterRan; }));
    EXPECT_EQ(ui.focusedElement(), FocusedElement::none);
    EXPECT_FALSE(ui.renamingState());
}

TEST_F(BoardRenamingTest, CommittedNamesAreCheckedInTheBoardsFolderIgnoringLetterCase)
{
    const Board plan = create(QStringLiteral("Work/Plan"));
    create(QStringLiteral("Work/Notes"));
    create(QStringLiteral("Home/Ideas"));
    struct Case {
        const char* newName;
        bool accepted;
        const char* pathAfter;
    };
    // The rows build on each other. Notes is taken in Work in whatever case, while Ideas exists
    // only in Home and is free here. IDEAS then differs from the board's own name by case alone,
    // which is no clash.
    const Case cases[] = {
        { "NOTES", false, "Work/Plan" },
        { "notes", false, "Work/Plan" },
        { "Ideas", true, "Work/Ideas" },
        { "IDEAS", true, "Work/IDEAS" },
        { "Plan", true, "Work/Plan" },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.newName);
        ui.setRenamingState(RenamingState { RenamableItem::board(plan.id) });
        const bool accepted = renameBoard.execute(plan.id, QString::fromUtf8(row.newName));
        endEvent();
        EXPECT_EQ(accepted, row.accepted);
        EXPECT_EQ(boards->getBoard(plan.id)->fullPath(), QString::fromUtf8(row.pathAfter));
        // A refused name leaves the rename open, so that another can be entered; an accepted one
        // ends it.
        EXPECT_EQ(isRenaming(plan), !row.accepted);
    }
    // Takes back only the last row, from Plan to IDEAS, since each accepted rename is a step of
    // its own.
    store->undo();
    EXPECT_EQ(boards->getBoard(plan.id)->fullPath(), QStringLiteral("Work/IDEAS"));
}

TEST_F(BoardRenamingTest, AnUnknownBoardFailsValidation)
{
    // Debug messages of this category are switched on so that they are not filtered out before the
    // log can count them.
    QLoggingCategory::setFilterRules(QStringLiteral("app.lumivo.RenameBoardCommand.debug=true"));
    CategoryLog log("app.lumivo.RenameBoardCommand");
    EXPECT_FALSE(renameBoard.execute(QUuid::createUuid(), QStringLiteral("X")));
    EXPECT_EQ(log.count(QStringLiteral("Rename validation failed")), 1);
}

TEST_F(BoardRenamingTest, AFolderTakesTheNewNameInItsParent)
{
    create(QStringLiteral("A/B/x"));
    create(QStringLiteral("B/y"));
    // The new name replaces only the last part of the path, giving A/C. The folder B at the root
    // shares the old name but must stay until its own rename below.
    renameFolder.execute(QStringLiteral("A/B"), QStringLiteral("C"));
    endEvent();
    renameFolder.execute(QStringLiteral("B"), QStringLiteral("D"));
    endEvent();
    EXPECT_EQ(boardPaths(), (QStringList { "A/C/x", "D/y", "Main Board.blue" }));
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
    EXPECT_EQ(ui.navigationFocus(),
        ExplorerItem::folder(QStringLiteral("D"), QStringLiteral("D"), false));
}

TEST_F(BoardRenamingTest, ExpandedFoldersFollowTheRenamedFolder)
{
    create(QStringLiteral("Work/Old Work/x"));
    create(QStringLiteral("A/B/D/y"));
    create(QStringLiteral("AB/z"));
    // AB begins with the same letter as A without lying inside it, and Work/Old Work holds the
    // word twice. Only whole leading path parts may be replaced.
    ui.setExpandedFolders({ "Work", "Work/Old Work", "A", "A/B", "A/B/D", "AB" });

    renameFolder.execute(QStringLiteral("Work"), QStringLiteral("Jobs"));
    endEvent();
    EXPECT_EQ(ui.expandedFolders(),
        (std::set<QString> { "Jobs", "Jobs/Old Work", "A", "A/B", "A/B/D", "AB" }));
    EXPECT_EQ(ui.navigationFocus(),
        ExplorerItem::folder(QStringLiteral("Jobs"), QStringLiteral("Jobs"), true));
    // Checked on its own, so the test holds whether or not comparing two items looks at this flag.
    EXPECT_TRUE(ui.navigationFocus()->asFolder().isExpanded);

    renameFolder.execute(QStringLiteral("A"), QStringLiteral("Z"));
    endEvent();
    EXPECT_EQ(ui.expandedFolders(),
        (std::set<QString> { "Jobs", "Jobs/Old Work", "Z", "Z/B", "Z/B/D", "AB" }));
    EXPECT_EQ(
        boardPaths(), (QStringList { "AB/z", "Jobs/Old Work/x", "Main Board.blue", "Z/B/D/y" }));
}

TEST_F(BoardRenamingTest, ARefusedFolderRenameLeavesExpansionFocusAndCursorAlone)
{
    create(QStringLiteral("Work/x"));
    create(QStringLiteral("Jobs/y"));
    ui.setExpandedFolders({ "Work" });
    const ExplorerItem cursor = ExplorerItem::board(mainBoard);
    ui.setNavigationFocus(cursor);
    // A successful folder rename sets the focus to the explorer, so starting from none makes a
    // refused one visible.
    ui.setFocusedElement(FocusedElement::none);

    // Clashes with Jobs when letter case is ignored; the next call names a folder that does not
    // exist. Both must leave everything as it was.
    renameFolder.execute(QStringLiteral("Work"), QStringLiteral("jobs"));
    renameFolder.execute(QStringLiteral("Missing"), QStringLiteral("Other"));
    endEvent();
    EXPECT_EQ(boardPaths(), (QStringList { "Jobs/y", "Main Board.blue", "Work/x" }));
    EXPECT_EQ(ui.expandedFolders(), (std::set<QString> { "Work" }));
    EXPECT_EQ(ui.navigationFocus(), cursor);
    EXPECT_EQ(ui.focusedElement(), FocusedElement::none);
}

TEST_F(BoardRenamingTest, RenameFolderRunByIdDoesNothing)
{
    create(QStringLiteral("Work/x"));
    run(renameFolder);
    EXPECT_EQ(boardPaths(), (QStringList { "Main Board.blue", "Work/x" }));
}

} // namespace
