/*
 * Checks how the board store starts: what it reads, repairs, recovers, selects and writes back
 * before the first user action. The first part runs on a temporary home through the persistence
 * object, and so covers the real files, their set-aside copies and the file times. The second part
 * uses the in-memory storage, where write counts and failures can be set and read directly. A
 * missing, an empty and an unreadable board list are three different cases throughout: the first
 * may mean a new user, the second is a valid list, and the third calls for recovery and a warning.
 */
#include "BoardManagerTestSupport.h"
#include "platform/UtcDateTime.h"

#include "appstate/BoardJson.h"
#include "appstate/BoardPaths.h"
#include "appstate/BoardState.h"
#include "appstate/JsonCodec.h"
#include "appstate/StatePersistence.h"
#include "platform/Paths.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <nlohmann/json.hpp>

namespace {

// ---- On disk, through the persistence object ----

class BoardManagerOnDiskTest : public TempHomeTest {
protected:
    std::unique_ptr<BoardManager> make()
    {
        return std::make_unique<BoardManager>(
            undoManager, std::make_shared<PersistedBoardLists>(persistence), defaults, clock);
    }
    QByteArray configFile(const QString& name)
    {
        // Without the flush a write still pending would be missed and the test would read an older
        // file. A file that cannot be opened gives an empty array.
        persistence.flush();
        QFile file(Paths::configDir() + QLatin1Char('/') + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::vector<Board> storedBoards()
    {
        Expected<std::vector<Board>> boards
            = decodeJson<std::vector<Board>>(configFile("boards.json"));
        EXPECT_TRUE(boards.hasValue());
        // A list that fails to decode is reported above and read as empty, so that value() is not
        // called on a failed result.
        return boards ? boards.value() : std::vector<Board> {};
    }
    // A board folder as an earlier run left it, changed last at the given time.
    QUuid boardFolderOnDisk(const QDateTime& lastChange)
    {
        const QUuid id = QUuid::createUuid();
        // mkpath() also creates the missing parents, among them the board folder that state.json
        // goes into.
        EXPECT_TRUE(QDir().mkpath(boardImagesFolderPath(id)));
        QFile state(boardFolderPath(id) + QStringLiteral("/state.json"));
        EXPECT_TRUE(state.open(QIODevice::WriteOnly));
        state.write(encodeJson(BoardState {}).value());
        state.close();
        // The time is set through a second opening, after the write has been closed, because
        // writing would change it again. ReadWrite is used since WriteOnly would cut the file to
        // nothing.
        EXPECT_TRUE(state.open(QIODevice::ReadWrite));
        EXPECT_TRUE(state.setFileTime(lastChange, QFileDevice::FileModificationTime));
        return id;
    }

    ManualClock clock;
    UndoManager undoManager;
    // The base class is constructed before the members, so this path is asked for after
    // TempHomeTest's constructor has run.
    Defaults defaults { Paths::defaultsFile() };
    // Takes the clock, which therefore has to be declared above it.
    StatePersistence persistence { clock };
};

TEST_F(BoardManagerOnDiskTest, AnEmptyHomeGetsTheMainBoardAsTheOnlyAndRecentBoard)
{
    const auto manager = make();

    const std::vector<Board> stored = storedBoards();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, "Main Board.blue");
    EXPECT_EQ(stored[0].path, "");
    EXPECT_EQ(manager->boards(), stored);
    EXPECT_EQ(manager->selectedBoardId(), stored[0].id);
    EXPECT_EQ(manager->recentBoards(), std::vector<QUuid> { stored[0].id });
    // Both sides are parsed, so spacing and key order in the file do not matter.
    EXPECT_EQ(nlohmann::json::parse(configFile("folders.json").toStdString()),
        nlohmann::json::parse(R"({"folders":[],"canonicalCases":{}})"));
    EXPECT_TRUE(QFile::exists(boardFolderPath(stored[0].id) + QStringLiteral("/state.json")));
    // The recent boards are data: the JSON array of upper-case ids.
    EXPECT_EQ(defaults.value(DefaultsKey::recentBoards)->toByteArray(),
        "[\"" + boardIdText(stored[0].id).toUtf8() + "\"]");
    // No list and no board folders is an ordinary first start, which gives no cause for a warning.
    EXPECT_TRUE(manager->startupWarnings().isEmpty());
}

TEST_F(BoardManagerOnDiskTest, ADamagedBoardListIsSetAsideAndTheBoardsAreRecoveredFromTheirFolders)
{
    const QDateTime start = utcFromSecsSinceEpoch(1700000000);
    const QUuid oldest = boardFolderOnDisk(start);
    // Made out of order on purpose: the recovered list must follow the times of change, not the
    // order of creation.
    const QUuid newest = boardFolderOnDisk(start.addDays(2));
    const QUuid middle = boardFolderOnDisk(start.addDays(1));
    const QByteArray damaged = "[{\"id\": \"not a board";
    ASSERT_TRUE(QDir().mkpath(Paths::configDir()));
    QFile list(Paths::configDir() + QStringLiteral("/boards.json"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(damaged);
    list.close();
    // Names the middle board, which neither the first nor the last place in the list would select
    // by chance.
    defaults.setValue(
        DefaultsKey::recentBoards, QByteArray("[\"" + boardIdText(middle).toUtf8() + "\"]"));

    auto manager = make();

    QStringList names;
    std::vector<QUuid> ids;
    for (const Board& board : manager->boards()) {
        names.append(board.name);
        ids.push_back(board.id);
        EXPECT_EQ(board.path, "");
    }
    EXPECT_EQ(ids, (std::vector<QUuid> { oldest, middle, newest }));
    // The numbers follow the sorted order, so the oldest folder becomes board 1.
    EXPECT_EQ(
        names, QStringList({ "Recovered Board 1", "Recovered Board 2", "Recovered Board 3" }));
    EXPECT_EQ(manager->selectedBoardId(), middle); // the recent board still opens
    ASSERT_EQ(manager->startupWarnings().size(), 1);
    EXPECT_TRUE(manager->startupWarnings()[0].contains("3 boards were recovered"));

    // The user hears of it once the event loop runs.
    QSignalSpy warnings(manager.get(), &BoardManager::userWarning);
    QCoreApplication::processEvents();
    EXPECT_EQ(warnings.count(), 1);

    // The damaged bytes are kept; the new list holds the recovered boards.
    const QStringList setAside
        = QDir(Paths::configDir()).entryList({ QStringLiteral("boards.json.unreadable-*") });
    // Exactly one copy is expected, so the damaged list was set aside once and not again by a
    // later write.
    ASSERT_EQ(setAside.size(), 1);
    QFile kept(Paths::configDir() + QLatin1Char('/') + setAside[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    EXPECT_EQ(storedBoards(), manager->boards());

    // The start-up clean-up removes no board folder.
    persistence.performStartupCleanup(manager->boardListForStartupCleanup());
    persistence.flush();
    for (const QUuid& id : { oldest, middle, newest })
        EXPECT_TRUE(QFile::exists(boardFolderPath(id) + QStringLiteral("/state.json")));

    // The next run reads the recovered list as it was written.
    manager.reset();
    // The first manager is gone by now, so whatever this one knows comes from the files and the
    // defaults.
    manager = make();
    EXPECT_EQ(manager->boards().size(), 3u);
    EXPECT_EQ(manager->boards()[2].name, "Recovered Board 3");
    EXPECT_TRUE(manager->startupWarnings().isEmpty());
}

// ---- In memory ----

TEST_F(BoardManagerTest, StartUpWritesEachListOnce)
{
    storeBoards({ boardAt("work", "Plan"), boardAt("", "Home") });
    storeFolders({ folderAt("", "Work") });
    make();
    // The casing of "work" is corrected to "Work" during the start, and that correction has to go
    // out with the one write instead of causing a second.
    EXPECT_EQ(storage->boardWrites, 1);
    EXPECT_EQ(storage->folderWrites, 1);
    EXPECT_EQ(storage->storedBoards->at(0).path, "Work");
}

TEST_F(BoardManagerTest, TheDefaultBoardIsTheNewestRecentOneThatExistsThenARootBoardThenTheFirst)
{
    const Board inFolder = boardAt("x", "In folder");
    const Board atRoot = boardAt("", "At root");
    const Board other = boardAt("y", "Other");
    const QUuid deleted = QUuid::createUuid();

    struct Case {
        const char* what;
        std::vector<Board> boards;
        std::vector<QUuid> recents;
        std::optional<QUuid> selected;
    };
    // Each case takes away the reason that decided the one before: first the recent board, then
    // the root board, then every board. In the first case the newest recent id names no board, so
    // the next one is chosen.
    const Case cases[] = {
        { "recent", { inFolder, atRoot, other }, { deleted, other.id }, other.id },
        { "root board", { inFolder, atRoot, other }, {}, atRoot.id },
        { "first board", { other, inFolder }, {}, other.id },
        { "no board", {}, {}, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeBoards(c.boards);
        // The defaults are shared by all cases and the manager writes its choice into them, so an
        // empty list must be stored too, or the previous case would decide this one.
        storeRecents(c.recents);
        make();
        EXPECT_EQ(manager->selectedBoardId(), c.selected);
        if (c.selected) {
            EXPECT_EQ(manager->recentBoards().front(), *c.selected);
        }
    }
    // The id of a deleted board keeps its place behind the chosen one.
    storeBoards(cases[0].boards);
    storeRecents(cases[0].recents);
    make();
    // The stored order was deleted, other; choosing the other board moves it to the front and
    // leaves the unknown id in the list.
    EXPECT_EQ(manager->recentBoards(), (std::vector<QUuid> { other.id, deleted }));
}

TEST_F(BoardManagerTest, AnEmptyStoredListCreatesNoBoard)
{
    storeBoards({});
    make();
    EXPECT_TRUE(manager->boards().empty());
    EXPECT_FALSE(manager->selectedBoardId());
    // An empty list was stored, which is not the same as no list: no "Main Board.blue" is made for
    // it.
    EXPECT_TRUE(storage->createdStates.empty());
}

TEST_F(BoardManagerTest, TheFirstBoardIsTriedTwiceAndSelectedOnceItsStateExists)
{
    clock.setNow(utcDateTime(QDate(2025, 1, 2), QTime(10, 30)));
    const struct {
        const char* what;
        int failures;
        bool created;
        int failuresLeft; // each try takes one
    } cases[] = {
        { "made at once", 0, true, 0 },
        { "made at the second try", 1, true, 0 },
        { "never made", 3, false, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new storage for each case, because the failures left and the states created would
        // otherwise carry over.
        storage = std::make_shared<MemoryBoardLists>();
        // An empty stored list keeps the constructor from making a board, so the failures are left
        // for createFirstBoard().
        storeBoards({});
        storage->stateCreationFailures = c.failures;
        make();

        const Expected<void> created = manager->createFirstBoard();

        EXPECT_EQ(bool(created), c.created);
        // Three failures less two tries leave one, which shows that there was no third try.
        EXPECT_EQ(storage->stateCreationFailures, c.failuresLeft);
        if (!c.created) {
            EXPECT_TRUE(created.error().message.contains("could not create a board"));
            // A board without a state must not be listed or selected.
            EXPECT_TRUE(manager->boards().empty());
            EXPECT_FALSE(manager->selectedBoardId());
            continue;
        }
        ASSERT_EQ(manager->boards().size(), 1u);
        const Board& board = manager->boards().front();
        EXPECT_EQ(manager->selectedBoardId(), board.id);
        EXPECT_EQ(storage->createdStates, std::vector<QUuid> { board.id });
        EXPECT_TRUE(board.path.isEmpty());
        // The manual clock has not moved, so the name can be worked out again here and compared.
        EXPECT_EQ(board.name, BoardManager::untitledBoardName(clock.now(), QLocale()));
    }
}

TEST(BoardManagerNames, AnUntitledBoardIsNamedForTheShortDateAndTimeWithoutSlashes)
{
    const QDateTime now = utcDateTime(QDate(2025, 1, 2), QTime(10, 30));
    const struct {
        QLocale locale;
        QString startsWith;
    } cases[] = {
        { QLocale(QLocale::English, QLocale::UnitedStates), "Untitled Board 1-2-25 10:30" },
        { QLocale(QLocale::German, QLocale::Germany), "Untitled Board 02.01.25 10:30" },
    };
    for (const auto& c : cases) {
        const QString name = BoardManager::untitledBoardName(now, c.locale);
        // The start is enough: what follows the minutes, such as an AM mark, depends on the locale
        // data.
        EXPECT_TRUE(name.startsWith(c.startsWith)) << name.toStdString();
        EXPECT_FALSE(name.contains(u'/')) << name.toStdString();
    }
}

TEST_F(BoardManagerTest, AMissingBoardListBesideBoardFoldersIsRecoveredNotStartedOver)
{
    const QUuid id = QUuid::createUuid();
    // A folder is known but no list was stored, so storedBoards stays unset and the start has to
    // tell this from a new user.
    storage->boardFolders = { { id, utcFromSecsSinceEpoch(1700000000) } };
    make();
    ASSERT_EQ(manager->boards().size(), 1u);
    EXPECT_EQ(manager->boards()[0].id, id);
    EXPECT_TRUE(storage->createdStates.empty()); // no "Main Board.blue"
    // The clean-up is told how the list was found, not what was recovered since, although the
    // manager now holds a board.
    EXPECT_TRUE(manager->boardListForStartupCleanup().isMissing());
    EXPECT_EQ(manager->startupWarnings().size(), 1);
}

TEST_F(BoardManagerTest, AnUnreadableBoardListWithoutBoardFoldersLeavesNoBoardAndSaysSo)
{
    storage->boardsUnreadable = true;
    make();
    // Unlike a missing list, an unreadable one does not lead to a new main board, even when no
    // board folder is found.
    EXPECT_TRUE(manager->boards().empty());
    EXPECT_FALSE(manager->selectedBoardId());
    EXPECT_TRUE(manager->boardListForStartupCleanup().isUnreadable());
    ASSERT_EQ(manager->startupWarnings().size(), 1);
    EXPECT_TRUE(manager->startupWarnings()[0].contains("No board folders"));
}

TEST_F(BoardManagerTest, AnUnreadableFolderListIsRebuiltFromTheBoardPaths)
{
    storeBoards({ boardAt("Work/Notes", "Plan") });
    storage->foldersUnreadable = true;
    make();
    // No folder records are invented; the tree below comes from the path "Work/Notes" of the board
    // alone.
    EXPECT_TRUE(manager->folders().empty());
    EXPECT_EQ(manager->getSubfolders(""), QStringList { "Work" });
    EXPECT_EQ(manager->getSubfolders("work"), QStringList { "Notes" });
    EXPECT_EQ(manager->startupWarnings().size(), 1);
    EXPECT_EQ(storage->folderWrites, 1); // a new list beside the one set aside
    // The damage to the folder list does not spread: the board list was read and still counts as
    // loaded.
    EXPECT_TRUE(manager->boardListForStartupCleanup().isLoaded());
}

TEST_F(BoardManagerTest, AStoredCasingOfAnotherPathIsIgnored)
{
    // Followed, it would move the boards of "work" into "Other".
    storeBoards({ boardAt("work", "Plan") });
    // A casing may differ from its key in letter case alone. "Plans" in lower case is "plans" and
    // is kept; "Other" is not "work" and is dropped.
    storeFolders({}, { { "work", "Other" }, { "plans", "Plans" } });
    make();
    EXPECT_EQ(manager->boards()[0].path, "work");
    EXPECT_EQ(manager->canonicalCases().value("work"), "work");
    EXPECT_EQ(manager->canonicalCases().value("plans"), "Plans");
}

TEST_F(BoardManagerTest, AStoredRecentListIsReadWholeAndCutToTenByTheFirstAddition)
{
    // Fourteen ids, of which only the thirteenth names a board that still exists.
    std::vector<QUuid> recents;
    for (int i = 0; i < 14; ++i)
        recents.push_back(QUuid::createUuid());
    Board survivor = boardAt("x", "Survivor");
    // Index 12 lies beyond the first ten. If the list were cut while it was read, this id would be
    // lost and "Other", the first board, would be opened.
    survivor.id = recents[12];
    storeBoards({ boardAt("y", "Other"), survivor });
    storeRecents(recents);
    make(); // chooses the survivor: the first addition
    std::vector<QUuid> expected { recents[12] };
    // The survivor and the ids 0 to 8 make ten; ids 9 to 11 and 13 fall off the end.
    expected.insert(expected.end(), recents.begin(), recents.begin() + 9);
    EXPECT_EQ(manager->recentBoards(), expected);
    EXPECT_EQ(manager->selectedBoardId(), survivor.id);
}

} // namespace
