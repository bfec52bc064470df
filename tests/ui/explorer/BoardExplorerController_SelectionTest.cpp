/*
 * Checks how clicks and keys build the explorer's selection and which board they open. A plain
 * selection sets the anchor, Shift selects from the anchor to the row, and Ctrl or command adds a
 * row. Indices count visible rows, so folding a folder shifts the rows below it. Clicks travel as
 * notifications that the explorer hears between appear() and disappear(), which is why the fixture
 * calls appear() after setting up the rows.
 */
#include "ExplorerTestSupport.h"

#include <QSignalSpy>

namespace {

// Rows, with "a" open: a, a/One, a/Three, b, Alpha, Main Board.
class ExplorerSelectionTest : public ExplorerTest {
protected:
    ExplorerSelectionTest()
    {
        one = create(QStringLiteral("a/One"));
        three = create(QStringLiteral("a/Three"));
        two = create(QStringLiteral("b/Two"));
        alpha = create(QStringLiteral("Alpha"));
        expand(QStringLiteral("a"));
        explorer->appear();
    }

    // Looks the row index up at the time of the click, as it changes with folding. A board in a
    // folded folder has no row and would give −1.
    void clickBoard(const Board& board, bool shift = false, bool command = false)
    {
        explorer->clickBoardRow(
            board, int(rows().indexOf(ExplorerItem::board(board))), shift, command);
        endEvent();
    }

