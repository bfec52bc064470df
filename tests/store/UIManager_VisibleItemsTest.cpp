/*
 * Builds the flat list of explorer rows from stored boards and folders and checks its order, when
 * it is rebuilt, and how the cursor and the expanded folders follow each other. The board manager
 * supplies the contents, while the UIManager holds which folders are open and hands out the rows
 * through getVisibleItems(). The tests fill the stores before make(), so that the manager starts
 * with that content. Rows are turned into strings by rowsOf(), which lets an expected order be
 * read as a plain list.
 */
#include "store/UIManager.h"

#include "BoardManagerTestSupport.h"

#include <QSignalSpy>

namespace {

// A board shows as its name and a folder as its full path, with a mark when the row itself says it
// is expanded.
QStringList rowsOf(const QList<ExplorerItem>& items)
{
    QStringList rows;
    for (const ExplorerItem& item : items) {
        rows.append(item.isBoard() ? item.asBoard().name
                                   : item.asFolder().path
                    + (item.asFolder().isExpanded ? QStringLiteral(" (open)") : QString()));
    }
    return rows;
}

// Boards B1 and B2 at the root and a folder F holding B3, and a folder F/G holding B4.
class VisibleItemsTest : public BoardManagerTest {
protected:
    VisibleItemsTest()
    {
        storeBoards({ boardAt({}, QStringLiteral("B1")), boardAt({}, QStringLiteral("B2")),
            boardAt(QStringLiteral("F"), QStringLiteral("B3")),
            boardAt(QStringLiteral("F/G"), QStringLiteral("B4")) });
        storeFolders({ folderAt({}, QStringLiteral("F")),
            folderAt(QStringLiteral("F"), QStringLiteral("G")) });
        make();
    }

