/*
 * Checks which boards the palette's board page lists and what picking a row does. An empty query
 * lists the boards by recency, while a text is answered later by the store, so tests wait until
 * isSearching() is false before they read the rows. The search timeout runs on the fixture's clock
 * and passes only when a test advances it. The row index just after the last listed board stands
 * for the create row.
 */
#include "BoardSearchTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Roadmap in Work/Plans, Ideas and Alpha at the root beside Main Board.blue; Alpha, then
// Roadmap opened last.
class BoardListTest : public BoardSearchTest {
protected:
    BoardListTest()
    {
        roadmap = create(QStringLiteral("Work/Plans/Roadmap"));
        create(QStringLiteral("Ideas"));
        alpha = create(QStringLiteral("Alpha"));
        open(alpha);
        open(roadmap);
    }

    // The list expected after a timeout, built straight from the store: recent boards score 1000,
    // the others 0, and no row has match flags.
    std::vector<BoardSearchResult> recencyList()
    {
        std::vector<BoardSearchResult> listed;
        for (const SortedBoard& entry : boards->getBoardsSortedByRecency())
            listed.push_back({ entry.board, {}, entry.isRecent ? 1000 : 0, entry.isRecent });
        return listed;
    }

    Board roadmap;
    Board alpha;
};

TEST_F(BoardListTest, AnEmptyQueryListsRecentBoardsFirstWithoutFlags)
{
    // Before the first update too.
    for (const bool updated : { false, true }) {
        SCOPED_TRACE(updated);
        if (updated)
            page.updateFilteredBoards(QString());
        EXPECT_FALSE(page.isSearching());
        const std::vector<BoardSearchResult>& rows = page.filteredBoards();
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].board.id, roadmap.id);
        EXPECT_EQ(rows[1].board.id, alpha.id);
        // Ideas is created by the fixture but not opened, so it comes after the boards opened
        // last.
        EXPECT_EQ(rows.back().board.name, QStringLiteral("Ideas"));
        for (const BoardSearchResult& row : rows) {
            EXPECT_TRUE(row.matches.empty());
            EXPECT_EQ(row.score, row.isRecent ? 1000 : 0);
            EXPECT_EQ(row.isRecent, boards->recentBoardsSet().contains(row.board.id));
        }
    }
}