    Board one;
    Board three;
    Board two;
    Board alpha;
};

TEST_F(ExplorerSelectionTest, AShiftClickSelectsTheRangeAndOpensItsFirstBoardNotOpen)
{
    ASSERT_EQ(rows().at(2), ExplorerItem::board(three));
    ASSERT_EQ(rows().at(5), ExplorerItem::board(mainBoard));
    clickBoard(three);
    EXPECT_EQ(boards->selectedBoardId(), three.id) << "a plain click opens the board";
    // The range runs from the anchor at row 2 to row 5. Three is open already and b is a folder,
    // so Alpha is the first board left to open.
    clickBoard(mainBoard, true);
    EXPECT_EQ(selectedRows(),
        QStringList({ three.fullPath(), "b", alpha.fullPath(), mainBoard.fullPath() }));
    EXPECT_EQ(boards->selectedBoardId(), alpha.id);
}

TEST_F(ExplorerSelectionTest, AFirstShiftClickSelectsItsRowAlone)
{
    // With no earlier click there is no anchor, and the range shrinks to the clicked row instead
    // of starting at the top.
    clickBoard(alpha, true);
    EXPECT_EQ(selectedRows(), QStringList { alpha.fullPath() });
    EXPECT_EQ(boards->selectedBoardId(), alpha.id);
}

TEST_F(ExplorerSelectionTest, ACommandClickThenAShiftClickAddsTheRangeAndDropsTheFolders)
{
    clickBoard(one, false, true);
    explorer->handleFolderSelection(QStringLiteral("b"), 3, false, true);
    clickBoard(alpha, false, true);
    // The last command click made Alpha, row 4, the anchor, so the range adds rows 4 and 5. One
    // stays from before, while the folder b is dropped.
    clickBoard(mainBoard, true);
    EXPECT_EQ(
        selectedRows(), QStringList({ one.fullPath(), alpha.fullPath(), mainBoard.fullPath() }));
}

TEST_F(ExplorerSelectionTest, CtrlASelectsEveryVisibleRow)
{
    // selectAllBoards() must fetch the focus itself, and the Ctrl+A after it depends on that,
    // since keys are ignored without the focus.
    ui.setFocusedElement(FocusedElement::none);
    explorer->selectAllBoards();
    EXPECT_EQ(ui.focusedElement(), FocusedElement::boardExplorer);
    EXPECT_TRUE(press(KEY_A, Qt::Key_A, Qt::ControlModifier));
    QStringList all;
    for (const ExplorerItem& item : rows())
        all.append(item.isBoard() ? item.asBoard().fullPath() : item.asFolder().path);
    EXPECT_EQ(selectedRows(), all);
    EXPECT_FALSE(explorer->selectedBoardIds().contains(two.id)) << "hidden in a folded folder";
}

TEST_F(ExplorerSelectionTest, SpaceOnAFoldedFolderSelectsItAloneAndUnfoldsIt)
{
    clickBoard(alpha);
    putCursorOn(3);
    EXPECT_TRUE(press(KEY_SPACE, Qt::Key_Space));
    EXPECT_EQ(selectedRows(), QStringList { "b" });
    EXPECT_TRUE(ui.expandedFolders().contains(QStringLiteral("b")));
    // O does the same as Space, so it folds b again. That puts the rows back to the order in which
    // row 1 is a/One.
    EXPECT_TRUE(press(KEY_O, Qt::Key_O));
    EXPECT_FALSE(ui.expandedFolders().contains(QStringLiteral("b")));

    // Ctrl+Space adds the row under the cursor.
    putCursorOn(1);
    EXPECT_TRUE(press(KEY_SPACE, Qt::Key_Space, Qt::ControlModifier));
    EXPECT_EQ(selectedRows(), QStringList({ one.fullPath(), "b" }));
}

TEST_F(ExplorerSelectionTest, ShiftSpaceSelectsFromTheLastPlainSelection)
{
    putCursorOn(1);
    // A plain Space selects One, opens it and makes row 1 the anchor for the range up to row 3. As
    // One is open, Three is the one that opens.
    press(KEY_SPACE, Qt::Key_Space);
    putCursorOn(3);
    EXPECT_TRUE(press(KEY_O, Qt::Key_O, Qt::ShiftModifier));
    EXPECT_EQ(selectedRows(), QStringList({ one.fullPath(), three.fullPath(), "b" }));
    EXPECT_EQ(boards->selectedBoardId(), three.id) << "the range's first board not open";
    // The Shift held for the key is not held for the next.
    putCursorOn(4);
    press(KEY_SPACE, Qt::Key_Space);
    EXPECT_EQ(selectedRows(), QStringList { alpha.fullPath() });
}

TEST_F(ExplorerSelectionTest, ANotificationOfTheWrongShapeChangesNothing)
{
    clickBoard(alpha);
    // The first notice has its index as a string and the second lacks commandPressed. Both are
    // dropped whole instead of being filled in with defaults.
    NotificationCenter::instance().post(QString(NotificationName::boardSelectionEvent),
        { { "boardId", QVariant::fromValue(one.id) }, { "index", QStringLiteral("1") },
            { "shiftPressed", false }, { "commandPressed", false } });
    NotificationCenter::instance().post(QString(NotificationName::folderSelectionEvent),
        { { "folderPath", QStringLiteral("b") }, { "index", 3 }, { "shiftPressed", false } });
    EXPECT_EQ(selectedRows(), QStringList { alpha.fullPath() });
}

TEST_F(ExplorerSelectionTest, ShownAgainItHearsEachClickOnce)
{
    explorer->disappear();
    explorer->appear();
    // A second appear() without a disappear() between must not subscribe again, or one click would
    // emit selectionChanged twice.
    explorer->appear();
    QSignalSpy changes(explorer.get(), &BoardExplorerController::selectionChanged);
    clickBoard(alpha, false, true);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(selectedRows(), QStringList { alpha.fullPath() });

    // A completed drop has moved the selected items, so the selection is emptied.
    NotificationCenter::instance().post(QString(NotificationName::multiSelectionDropCompleted));
    EXPECT_TRUE(selectedRows().isEmpty());
}

TEST_F(ExplorerSelectionTest, ARangePastTheEndStopsAtTheLastRow)
{
    // There are six rows, so the end of 40 is cut to 5 and the range covers rows 4 and 5.
    explorer->addSelectionRange(4, 40);
    EXPECT_EQ(selectedRows(), QStringList({ alpha.fullPath(), mainBoard.fullPath() }));
}

} // namespace
