#include "BoardManagerTestSupport.h"

#include "support/PollUntil.h"

namespace {

QString marked(const QString& text, const std::vector<bool>& matches)
{
    QString marks;
    for (qsizetype i = 0; i < text.size(); ++i)
        marks.append(std::size_t(i) < matches.size() && matches[std::size_t(i)] ? text[i] : '.');
    return marks;
}

TEST(BoardSearchScore, TheScorerGivesThePointsOfEachMatchedCharacter)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool isName;
        int score;
        const char* marks;
    };
    const std::vector<Case> cases {
        { "ab", "ab", true, 25200, "ab" },
        { "ab", "ab", false, 13000, "ab" },
        { "mb", "Main Board", true, 6310, "M....B...." },
        { "mb", "Main Board", false, 1910, "M....B...." },
        { "road", "Roadmap", true, 13400, "Road..." },
        { "ap", "Roadmap", true, 2620, "..a...p" },
    };
    for (const Case& c : cases) {
        std::vector<bool> matches(std::strlen(c.text));
        const BoardManager::FuzzyMatch match
            = BoardManager::fuzzyMatchScore(c.pattern, c.text, 0, c.isName, matches);
        EXPECT_TRUE(match.matched) << c.pattern << " in " << c.text;
        EXPECT_EQ(match.score, c.score) << c.pattern << " in " << c.text;
        EXPECT_EQ(marked(c.text, matches), c.marks) << c.pattern << " in " << c.text;
    }
    // No match, or an empty pattern, leaves the flags alone; a short mask takes what fits.
    std::vector<bool> flags { true, false };
    EXPECT_FALSE(BoardManager::fuzzyMatchScore("x", "Main Board", 0, true, flags).matched);
    EXPECT_TRUE(BoardManager::fuzzyMatchScore("", "Main Board", 0, true, flags).matched);
    EXPECT_EQ(flags, (std::vector<bool> { true, false }));
    std::vector<bool> shortMask(3);
    EXPECT_TRUE(BoardManager::fuzzyMatchScore("ab", "xab", 1, false, shortMask).matched);
    EXPECT_EQ(shortMask, (std::vector<bool> { false, false, true }));
}

// "Roadmap" in Work/Plans, full path "Work/Plans/Roadmap", the name from position 11.
//  - "road": the name attempt matches "Road" (13400, as above) and marks 11–14.
//  - "work road": "workroad" is not in the name, but in order in the full path (w o r k in "Work",
//    r o a d in "Roadmap"), so the full-path attempt scores it: w at 0: 100 + 500, run 1
//    (+200), +300 = 1100; o, r, k follow: runs 2, 3, 4 (+400, +600, +800) = 2900; r at 11: +10,
//    after "/" +300 = 3210; o, a, d follow: runs 1, 2, 3 (+200, +400, +600) = 4410; +500 = 4910.
//    Work and Road are marked.
//  - "road work": "roadwork" matches neither in order; the word attempt scores "road" in the name
//    (13400) and "work" in the full path (w 1100, o 400, r 600, k 800, +500 = 3400): 16800. The
//    full-path call for "work" rewrites every flag, so only Work stays marked.
TEST(BoardSearchScore, ABoardIsMatchedByNameThenPathThenWord)
{
    Board board;
    board.name = QStringLiteral("Roadmap");
    board.path = QStringLiteral("Work/Plans");
    const QString full = board.fullPath();
    struct Case {
        const char* query;
        int score;
        const char* marks;
    };
    const std::vector<Case> cases {
        { "road", 13400, "...........Road..." },
        { "work road", 4910, "Work.......Road..." },
        { "road work", 16800, "Work.............." },
    };
    for (const Case& c : cases) {
        const std::optional<BoardSearchResult> result = BoardManager::searchBoard(c.query, board);
        ASSERT_TRUE(result) << c.query;
        EXPECT_EQ(result->score, c.score) << c.query;
        EXPECT_EQ(marked(full, result->matches), c.marks) << c.query;
    }
    Board root;
    root.name = QStringLiteral("Roadmap");
    EXPECT_EQ(BoardManager::searchBoard("roadmap", root)->score, 95200);
    EXPECT_FALSE(BoardManager::searchBoard("zzz", board));
    EXPECT_FALSE(BoardManager::searchBoard(QString(40, 'a'), board));
}

TEST_F(BoardManagerTest, SearchRanksAddsTheRecencyBonusAndARenameInvalidatesTheCache)
{
    Board roadmap = boardAt("", "Roadmap");
    Board road = boardAt("Work", "Road trip");
    Board other = boardAt("", "Garden");
    storeBoards({ roadmap, road, other });
    storeRecents({ other.id });
    make();
    std::vector<BoardSearchResult> found = manager->searchBoardsNow("roadmap");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].score, 95200);
    manager->setSelectedBoardId(roadmap.id);
    EXPECT_EQ(manager->searchBoardsNow("roadmap")[0].score, 95700);

    found = manager->searchBoardsNow("road");
    ASSERT_EQ(found.size(), 2u);
    ASSERT_TRUE(manager->renameBoard(road.id, "Street"));
    EXPECT_EQ(manager->searchBoardsNow("road").size(), 1u);

    // An empty query lists every board by recency.
    found = manager->searchBoardsNow("");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].board.id, roadmap.id);
    EXPECT_EQ(found[0].score, 1000);
    EXPECT_EQ(found[1].board.id, other.id);
    EXPECT_TRUE(found[0].matches.empty());
}