TEST_F(BoardListTest, AQueryListsTheStoresAnswerOnceAndKeepsItWhileNothingChanges)
{
    // Attached before the first search, so the counts below cover each announced list.
    QSignalSpy changed(&page, &BoardSearch::filteredBoardsChanged);
    search(QStringLiteral("road"));
    ASSERT_EQ(listed(), QStringList { QStringLiteral("Work/Plans/Roadmap") });
    const BoardSearchResult& row = page.filteredBoards().front();
    EXPECT_TRUE(row.isRecent);
    // One flag per character of the full path "Work/Plans/Roadmap": 4 + 1 + 5 + 1 + 7 = 18.
    EXPECT_EQ(row.matches.size(), 18u);
    EXPECT_EQ(changed.count(), 1);

    // The same query on the same boards neither searches nor announces anything.
    page.updateFilteredBoards(QStringLiteral("road"));
    // Asked right after the call without polling, so no search may have been started at all.
    EXPECT_FALSE(page.isSearching());
    EXPECT_EQ(changed.count(), 1);

    // Nothing found: only the create row remains.
    search(QStringLiteral("zzz"));
    EXPECT_TRUE(page.filteredBoards().empty());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(BoardListTest, ChangesOfTheBoardsOrOfTheOpenBoardListAgain)
{
    // The fixture does not start the observation, so the test does it before it changes any board.
    page.setupBoardManagerObservation();
    search(QStringLiteral("road"));

    // The new name still contains "road", so the board stays in the answer and only its path
    // changes.
    ASSERT_TRUE(boards->renameBoard(roadmap.id, QStringLiteral("Roadtrip")));
    EXPECT_TRUE(pollUntil(
        [this] { return listed() == QStringList { QStringLiteral("Work/Plans/Roadtrip") }; }));

    // The recency list follows a switch of board.
    search(QString());
    open(alpha);
    EXPECT_TRUE(pollUntil([this] { return page.filteredBoards().front().board.id == alpha.id; }));
}

TEST_F(BoardListTest, OnlyTheLastQueryIsListedWhenQueriesFollowQuickly)
{
    page.updateFilteredBoards(QStringLiteral("alp"));
    // Follows without waiting, so the search for "alp" is overtaken by this one.
    page.updateFilteredBoards(QStringLiteral("idea"));
    EXPECT_TRUE(pollUntil([this] { return !page.isSearching(); }));
    // Gives an answer to "alp" the chance to arrive late; it must not replace the list of the
    // second query.
    deliverPendingAnswers();
    EXPECT_EQ(listed(), QStringList { QStringLiteral("Ideas") });
}

TEST_F(BoardListTest, ASearchUnansweredAfterTwoSecondsListsTheBoardsByRecency)
{
    // Leaves Roadmap as the only row, so that the change to the full recency list can be seen.
    search(QStringLiteral("road"));
    testing::internal::CaptureStdout();
    page.updateFilteredBoards(QStringLiteral("idea")); // not answered before the loop runs
    // After 1.9 seconds the wait is not over; the next 0.1 brings it to the limit of two seconds.
    clock.advance(1.9);
    EXPECT_FALSE(page.searchTimeout().fireIfDue());
    clock.advance(0.1);
    EXPECT_TRUE(page.searchTimeout().fireIfDue());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Search timeout or error: TimeoutError()\n");
    EXPECT_FALSE(page.isSearching());

    const std::vector<BoardSearchResult> expected = recencyList();
    auto ids = [](const std::vector<BoardSearchResult>& rows) {
        std::vector<QUuid> result;
        for (const BoardSearchResult& row : rows)
            result.push_back(row.board.id);
        return result;
    };
    EXPECT_EQ(ids(page.filteredBoards()), ids(expected));
    // The late answer is dropped.
    deliverPendingAnswers();
    // Compared again after the late answer: still all boards by recency, not Ideas alone.
    EXPECT_EQ(ids(page.filteredBoards()), ids(expected));
    EXPECT_TRUE(page.filteredBoards().front().matches.empty());

    // An answer in time ends the wait.
    search(QStringLiteral("alp"));
    // Well past the limit, yet nothing is due, because the answer has already ended the wait.
    clock.advance(5);
    EXPECT_FALSE(page.searchTimeout().fireIfDue());
    EXPECT_EQ(listed(), QStringList { QStringLiteral("Alpha") });
}

TEST_F(BoardListTest, PickingARowOpensItsBoardAndHidesThePalette)
{
    // The fixture leaves Roadmap open, so another board is opened to make the switch visible. The
    // folders are emptied for the same reason.
    open(alpha);
    ui.setExpandedFolders({});
    search(QStringLiteral("road"));

    // Out of range (the create row is row 1 here): nothing.
    page.selectAndOpenBoard(1);
    page.selectAndOpenBoard(-1);
    // Uses 2 because row 1 would run the create row here; selectAndOpenBoard has no such row and
    // ignores 1 as well.
    page.executeSelectedBoard(2, QStringLiteral("road"));
    page.executeSelectedBoard(-1, QStringLiteral("road"));
    EXPECT_EQ(palette.hides, 0);
    EXPECT_EQ(openBoardId(), alpha.id);

    page.selectAndOpenBoard(0);
    endEvent();
    EXPECT_EQ(openBoardId(), roadmap.id);
    EXPECT_EQ(palette.shown, CommandPaletteContent::hidden);
    EXPECT_TRUE(ui.expandedFolders().count(QStringLiteral("Work/Plans")));

    // The board already open goes through the same steps.
    palette.shown = CommandPaletteContent::boardSelection;
    page.executeSelectedBoard(0, QStringLiteral("road"));
    endEvent();
    EXPECT_EQ(openBoardId(), roadmap.id);
    // One hide for each of the two picks, even though the second did not change the open board.
    EXPECT_EQ(palette.hides, 2);

    // Without "select_board" nothing opens and the palette stays.
    registry.unregisterCommand(QStringLiteral("select_board"));
    open(alpha);
    palette.shown = CommandPaletteContent::boardSelection;
    page.selectAndOpenBoard(0);
    EXPECT_EQ(openBoardId(), alpha.id);
    EXPECT_EQ(palette.shown, CommandPaletteContent::boardSelection);
}

} // namespace
