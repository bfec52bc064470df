/*
 * Checks the list of recently opened boards: its order and limit, how it is stored, and what a
 * selection does to it. The fixture opens a manager on twelve boards, and tests then add or select
 * boards by index and look at the manager, its signals and the stored value. The list lives in the
 * defaults, apart from the board and folder lists in the storage. The last test puts unreadable
 * values there before the manager is built.
 */
#include "BoardManagerTestSupport.h"

#include "appstate/BoardPaths.h"

namespace {

// A store of twelve root boards, "B0" opened at start-up.
class RecentBoardsTest : public BoardManagerTest {
protected:
    RecentBoardsTest()
    {
        // Twelve boards are more than the ten the recent list keeps, so a test can push one out.
        std::vector<Board> boards;
        for (int i = 0; i < 12; ++i)
            boards.push_back(boardAt("", QStringLiteral("B%1").arg(i)));
        storeBoards(boards);
        make();
        // Filled after make(), in list order, so ids[i] belongs to board "Bi".
        for (const Board& board : manager->boards())
            ids.push_back(board.id);
    }

    // A missing key gives an empty array, which lets a test tell "not written" from "written".
    QByteArray storedRecents() const
    {
        return defaults.value(DefaultsKey::recentBoards).value_or(QVariant()).toByteArray();
    }

    std::vector<QUuid> ids;
};

TEST_F(RecentBoardsTest, AnAdditionMovesTheIdToTheFrontOnceAndKeepsTen)
{
    for (int i = 1; i <= 10; ++i)
        manager->addToRecentBoards(ids[std::size_t(i)]);
    // B10 … B1 now; B0, the oldest, was dropped by the eleventh id.
    EXPECT_EQ(manager->recentBoards().size(), 10u);
    EXPECT_EQ(manager->recentBoards().front(), ids[10]);
    EXPECT_FALSE(manager->recentBoardsSet().contains(ids[0]));

    manager->addToRecentBoards(ids[5]); // from the middle
    // B5 leaves its old place and the rest keep their order. The size stays ten, so B1, the
    // oldest, is not pushed out.
    std::vector<QUuid> expected { ids[5], ids[10], ids[9], ids[8], ids[7], ids[6], ids[4], ids[3],
        ids[2], ids[1] };
    EXPECT_EQ(manager->recentBoards(), expected);
    // The set is a second view of the same ids and must follow the list through additions and
    // drops.
    EXPECT_EQ(manager->recentBoardsSet(), QSet<QUuid>(expected.begin(), expected.end()));
}

TEST_F(RecentBoardsTest, TheListIsStoredAsJsonDataOfUpperCaseIds)
{
    manager->addToRecentBoards(ids[1]);
    // Newest first: B1 was just added, and B0 was opened by make(). The comparison is exact, so
    // the JSON must have no spaces.
    EXPECT_EQ(storedRecents(),
        "[\"" + boardIdText(ids[1]).toUtf8() + "\",\"" + boardIdText(ids[0]).toUtf8() + "\"]");
    // And read back as stored by the next run.
    restart();
    EXPECT_EQ(manager->recentBoards(), (std::vector<QUuid> { ids[1], ids[0] }));
}

TEST_F(RecentBoardsTest, SelectingTheSelectedBoardAgainStillCountsAsAChange)
{
    manager->setSelectedBoardId(ids[3]);
    const qint64 counter = manager->folderUpdateCounter();
    const std::vector<QUuid> recents = manager->recentBoards();
    int selectionSignals = 0;
    int recentSignals = 0;
    int counterSignals = 0;
    QObject::connect(manager.get(), &BoardManager::selectedBoardIdChanged,
        [&](const std::optional<QUuid>&) { ++selectionSignals; });
    QObject::connect(manager.get(), &BoardManager::recentBoardsChanged, [&] { ++recentSignals; });
    QObject::connect(manager.get(), &BoardManager::folderUpdateCounterChanged,
        [&](qint64) { ++counterSignals; });
    // The stored value is removed first, because the list itself will not change: only a fresh
    // write can make it non-empty again.
    defaults.remove(DefaultsKey::recentBoards);

    manager->setSelectedBoardId(ids[3]);

    EXPECT_EQ(manager->recentBoards(), recents);
    EXPECT_EQ(manager->folderUpdateCounter(), counter + 1);
    EXPECT_FALSE(storedRecents().isEmpty()); // written again
    EXPECT_EQ(selectionSignals, 1);
    EXPECT_EQ(recentSignals, 1);
    EXPECT_EQ(counterSignals, 1);
}

TEST_F(RecentBoardsTest, ClearingTheSelectionTouchesNothingElse)
{
    const qint64 counter = manager->folderUpdateCounter();
    const std::vector<QUuid> recents = manager->recentBoards();
    // No id is added and none removed: the last board stays recent although nothing is selected.
    manager->setSelectedBoardId(std::nullopt);
    EXPECT_FALSE(manager->selectedBoardId());
    EXPECT_EQ(manager->recentBoards(), recents);
    EXPECT_EQ(manager->folderUpdateCounter(), counter);
}

TEST_F(RecentBoardsTest, SelectingABoardWritesNeitherList)
{
    // Counts are taken after set-up, so only writes caused by the selection can make a difference.
    const int boardWrites = storage->boardWrites;
    const int folderWrites = storage->folderWrites;
    manager->setSelectedBoardId(ids[2]);
    EXPECT_EQ(storage->boardWrites, boardWrites);
    EXPECT_EQ(storage->folderWrites, folderWrites);
}

TEST_F(BoardManagerTest, AStoredRecentListThatDoesNotDecodeIsIgnored)
{
    const Board only = boardAt("x", "Only");
    storeBoards({ only });
    // Three kinds of bad value: valid JSON whose entry is no id, text in place of bytes, and JSON
    // that is cut short. Each pass overwrites what the previous manager stored.
    for (const QVariant& stored : { QVariant(QByteArray("[\"not an id\"]")),
             QVariant(QStringLiteral("[]")), QVariant(QByteArray("{")) }) {
        defaults.setValue(DefaultsKey::recentBoards, stored);
        make();
        // The default board is still chosen, and becomes the one recent board.
        EXPECT_EQ(manager->recentBoards(), std::vector<QUuid> { only.id });
    }
}

} // namespace