    UIManager ui { clock };
};

using VisibleItemsEmptyTest = BoardManagerTest;

TEST_F(VisibleItemsEmptyTest, NoFoldersAndNoBoardsGiveNoRows)
{
    storeBoards({});
    storeFolders({});
    make();
    // Makes sure that the manager added no board of its own, which would give a row.
    ASSERT_TRUE(manager->boards().empty());
    UIManager ui(clock);
    EXPECT_TRUE(ui.getVisibleItems(*manager).isEmpty());
}

TEST_F(VisibleItemsEmptyTest, BoardsB1B2AndFolderFHoldingB3)
{
    storeBoards({ boardAt({}, QStringLiteral("B1")), boardAt({}, QStringLiteral("B2")),
        boardAt(QStringLiteral("F"), QStringLiteral("B3")) });
    storeFolders({ folderAt({}, QStringLiteral("F")) });
    make();
    UIManager ui(clock);
    EXPECT_EQ(rowsOf(ui.getVisibleItems(*manager)), QStringList({ "F", "B1", "B2" }));
    ui.setExpandedFolders({ QStringLiteral("F") });
    EXPECT_EQ(rowsOf(ui.getVisibleItems(*manager)), QStringList({ "F (open)", "B3", "B1", "B2" }));
}

TEST_F(VisibleItemsTest, FoldersComeFirstAndOnlyExpandedOnesShowTheirContents)
{
    EXPECT_EQ(rowsOf(ui.getVisibleItems(*manager)), QStringList({ "F", "B1", "B2" }));
    ui.setExpandedFolders({ QStringLiteral("F") });
    EXPECT_EQ(
        rowsOf(ui.getVisibleItems(*manager)), QStringList({ "F (open)", "F/G", "B3", "B1", "B2" }));
    ui.setExpandedFolders({ QStringLiteral("F/G") });
    EXPECT_EQ(rowsOf(ui.getVisibleItems(*manager)), QStringList({ "F", "B1", "B2" }))
        << "a folder below a collapsed one stays hidden";
    // The contents follow their folder's row, subfolders before boards: F, then F/G with its B4,
    // then F's own B3, and the root boards last.
    ui.setExpandedFolders({ QStringLiteral("F"), QStringLiteral("F/G") });
    EXPECT_EQ(rowsOf(ui.getVisibleItems(*manager)),
        QStringList({ "F (open)", "F/G (open)", "B4", "B3", "B1", "B2" }));
}

TEST_F(VisibleItemsTest, TheListIsBuiltAgainOnlyWhenSomethingItDependsOnChanged)
{
    // QList copies share their data, so equal constData() pointers mean that the cached list came
    // back. Holding `first` keeps its memory in use, so a rebuilt list cannot land on the same
    // address and pass for the old one.
    const QList<ExplorerItem> first = ui.getVisibleItems(*manager);
    EXPECT_EQ(ui.getVisibleItems(*manager).constData(), first.constData()) << "the same list";

    manager->invalidateCaches(); // the board store's counter moves
    const QList<ExplorerItem> afterCounter = ui.getVisibleItems(*manager);
    EXPECT_NE(afterCounter.constData(), first.constData());

    // Starting a rename leaves the rows equal in content, but the cached list still has to be
    // dropped.
    ui.setRenamingState(RenamingState { RenamableItem::folder(QStringLiteral("F")) });
    const QList<ExplorerItem> afterRename = ui.getVisibleItems(*manager);
    EXPECT_NE(afterRename.constData(), afterCounter.constData());

    ui.setExpandedFolders({ QStringLiteral("F") });
    EXPECT_NE(ui.getVisibleItems(*manager).constData(), afterRename.constData());
}

TEST_F(VisibleItemsTest, ExpandingTheParentsOfAPath)
{
    QSignalSpy invalidations(&ui, &UIManager::visibleItemsChanged);
    // The last component is not opened: a/b/c opens a and a/b.
    ui.expandAllParentFolders(QStringLiteral("a/b/c"));
    EXPECT_EQ(ui.expandedFolders(), std::set<QString>({ "a", "a/b" }));
    invalidations.clear();
    ui.expandAllParentFolders(QStringLiteral("a/b/c"));
    EXPECT_EQ(invalidations.count(), 0) << "nothing changed, nothing invalidated";

    ui.setExpandedFolders({});
    // Empty components are skipped, which leaves a and b, and the parent of b is a.
    ui.expandAllParentFolders(QStringLiteral("/a//b/"));
    EXPECT_EQ(ui.expandedFolders(), std::set<QString>({ "a" }));
    ui.setExpandedFolders({});
    // None of these has a parent: the first two have no component and the last has just one.
    for (const char* path : { "", "///", "a" })
        ui.expandAllParentFolders(QString::fromLatin1(path));
    EXPECT_TRUE(ui.expandedFolders().empty());
}

TEST_F(VisibleItemsTest, TheCursorOpensTheFoldersAboveIt)
{
    Board inner = boardAt(QStringLiteral("a/b"), QStringLiteral("Plan"));
    ui.setNavigationFocus(ExplorerItem::board(inner));
    EXPECT_EQ(ui.expandedFolders(), std::set<QString>({ "a" }));
    // The cursor adds to the folders already open, so "a" stays in the set beside x and x/y.
    ui.setNavigationFocus(
        ExplorerItem::folder(QStringLiteral("x/y/z"), QStringLiteral("z"), false));
    EXPECT_EQ(ui.expandedFolders(), std::set<QString>({ "a", "x", "x/y" }));
}

TEST_F(VisibleItemsTest, CollapsingAllFoldersKeepsOnlyACursorNearTheRoot)
{
    struct Case {
        const char* name;
        ExplorerItem cursor;
        bool kept;
    };
    // What counts is the path: one component, a, keeps the cursor and two, a/b, drop it, for
    // folders and boards alike.
    const Case cases[] = {
        { "folder a/b", ExplorerItem::folder(QStringLiteral("a/b"), QStringLiteral("b"), true),
            false },
        { "board in a", ExplorerItem::board(boardAt(QStringLiteral("a"), QStringLiteral("X"))),
            true },
        { "folder at the root",
            ExplorerItem::folder(QStringLiteral("a"), QStringLiteral("a"), true), true },
        { "board in a/b", ExplorerItem::board(boardAt(QStringLiteral("a/b"), QStringLiteral("Y"))),
            false },
    };
    for (const Case& c : cases) {
        // With a path of a/b this opens "a", which gives collapseAllFolders() something to close.
        ui.setNavigationFocus(c.cursor);
        ui.collapseAllFolders();
        EXPECT_TRUE(ui.expandedFolders().empty()) << c.name;
        EXPECT_EQ(ui.navigationFocus().has_value(), c.kept) << c.name;
        ui.setNavigationFocus(std::nullopt);
    }
}

TEST(ExplorerItemTest, EqualityAndScrollIds)
{
    Board board = boardAt(QStringLiteral("a/b"), QStringLiteral("Plan"));
    // Contains letters, so the upper case in the scroll id below can be seen to differ from it.
    board.id = QUuid(QStringLiteral("{6b1c2d3e-0000-4000-8000-00000000000a}"));
    Board renamed = board;
    renamed.name = QStringLiteral("Other");
    renamed.path = QString();
    // Boards are equal when their ids are, even with another name and path. Folders compare path
    // and name and leave the expanded state out.
    EXPECT_EQ(ExplorerItem::board(board), ExplorerItem::board(renamed));
    EXPECT_EQ(ExplorerItem::folder(QStringLiteral("a/b"), QStringLiteral("b"), true),
        ExplorerItem::folder(QStringLiteral("a/b"), QStringLiteral("b"), false));
    EXPECT_FALSE(ExplorerItem::folder(QStringLiteral("a/b"), QStringLiteral("b"), true)
        == ExplorerItem::folder(QStringLiteral("a/b"), QStringLiteral("c"), true));
    EXPECT_FALSE(ExplorerItem::board(board)
        == ExplorerItem::folder(QStringLiteral("a/b"), QStringLiteral("b"), true));

    EXPECT_EQ(ExplorerItem::board(board).scrollId(), "board-6B1C2D3E-0000-4000-8000-00000000000A");
    EXPECT_EQ(ExplorerItem::folder(QStringLiteral("a/b"), QStringLiteral("b"), true).scrollId(),
        "folder-a/b");
    EXPECT_EQ(
        RenamableItem::folder(QStringLiteral("a")), RenamableItem::folder(QStringLiteral("a")));
    // The same id under another kind is another item.
    EXPECT_FALSE(RenamableItem::board(board.id) == RenamableItem::annotation(board.id));
}

} // namespace
