/*
 * Checks how a board manager answers questions about its boards and folders: listings, sort
 * orders, free names and lookups by id or path. The shared fixture stores its lists before make()
 * builds the manager, and the tests then compare what the manager returns with lists written out
 * by hand. Answers may come from a cache, so several tests ask again after a selection, a rename
 * or a dropped cache. The last two tests store lists of their own to pin down ties and repeated
 * ids.
 */
#include "BoardManagerTestSupport.h"

namespace {

// Flattens a listing so that one comparison checks order and recency together: a recent board gets
// a trailing star, as in "Root 10*".
QStringList namesOf(const QList<SortedBoard>& boards)
{
    QStringList names;
    for (const SortedBoard& entry : boards)
        names.append(entry.board.name + (entry.isRecent ? "*" : ""));
    return names;
}

// A small workspace: folders Work (with Notes and Ideas), Home; boards at every level.
class BoardQueriesTest : public BoardManagerTest {
protected:
    BoardQueriesTest()
    {
        // Tests pick boards by their place in this list (0 is "Root 10", 2 "Plan 2", 3 "Note", 4
        // "Idea", 6 "Kitchen"), so add new boards at the end. "Plan 10" is stored under "work" on
        // purpose, to show that both casings are one folder.
        storeBoards({ boardAt("", "Root 10"), boardAt("work", "Plan 10"), boardAt("Work", "Plan 2"),
            boardAt("Work/Notes", "Note"), boardAt("Work/Ideas", "Idea"), boardAt("", "Root 2"),
            boardAt("Home", "Kitchen"), boardAt("Work/Ideas/Later", "Someday") });
        storeFolders({ folderAt("", "Work"), folderAt("", "Empty") });
        // With no stored recents, the board that make() opens is the only recent one at the start
        // of a test.
        storeRecents({});
        make(); // opens "Root 10", the first root board, which becomes recent
    }
};

TEST_F(BoardQueriesTest, SubfoldersAreNamesInNaturalOrder)
{
    // "Empty" comes from its folder record alone, "Home" from a board path alone, and "Work" from
    // both, yet it is listed once.
    EXPECT_EQ(manager->getSubfolders(""), QStringList({ "Empty", "Home", "Work" }));
    EXPECT_EQ(manager->getSubfolders("WORK"), QStringList({ "Ideas", "Notes" }));
    EXPECT_EQ(manager->getSubfolders("Empty"), QStringList {});
    EXPECT_EQ(manager->getSubfolders("Nowhere"), QStringList {});
}

TEST_F(BoardQueriesTest, BoardsOfAFolderIgnoreLetterCaseAndComeInNaturalOrder)
{
    // Natural order compares the numbers as numbers; plain text order would put "Plan 10" before
    // "Plan 2".
    EXPECT_EQ(namesOf(manager->getBoardsInFolder("work")), QStringList({ "Plan 2", "Plan 10" }));
    EXPECT_EQ(namesOf(manager->getBoardsInFolder("")), QStringList({ "Root 2", "Root 10" }));
    EXPECT_EQ(namesOf(manager->getBoardsInFolder("Nowhere")), QStringList {});
}

TEST_F(BoardQueriesTest, ARecursiveListingPutsEachFolderBeforeItsSubfolders)
{
    // The walk goes depth first: "Someday" in Work/Ideas/Later comes before "Note", because all of
    // Ideas is listed before Notes.
    EXPECT_EQ(namesOf(manager->getBoardsInFolder("Work", true)),
        QStringList({ "Plan 2", "Plan 10", "Idea", "Someday", "Note" }));
    // A recursive listing leaves the folder's own cached list alone.
    EXPECT_EQ(namesOf(manager->getBoardsInFolder("Work")), QStringList({ "Plan 2", "Plan 10" }));
}

TEST_F(BoardQueriesTest, TheVisualOrderShowsSubfoldersBeforeAFoldersOwnBoards)
{
    // The same rule holds at each depth: "Someday" in Later precedes "Idea" in its parent Ideas,
    // and the root's own boards come last.
    EXPECT_EQ(namesOf(manager->getBoardsInVisualOrder()),
        QStringList(
            { "Kitchen", "Someday", "Idea", "Note", "Plan 2", "Plan 10", "Root 2", "Root 10" }));
}

TEST_F(BoardQueriesTest, TheFolderOrderPutsRootBoardsFirst)
{
    // Selecting "Note" makes it recent, which adds its star but must not move it in this order.
    manager->setSelectedBoardId(manager->boards()[3].id); // "Note"
    EXPECT_EQ(namesOf(manager->sortBoards()),
        QStringList(
            { "Root 2", "Root 10*", "Kitchen", "Plan 2", "Plan 10", "Idea", "Someday", "Note*" }));
}

TEST_F(BoardQueriesTest, TheRecencyOrderPutsRecentBoardsFirstNewestFirst)
{
    const std::vector<Board> boards = manager->boards();
    manager->setSelectedBoardId(boards[6].id); // "Kitchen"
    manager->setSelectedBoardId(boards[4].id); // "Idea"
    manager->addToRecentBoards(QUuid::createUuid()); // a deleted board takes no place
    // Boards that are not recent follow in folder order, with the recent ones left out.
    EXPECT_EQ(namesOf(manager->getBoardsSortedByRecency()),
        QStringList(
            { "Idea*", "Kitchen*", "Root 10*", "Root 2", "Plan 2", "Plan 10", "Someday", "Note" }));

    // Cached until the recent boards or the lists change.
    manager->setSelectedBoardId(boards[0].id); // "Root 10"
    // "Root 10" was already recent, so selecting it moves it from third place to first and shifts
    // the other two down.
    EXPECT_EQ(namesOf(manager->getBoardsSortedByRecency()).mid(0, 3),
        QStringList({ "Root 10*", "Idea*", "Kitchen*" }));
}

TEST_F(BoardQueriesTest, NamesAreTakenWhateverTheirCaseUnlessTheBoardItselfIsExcluded)
{
    const Board plan = manager->boards()[2]; // "Plan 2" in "Work"
    struct Case {
        const char* name;
        const char* path;
        std::optional<QUuid> excluded;
        bool available;
    };
    // A name is taken only within its own folder: neither the root nor Work/Notes clashes with
    // Work. Excluding the board's own id is what lets a board change just the case of its name.
    const Case cases[] = {
        { "plan 2", "work", std::nullopt, false },
        { "PLAN 2", "Work", std::nullopt, false },
        { "plan 2", "work", plan.id, true },
        { "Plan 2.blue", "Work", std::nullopt, true }, // the colour suffix is part of the name
        { "Plan 2", "", std::nullopt, true },
        { "Plan 2", "Work/Notes", std::nullopt, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            manager->isNameAvailable(c.name, c.path, NameType::board, c.excluded), c.available)
            << c.name << " in " << c.path;
    }
}

TEST_F(BoardQueriesTest, LookupsFindBoardsByIdAndFolderRecordsByAnyCasing)
{
    const Board note = manager->boards()[3];
    EXPECT_EQ(manager->getBoard(note.id)->name, "Note");
    EXPECT_FALSE(manager->getBoard(QUuid::createUuid()));
    EXPECT_EQ(manager->folderRecord("EMPTY")->name, "Empty");
    EXPECT_FALSE(manager->folderRecord("Home")); // a folder of board paths has no record
}

TEST_F(BoardQueriesTest, DroppingTheCachesRaisesTheCounterOnceAndAnswersStayTheSame)
{
    // Kept from before the drop, so the last check compares a rebuilt order with the cached one.
    const QList<Board> before = manager->getBoardsInVisualOrder();
    const qint64 counter = manager->folderUpdateCounter();
    int counterSignals = 0;
    QObject::connect(manager.get(), &BoardManager::folderUpdateCounterChanged,
        [&](qint64) { ++counterSignals; });
    manager->invalidateCaches();
    EXPECT_EQ(manager->folderUpdateCounter(), counter + 1);
    EXPECT_EQ(counterSignals, 1);
    EXPECT_EQ(manager->getBoardsInVisualOrder(), before);
}

TEST_F(BoardQueriesTest, AChangeOfTheRecentBoardsAloneKeepsTheVisualOrder)
{
    // Holding this copy matters: QList shares its data, so the old buffer stays alive and a
    // rebuilt list could not land at the same address. Equal constData() pointers therefore mean
    // that nothing was rebuilt.
    const QList<Board> visual = manager->getBoardsInVisualOrder();
    const qint64 counter = manager->folderUpdateCounter();
    manager->setSelectedBoardId(manager->boards()[3].id);
    // The counter rises even though the visual order is kept, so a higher counter alone does not
    // mean that this list was rebuilt.
    EXPECT_GT(manager->folderUpdateCounter(), counter);
    // The same list, not built again; the orders by recency follow the change.
    EXPECT_EQ(manager->getBoardsInVisualOrder().constData(), visual.constData());
    EXPECT_EQ(manager->getBoardsSortedByRecency().front().board.name, "Note");
    EXPECT_EQ(namesOf(manager->sortBoards()).last(), "Note*");

    // The other half of the rule: a change to the boards themselves must drop the kept visual
    // order, or the old name would still show.
    ASSERT_TRUE(manager->renameBoard(manager->boards()[3].id, QStringLiteral("A note")));
    EXPECT_TRUE(namesOf(manager->getBoardsInVisualOrder()).contains("A note"));
}

// "1.2" and "1.2.0" rank as equal, so only a stable sort keeps them as stored. "1.1" is stored
// last and must come first, which shows that the list is sorted at all.
TEST_F(BoardManagerTest, BoardsWithEqualNamesKeepTheirStoredOrder)
{
    Board first = boardAt("x", "1.2 Plan");
    Board second = boardAt("x", "1.2.0 Plan");
    Board third = boardAt("x", "1.1 Plan");
    storeBoards({ first, second, third });
    make();
    EXPECT_EQ(namesOf(manager->getBoardsInFolder("x")),
        QStringList({ "1.1 Plan", "1.2 Plan", "1.2.0 Plan" }));
}

TEST_F(BoardManagerTest, TheFirstBoardWithARepeatedIdIsTheOneFound)
{
    Board first = boardAt("", "First");
    Board copy = boardAt("", "Copy");
    // Two boards now share one id; the lookup must settle on the one stored earlier.
    copy.id = first.id;
    storeBoards({ first, copy });
    make();
    EXPECT_EQ(manager->getBoard(first.id)->name, "First");
}

} // namespace