// Grapheme clusters of several code points get codes shared by the whole board list; a query's
// cluster must agree with the boards' and never take the code of another cluster.
TEST_F(BoardManagerTest, ClustersMatchOnlyTheSameClusterInAnyBoard)
{
    storeBoards({ boardAt("", QStringLiteral("Nai\u0308ve")),
        boardAt("", QStringLiteral("Cafe\u0301")), boardAt("", "Cafe") });
    make();
    struct Case {
        QString query;
        QStringList names;
    };
    const std::vector<Case> cases {
        { QStringLiteral("e\u0301"), { QStringLiteral("Cafe\u0301") } },
        { QStringLiteral("i\u0308"), { QStringLiteral("Nai\u0308ve") } },
        { QStringLiteral("a\u0301"), {} },
        { "cafe", { "Cafe" } },
        { QStringLiteral("CAFE\u0301"), { QStringLiteral("Cafe\u0301") } },
    };
    for (const Case& c : cases) {
        QStringList names;
        for (const BoardSearchResult& result : manager->searchBoardsNow(c.query))
            names.append(result.board.name);
        EXPECT_EQ(names, c.names) << c.query.toStdString();
    }
}

// Names and paths are read once per change of the board list, so each change that reaches the
// boards (a folder renamed or recased, a board moved, an undo) must show in the next answer.
TEST_F(BoardManagerTest, SearchAnswersFollowEveryChangeOfTheBoards)
{
    const Board roadmap = boardAt("Work", "Roadmap");
    storeBoards({ roadmap, boardAt("Home", "Garden") });
    make();
    // Each found board's full path and the length of its flags, sorted.
    const auto found = [&](const QString& query) {
        QStringList paths;
        for (const BoardSearchResult& result : manager->searchBoardsNow(query))
            paths.append(result.board.fullPath() + " " + QString::number(result.matches.size()));
        paths.sort();
        return paths;
    };
    EXPECT_EQ(found("wrk"), QStringList { "Work/Roadmap 12" });
    struct Step {
        const char* what;
        std::function<bool()> change;
        const char* query;
        QStringList paths;
    };
    const std::vector<Step> steps {
        { "renamed folder", [&] { return bool(manager->renameFolderPath("Work", "Office")); },
            "off", { "Office/Roadmap 14" } },
        { "old folder name", [] { return true; }, "wrk", {} },
        { "recased folder", [&] { return bool(manager->renameFolderPath("office", "OFFICE")); },
            "roadmap", { "OFFICE/Roadmap 14" } },
        { "moved board", [&] { return bool(manager->moveBoard(roadmap.id, "Home")); }, "home",
            { "Home/Garden 11", "Home/Roadmap 12" } },
        { "undone move",
            [&] {
                undoManager.undo();
                return true;
            },
            "home", { "Home/Garden 11" } },
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(step.change()) << step.what;
        undoManager.closeEventGroup();
        EXPECT_EQ(found(step.query), step.paths) << step.what;
    }
}

TEST_F(BoardManagerTest, AStaleSearchIsDroppedAndTheNewestAnswered)
{
    storeBoards({ boardAt("", "Roadmap"), boardAt("", "Garden") });
    make();
    std::vector<QString> answered;
    manager->searchBoards("ro",
        [&](const auto& results) { answered.push_back("ro " + QString::number(results.size())); });
    manager->searchBoards("ga",
        [&](const auto& results) { answered.push_back("ga " + QString::number(results.size())); });
    ASSERT_TRUE(pollUntil([&] { return !answered.empty(); }));
    EXPECT_EQ(answered, std::vector<QString> { "ga 1" });
}

// Many boards are scored in slices on the thread pool: however the search is asked, the answer is
// that of scoring each board alone (a recent one 500 higher), best first and, within a score, in
// the order of the boards.
TEST_F(BoardManagerTest, ManyBoardsComeBestFirstAndInBoardOrderWithinAScore)
{
    std::vector<Board> boards;
    for (int i = 0; i < 1500; ++i)
        boards.push_back(boardAt(QStringLiteral("Team %1/Week %2").arg(i % 7).arg(i % 11),
            QStringLiteral("Plan %1").arg(i % 13)));
    storeBoards(boards);
    storeRecents({ boards[900].id, boards[3].id });
    make();
    // Each answer in words: board, score, recent and the matched characters.
    const auto described = [](const std::vector<BoardSearchResult>& results) {
        QStringList lines;
        for (const BoardSearchResult& result : results)
            lines.append(QStringLiteral("%1 %2 %3 %4")
                             .arg(result.board.id.toString())
                             .arg(result.score)
                             .arg(int(result.isRecent))
                             .arg(marked(result.board.fullPath(), result.matches)));
        return lines;
    };
    for (const QString query : { "plan", "team week", "p1", "w 1", "zz" }) {
        SCOPED_TRACE(query.toStdString());
        std::vector<BoardSearchResult> expected;
        for (const Board& board : manager->boards()) {
            std::optional<BoardSearchResult> found = BoardManager::searchBoard(query, board);
            if (!found)
                continue;
            found->isRecent = manager->recentBoardsSet().contains(board.id);
            found->score += found->isRecent ? 500 : 0;
            expected.push_back(std::move(*found));
        }
        std::stable_sort(expected.begin(), expected.end(),
            [](const auto& a, const auto& b) { return a.score > b.score; });

        std::optional<std::vector<BoardSearchResult>> answered;
        manager->searchBoards(query, [&](const auto& results) { answered = results; });
        ASSERT_TRUE(pollUntil([&] { return answered.has_value(); }));
        EXPECT_EQ(described(*answered), described(expected));
        manager->invalidateCaches();
        EXPECT_EQ(described(manager->searchBoardsNow(query)), described(expected));
        EXPECT_EQ(described(manager->searchBoardsNow(query)), described(expected)) << "cached";
    }
}

} // namespace
