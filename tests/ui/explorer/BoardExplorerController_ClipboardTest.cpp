/*
 * Checks cutting, copying and pasting boards and folders in the explorer, by keyboard and through
 * the row actions. The clipboard has two parts: the UI state holds a single item with a cut flag,
 * and a set of defaults keys holds a selection of several items with the time it was taken. A
 * paste uses the several-item part while it is fresh and otherwise falls back to the single item.
 * Cut items are also marked in the global drag state, boards by id and folders by path, and the
 * tests follow when those marks go away.
 */
#include "ExplorerTestSupport.h"

#include "platform/UuidText.h"

namespace {

class ExplorerClipboardTest : public ExplorerTest {
protected:
    void focusFolder(const QString& path)
    {
        ui.setNavigationFocus(ExplorerItem::folder(path, folder(path).name, false));
    }
    QStringList boardsIn(const QString& path)
    {
        QStringList names;
        for (const Board& board : boards->getBoardsInFolder(path))
            names.append(board.name);
        return names;
    }
    // One remaining key is enough for true, so a false result proves that all four are gone.
    bool hasMultiItemKeys() const
    {
        for (QLatin1StringView key :
            { DefaultsKey::multipleSelectedBoardIds, DefaultsKey::multipleSelectedFolderPaths,
                DefaultsKey::multipleItemsCutOperation, DefaultsKey::multipleItemsCopyTime }) {
            if (defaults.contains(QString(key)))
                return true;
        }
        return false;
    }
};

TEST_F(ExplorerClipboardTest, ASeveralItemCopyIsPastedForFiveMinutesThenTheFirstItemAlone)
{
    const Board alpha = create(QStringLiteral("Alpha"));
    const Board beta = create(QStringLiteral("Beta"));
    makeFolder(QStringLiteral("T"));
    makeFolder(QStringLiteral("U"));
    explorer->handleBoardSelection(alpha.id, 0, false, true);
    // The second call adds to the selection instead of replacing it, so both boards are copied.
    explorer->handleBoardSelection(beta.id, 0, false, true);
    ui.setNavigationFocus(ExplorerItem::board(beta));
    EXPECT_TRUE(press(KEY_C, Qt::Key_C, Qt::ControlModifier));
    ASSERT_TRUE(ui.clipboardState());
    EXPECT_EQ(ui.clipboardState()->item, ExplorerItem::board(alpha)) << "first in row order";

    focusFolder(QStringLiteral("T"));
    // The several-item copy counts as fresh for less than 300 seconds: at 299 both boards are
    // pasted, and one second later only the single item, Alpha, is left to paste.
    clock.advance(299);
    EXPECT_TRUE(press(KEY_V, Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(boardsIn(QStringLiteral("T")), QStringList({ "Alpha", "Beta" }));
    press(KEY_V, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boardsIn(QStringLiteral("T")).size(), 4) << "a copy pastes again";

    clock.advance(1);
    focusFolder(QStringLiteral("U"));
    press(KEY_V, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(boardsIn(QStringLiteral("U")), QStringList { "Alpha" });
    EXPECT_TRUE(hasMultiItemKeys()) << "a stale clipboard is ignored, not removed";
}

TEST_F(ExplorerClipboardTest, TheCursorOutsideTheSelectionCutsItsItemAlone)
{
    const Board alpha = create(QStringLiteral("Alpha"));
    const Board beta = create(QStringLiteral("Beta"));
    const Board gamma = create(QStringLiteral("Gamma"));
    // Leaves several-item keys behind first, so the check at the end shows that cutting a single
    // item removes them.
    explorer->storeMultipleItemsForPaste({ alpha }, {}, false);
    explorer->handleBoardSelection(alpha.id, 0, false, true);
    explorer->handleBoardSelection(beta.id, 0, false, true);
    ui.setNavigationFocus(ExplorerItem::board(gamma));
    EXPECT_TRUE(press(KEY_X, Qt::Key_X, Qt::ControlModifier));
    EXPECT_EQ(ui.clipboardState(), (ClipboardState { ExplorerItem::board(gamma), true }));
    EXPECT_EQ(ui.globalDragState(), std::set<QString> { uuidString(gamma.id) });
    EXPECT_FALSE(hasMultiItemKeys());
}

TEST_F(ExplorerClipboardTest, ACutFolderMovesOnlyOutsideItself)
{
    makeFolder(QStringLiteral("A"));
    makeFolder(QStringLiteral("A/B"));
    // AB begins with the same letter as A but does not lie inside it, so comparing bare path
    // prefixes without the separator would wrongly refuse it as a target.
    makeFolder(QStringLiteral("AB"));
    for (const char* target : { "A", "A/B" }) {
        // Each round cuts again, because the paste empties the clipboard even when the folder does
        // not move.
        focusFolder(QStringLiteral("A"));
        EXPECT_TRUE(press(KEY_X, Qt::Key_X, Qt::ControlModifier));
        focusFolder(QString::fromUtf8(target));
        EXPECT_TRUE(press(KEY_V, Qt::Key_V, Qt::ControlModifier));
        EXPECT_EQ(folderPaths(), QStringList({ "A", "A/B", "AB" })) << target;
        EXPECT_FALSE(ui.clipboardState()) << "a cut paste empties the clipboard";
        EXPECT_TRUE(ui.globalDragState().contains(QStringLiteral("A"))) << "still marked";
    }
    focusFolder(QStringLiteral("A"));
    press(KEY_X, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(explorer->canPasteOnFolderRow(QStringLiteral("A")));
    EXPECT_FALSE(explorer->canPasteOnFolderRow(QStringLiteral("A/B")));
    EXPECT_TRUE(explorer->canPasteOnFolderRow(QStringLiteral("AB")));
    focusFolder(QStringLiteral("AB"));
    press(KEY_V, Qt::Key_V, Qt::ControlModifier);
    // The subfolder travels with its parent, so A/B becomes AB/A/B, and the mark on A goes away
    // only with this real move.
    EXPECT_EQ(folderPaths(), QStringList({ "AB", "AB/A", "AB/A/B" }));
    EXPECT_FALSE(ui.globalDragState().contains(QStringLiteral("A")));
}

TEST_F(ExplorerClipboardTest, FolderPathsWithCommasAndBackslashesReadBackWhole)
{
    const QStringList paths { "a,b", "c\\,d\\", "plain", "x/y,z" };
    EXPECT_EQ(ExplorerMultiItemClipboard::splitPaths(ExplorerMultiItemClipboard::joinPaths(paths)),
        paths);

    makeFolder(QStringLiteral("a,b"));
    makeFolder(QStringLiteral("c"));
    makeFolder(QStringLiteral("T"));
    explorer->handleFolderSelection(QStringLiteral("a,b"), 0, false, true);
    explorer->handleFolderSelection(QStringLiteral("c"), 0, false, true);
    focusFolder(QStringLiteral("c"));
    press(KEY_X, Qt::Key_X, Qt::ControlModifier);
    focusFolder(QStringLiteral("T"));
    press(KEY_V, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(folderPaths(), QStringList({ "T", "T/a,b", "T/c" }));
    EXPECT_FALSE(hasMultiItemKeys());
}

TEST_F(ExplorerClipboardTest, AFolderRowsSeveralItemPasteSkipsFoldersThatAreGone)
{
    const Board alpha = create(QStringLiteral("Alpha"));
    makeFolder(QStringLiteral("Gone"));
    makeFolder(QStringLiteral("T"));
    explorer->handleBoardSelection(alpha.id, 0, false, true);
    explorer->handleFolderSelection(QStringLiteral("Gone"), 0, false, true);
    ui.setNavigationFocus(ExplorerItem::board(alpha));
    press(KEY_C, Qt::Key_C, Qt::ControlModifier);
    // The folder disappears between copy and paste, so the clipboard still names a path that no
    // longer exists; the paste must pass over it and still deliver the board.
    boards->deleteFolderWithBoards(QStringLiteral("Gone"));
    endEvent();
    explorer->pasteOnFolderRow(QStringLiteral("T"));
    EXPECT_EQ(boardsIn(QStringLiteral("T")), QStringList { "Alpha" });
    EXPECT_EQ(folderPaths(), QStringList({ "T" }));
}

TEST_F(ExplorerClipboardTest, ABoardRowPastesOnlyTheBoardsOfASeveralItemCut)
{
    const Board alpha = create(QStringLiteral("Alpha"));
    const Board target = create(QStringLiteral("T/Target"));
    makeFolder(QStringLiteral("F"));
    explorer->handleBoardSelection(alpha.id, 0, false, true);
    explorer->handleFolderSelection(QStringLiteral("F"), 0, false, true);
    ui.setNavigationFocus(ExplorerItem::board(alpha));
    press(KEY_X, Qt::Key_X, Qt::ControlModifier);

    // Pasting on a board's row goes into the folder that holds this board, here T. Only boards are
    // taken, so F stays where it is, yet the cut is used up and both parts of the clipboard are
    // cleared.
    explorer->pasteOnBoardRow(target);
    EXPECT_TRUE(boardNamed(QStringLiteral("T/Alpha")));
    EXPECT_TRUE(folderPaths().contains(QStringLiteral("F")));
    EXPECT_EQ(ui.globalDragState(), std::set<QString> { "F" }) << "the folder stays marked";
    EXPECT_FALSE(ui.clipboardState());
    EXPECT_FALSE(defaults.contains(QString(DefaultsKey::multipleItemsCopyTime)));
}

} // namespace
