/*
 * Runs a StatePersistence object against real files in a private home and checks what is left on
 * disk, what a load reports and which warnings the user gets. Board and global state are saved
 * with a sequence number and return an outcome at once, while the board and folder lists go
 * through a write queue and are checked after a flush or by a load. Tests damage, block or remove
 * files by hand between those calls. The fixture's userWarnings() flushes the queue before it
 * reads, so warnings from queued writes are counted too.
 */
#include "StatePersistenceTestSupport.h"
#include "platform/UtcDateTime.h"

#include "appstate/AppState.h"
#include "appstate/BoardPaths.h"
#include "appstate/JsonCodec.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>

namespace {

// Every call makes a new id, so two pens built with the same x still differ. A test that compares
// whole states has to keep the value it saved.
SerializableAnnotation storedPen(double x)
{
    SerializableAnnotation pen;
    pen.id = QUuid::createUuid();
    pen.type = QStringLiteral("pen");
    pen.fillStyle = SerializableColorStyle::color({ 1, 0, 0, 1 });
    pen.borderStyle = SerializableColorStyle::color({ 0, 0, 1, 1 });
    pen.points = { { x, 1 }, { x + 10, 20 } };
    pen.thickness = 4;
    // Spans exactly the two points above: with x = 2 they are (2, 1) and (12, 20), which gives
    // width 10 and height 19.
    pen.bounds = QRectF(x, 1, 10, 19);
    pen.name = QStringLiteral("Pen 1");
    return pen;
}

// The zoom serves as a marker: it goes into zoomScale and into the pen's position, so a test can
// tell from the loaded zoomScale which snapshot is on disk.
BoardState stateWithZoom(double zoom)
{
    BoardState state;
    state.annotations = { storedPen(zoom) };
    state.backgroundColor = SerializableColorStyle::color({ 0, 0, 0, 0.5 });
    state.zoomScale = zoom;
    state.zoomOffset = QSizeF(3, 4);
    state.blackboardColor = QStringLiteral("#102030");
    return state;
}

// One board without a folder path and one in a nested folder. The creation time is a whole second,
// so comparing it after a round trip does not depend on fractions being stored.
std::vector<Board> someBoards()
{
    const QDateTime created = utcFromSecsSinceEpoch(1'700'000'000);
    return { Board { QUuid::createUuid(), QStringLiteral("Main Board.blue"), {}, created },
        Board {
            QUuid::createUuid(), QStringLiteral("Plan"), QStringLiteral("Work/2025"), created } };
}

TEST_F(StatePersistenceTest, SavingABoardWritesOnlyItsCompactStateFileWithTheStoredMembers)
{
    const QUuid board = QUuid::fromString(QStringLiteral("6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b"));
    ASSERT_TRUE(QDir().mkpath(boardFolderPath(board)));
    // Lets writes still queued land before the listing is taken; a file arriving later would look
    // like the work of the save under test.
    persistence->flush();
    const QStringList before = filesInConfigDir();

    // Held in a variable because the pen's id is random: the byte and value comparisons below need
    // this very state.
    const BoardState state = stateWithZoom(2);
    const Expected<SaveOutcome> saved
        = persistence->saveBoardState(state, board, persistence->nextSnapshotSequence());
    ASSERT_TRUE(saved) << saved.error().message.toStdString();
    EXPECT_EQ(saved.value(), SaveOutcome::written);

    QStringList expected = before;
    // The id was given in lower case, but the folder name is expected in upper case.
    expected << QStringLiteral("boards/6F1C2A3B-4D5E-4F60-8A9B-0C1D2E3F4A5B/state.json");
    expected.sort();
    // Comparing the whole listing, not just the new file, also catches a temporary file left
    // behind by the save.
    EXPECT_EQ(filesInConfigDir(), expected);

    const QByteArray bytes = readBytes(StatePersistence::boardStateFilePath(board));
    EXPECT_EQ(bytes, encodeJson(state).value()); // compact: the encoder's bytes exactly
    EXPECT_FALSE(bytes.contains('\n'));
    const nlohmann::json json = nlohmann::json::parse(bytes.toStdString());
    std::set<std::string> keys;
    for (auto it = json.begin(); it != json.end(); ++it)
        keys.insert(it.key());
    // isBackgroundEnabled is expected although stateWithZoom() does not set it: a member left at
    // its default is still written.
    EXPECT_EQ(keys,
        (std::set<std::string> { "annotations", "backgroundColor", "isBackgroundEnabled",
            "zoomScale", "zoomOffset", "blackboardColor" }));

    const LoadResult<BoardState> loaded = persistence->loadBoardState(board);
    ASSERT_TRUE(loaded.isLoaded());
    EXPECT_EQ(loaded.value(), state);
}

TEST_F(StatePersistenceTest, FirstStartWithoutGlobalStateGivesTheDefaults)
{
    const LoadResult<GlobalState> loaded = persistence->loadGlobalState();
    // A first start is reported as missing, not as unreadable, and the caller asks for the
    // defaults separately.
    EXPECT_TRUE(loaded.isMissing());

    const GlobalState defaults = StatePersistence::defaultGlobalState();
    EXPECT_EQ(defaults.currentTool, QStringLiteral("pen"));
    EXPECT_EQ(defaults.lineThickness, 9);
    EXPECT_EQ(defaults.fontFamilyOrDefault(), QStringLiteral("System Font"));
    EXPECT_TRUE(defaults.rightToolbarPinnedOrDefault());
    EXPECT_TRUE(defaults.leftToolbarPinnedOrDefault());
    EXPECT_TRUE(defaults.bottomToolbarPinnedOrDefault());
    EXPECT_TRUE(defaults.isUIVisible);
    EXPECT_TRUE(defaults.indicatorVisibleOrDefault());
    EXPECT_EQ(defaults.currentStyle, SerializableColorStyle::color({ 1.0, 204 / 255.0, 0.0, 1.0 }));
    // Goes before the file check on purpose: it flushes the queue, so a write of the defaults
    // queued by the load would already show in the next line.
    EXPECT_TRUE(userWarnings().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(StatePersistence::globalStateFilePath()));
}

// One stored file: where it lives, how it is read (the status and the set-aside path) and how a
// fresh value is written to it.
struct StoredFileCase {
    const char* name;
    // Asked anew at each use, so the path is worked out while the test's home is in place.
    std::function<QString()> path;
    std::function<std::pair<int, QString>(StatePersistence&)>
        load; // 0 loaded, 1 missing, 2 unreadable
    // Returns void because the cases use ASSERT_TRUE inside it. A failed assertion there leaves
    // only this function, and the calling test carries on to its next check.
    std::function<void(StatePersistence&)> save;
};

// Reduces results of different value types to one plain pair, so that all four files fit in one
// table. The path is empty unless the status is 2.
template <typename T> std::pair<int, QString> statusOf(const LoadResult<T>& result)
{
    if (result.isLoaded())
        return { 0, {} };
    if (result.isMissing())
        return { 1, {} };
    return { 2, result.setAsidePath() };
}

// At namespace scope because the functions in the table capture nothing and still have to agree on
// one board.
const QUuid caseBoard = QUuid::fromString(QStringLiteral("0a0b0c0d-1111-4222-8333-444455556666"));

// The two state files are saved directly and return a result to assert on; the two lists are
// queued and return none, so their cases flush before handing back control.
std::vector<StoredFileCase> storedFileCases()
{
    return {
        { "state.json", [] { return StatePersistence::boardStateFilePath(caseBoard); },
            [](StatePersistence& p) { return statusOf(p.loadBoardState(caseBoard)); },
            [](StatePersistence& p) {
                // A fresh sequence number for each save matters here: the table is used for
                // several rounds, and a repeated number would be superseded and leave no file to
                // load.
                ASSERT_TRUE(
                    p.saveBoardState(stateWithZoom(1), caseBoard, p.nextSnapshotSequence()));
            } },
        { "global_state.json", [] { return StatePersistence::globalStateFilePath(); },
            [](StatePersistence& p) { return statusOf(p.loadGlobalState()); },
            [](StatePersistence& p) {
                ASSERT_TRUE(p.saveGlobalState(
                    StatePersistence::defaultGlobalState(), p.nextSnapshotSequence()));
            } },
        { "boards.json", [] { return StatePersistence::boardsFilePath(); },
            [](StatePersistence& p) { return statusOf(p.loadBoards()); },
            [](StatePersistence& p) {
                p.saveBoards(someBoards());
                p.flush();
            } },
        { "folders.json", [] { return StatePersistence::foldersFilePath(); },
            [](StatePersistence& p) { return statusOf(p.loadFolders()); },
            [](StatePersistence& p) {
                p.saveFolders(FolderData {});
                p.flush();
            } },
    };
}

// Tries each damaged content on each stored file, 4 x 4 = 16 rounds. A load must move the damaged
// file away with its bytes unchanged, warn once and free the path for a new save.
TEST_F(StatePersistenceTest, UnreadableFilesAreSetAsideWholeAndNeverWrittenOver)
{
    const QByteArray damaged[] = {
        QByteArrayLiteral("{\"annotations\":[{\"id\":"), // cut off mid-write
        QByteArrayLiteral("\xff\xfe garbage"),
        QByteArrayLiteral("{\"zoomScale\":\"large\"}"), // members missing or of the wrong kind
        QByteArrayLiteral(""),
    };
    for (const StoredFileCase& file : storedFileCases()) {
        for (const QByteArray& bytes : damaged) {
            SCOPED_TRACE(std::string(file.name) + " holding \"" + bytes.toStdString() + "\"");
            ASSERT_TRUE(QDir().mkpath(boardFolderPath(caseBoard)));
            writeBytes(file.path(), bytes);
            // Warnings pile up over the rounds, so each round checks for one more than before
            // instead of a fixed total.
            const int warningsBefore = int(userWarnings().size());

            const auto [status, aside] = file.load(*persistence);
            EXPECT_EQ(status, 2);
            ASSERT_FALSE(aside.isEmpty());
            EXPECT_TRUE(aside.startsWith(file.path() + QStringLiteral(".unreadable-")));
            EXPECT_EQ(readBytes(aside), bytes);
            // The file was moved, not copied, so the save below cannot destroy the only copy of
            // the damaged bytes.
            EXPECT_FALSE(QFileInfo::exists(file.path()));
            const QStringList told = userWarnings();
            ASSERT_EQ(told.size(), warningsBefore + 1);
            EXPECT_TRUE(told.back().contains(aside));

            file.save(*persistence);
            EXPECT_EQ(file.load(*persistence).first, 0);
            // Read a second time because the save and the load in between must not have touched
            // the copy set aside.
            EXPECT_EQ(readBytes(aside), bytes);

            // Both files go, so the next round starts clean; the clock stands still, and a copy
            // left here would compete for the same time-stamped name.
            QFile::remove(aside);
            QFile::remove(file.path());
        }
    }
}

// Nothing is written first, and not even the folder of caseBoard is made here, so a missing folder
// has to count as a missing file too.
TEST_F(StatePersistenceTest, MissingFilesAreToldApartFromUnreadableOnes)
{
    for (const StoredFileCase& file : storedFileCases()) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(file.load(*persistence).first, 1);
    }
    EXPECT_TRUE(userWarnings().isEmpty());
    for (const QString& entry : filesInConfigDir())
        EXPECT_FALSE(entry.contains(QStringLiteral("unreadable"))) << entry.toStdString();
}

// Damages the same file twice at the same clock time, so the time stamp alone cannot keep the two
// names apart.
TEST_F(StatePersistenceTest, SetAsideCopiesNeverReplaceEachOther)
{
    const QString path = StatePersistence::globalStateFilePath();
    writeBytes(path, "first damaged");
    const LoadResult<GlobalState> first = persistence->loadGlobalState();
    writeBytes(path, "second damaged"); // the clock has not moved
    const LoadResult<GlobalState> second = persistence->loadGlobalState();

    ASSERT_TRUE(first.isUnreadable());
    ASSERT_TRUE(second.isUnreadable());
    EXPECT_EQ(first.setAsidePath(), path + QStringLiteral(".unreadable-20250101T000000Z"));
    // Only the first name is fixed exactly; for the second it is enough that it differs, which
    // leaves the form of the added part open.
    EXPECT_NE(first.setAsidePath(), second.setAsidePath());
    EXPECT_EQ(readBytes(first.setAsidePath()), QByteArray("first damaged"));
    EXPECT_EQ(readBytes(second.setAsidePath()), QByteArray("second damaged"));
}

TEST_F(StatePersistenceTest, KeepingTheOriginalOfARepairedBoardCopiesItBesideAndTellsTheUser)
{
    const QUuid board = QUuid::createUuid();
    ASSERT_TRUE(persistence->createBoardState(board));
    const QString path = StatePersistence::boardStateFilePath(board);
    writeBytes(path, "as it was");

    // Unlike a load that sets a file aside, this copies: the board's own file stays where it is,
    // as the read of path below confirms.
    const QString first = persistence->keepOriginalBoardState(board, QStringLiteral("Why."));
    const QString second = persistence->keepOriginalBoardState(board, QStringLiteral("Again."));
    EXPECT_EQ(first, path + QStringLiteral(".original-20250101T000000Z"));
    EXPECT_NE(second, first); // the clock has not moved
    EXPECT_EQ(readBytes(first), QByteArray("as it was"));
    EXPECT_EQ(readBytes(second), QByteArray("as it was"));
    EXPECT_EQ(readBytes(path), QByteArray("as it was"));
    const QStringList told = userWarnings();
    ASSERT_EQ(told.size(), 2);
    // The reason passed in opens the message, and the text that follows names the copy.
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Why. ")));
    EXPECT_TRUE(told[0].contains(first));

    // The repaired state may then be written.
    EXPECT_TRUE(
        persistence->saveBoardState(stateWithZoom(2), board, persistence->nextSnapshotSequence()));
    EXPECT_TRUE(persistence->loadBoardState(board).isLoaded());
}

TEST_F(StatePersistenceTest, AnOriginalThatCannotBeCopiedIsNeverWrittenOver)
{
    const QUuid board = QUuid::createUuid();
    ASSERT_TRUE(persistence->createBoardState(board));
    const QString path = StatePersistence::boardStateFilePath(board);
    // Not a file that can be read: a folder in its place.
    ASSERT_TRUE(QFile::remove(path));
    // One call makes both folders. The inner one is the evidence for the last check: it would be
    // gone had the save replaced the folder.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));

    // An empty path is how the caller learns that no copy was made.
    EXPECT_TRUE(persistence->keepOriginalBoardState(board, QStringLiteral("Why.")).isEmpty());
    const QStringList told = userWarnings();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Why. ")));
    EXPECT_TRUE(told[0].contains(QStringLiteral("not saved")));

    const Expected<SaveOutcome> saved
        = persistence->saveBoardState(stateWithZoom(2), board, persistence->nextSnapshotSequence());
    // Stops the test here if the save went through, since the error read next exists only for a
    // failed save.
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().message.contains(QStringLiteral("not written over")))
        << saved.error().message.toStdString();
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
}

// Passes sequence numbers by hand instead of asking for the next one, so that snapshots can arrive
// late or twice. After 5 is written, 3 and a second 5 are superseded and 6 is written: a number
// must be greater than the last one written.
TEST_F(StatePersistenceTest, AnOlderSnapshotNeverReplacesANewerOne)
{
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    ASSERT_TRUE(QDir().mkpath(boardFolderPath(a)));
    ASSERT_TRUE(QDir().mkpath(boardFolderPath(b)));
    const auto zoomOnDisk
        = [&](const QUuid& board) { return persistence->loadBoardState(board).value().zoomScale; };

    EXPECT_EQ(persistence->saveBoardState(stateWithZoom(5), a, 5).value(), SaveOutcome::written);
    EXPECT_EQ(persistence->saveBoardState(stateWithZoom(3), a, 3).value(), SaveOutcome::superseded);
    // This state has a new pen id, so its content differs from what is on disk. The number alone
    // decides, and an equal number is not enough.
    EXPECT_EQ(persistence->saveBoardState(stateWithZoom(5), a, 5).value(), SaveOutcome::superseded);
    EXPECT_EQ(zoomOnDisk(a), 5);
    // A newer snapshot is always written, however soon after the last one.
    EXPECT_EQ(persistence->saveBoardState(stateWithZoom(6), a, 6).value(), SaveOutcome::written);
    EXPECT_EQ(zoomOnDisk(a), 6);
    // Each board keeps its own record.
    EXPECT_EQ(persistence->saveBoardState(stateWithZoom(1), b, 1).value(), SaveOutcome::written);
    // Board a already stands at 6, yet 1 is accepted for b; a record shared by the boards would
    // have refused it.
    EXPECT_EQ(zoomOnDisk(b), 1);

    GlobalState newer = StatePersistence::defaultGlobalState();
    newer.lineThickness = 20;
    // Copied from the newer state, so the thickness is the one difference and shows which of the
    // two was kept.
    GlobalState older = newer;
    older.lineThickness = 2;
    EXPECT_EQ(persistence->saveGlobalState(newer, 8).value(), SaveOutcome::written);
    EXPECT_EQ(persistence->saveGlobalState(older, 7).value(), SaveOutcome::superseded);
    EXPECT_EQ(persistence->loadGlobalState().value().lineThickness, 20);
}

// The first save fails because the board's folder does not exist. Had it still recorded 4, the
// second save with 4 would come back as superseded instead of written.
TEST_F(StatePersistenceTest, AFailedSaveLeavesTheRecordSoTheSameSnapshotIsWrittenLater)
{
    const QUuid board = QUuid::createUuid();
    const Expected<SaveOutcome> failed = persistence->saveBoardState(stateWithZoom(4), board, 4);
    ASSERT_FALSE(failed);
    EXPECT_FALSE(QFileInfo::exists(boardFolderPath(board))); // a late save brings no board back
    ASSERT_TRUE(QDir().mkpath(boardFolderPath(board)));
    EXPECT_EQ(
        persistence->saveBoardState(stateWithZoom(4), board, 4).value(), SaveOutcome::written);
}

// Follows the warning count: two failures in a row give 1, a success followed by another failure
// gives 2, and a different file failing gives 3.
TEST_F(StatePersistenceTest, FailedWritesAreLoggedAndToldOncePerFileUntilOneSucceeds)
{
    // Has to exist before the first failing save, because it collects lines only during its
    // lifetime.
    PersistenceLog log;
    const QUuid board = QUuid::createUuid();
    EXPECT_FALSE(persistence->saveBoardState(stateWithZoom(1), board, 1));
    EXPECT_FALSE(persistence->saveBoardState(stateWithZoom(2), board, 2));
    EXPECT_TRUE(log.contains(
        QStringLiteral("Error saving board state for board %1").arg(boardIdText(board))));
    EXPECT_EQ(userWarnings().size(), 1);

    ASSERT_TRUE(QDir().mkpath(boardFolderPath(board)));
    ASSERT_TRUE(persistence->saveBoardState(stateWithZoom(3), board, 3));
    // Makes the next save fail again after a success, which is what allows a second warning for
    // the same file.
    ASSERT_TRUE(QDir(boardFolderPath(board)).removeRecursively());
    EXPECT_FALSE(persistence->saveBoardState(stateWithZoom(4), board, 4));
    EXPECT_EQ(userWarnings().size(), 2);

    // A list that cannot be written (a folder stands where the file goes) is reported too.
    ASSERT_TRUE(QDir().mkpath(StatePersistence::boardsFilePath()));
    // Returns nothing to check, so the failure shows only in the warnings, once userWarnings() has
    // flushed the queue.
    persistence->saveBoards(someBoards());
    const QStringList told = userWarnings();
    ASSERT_EQ(told.size(), 3);
    EXPECT_TRUE(told.back().contains(StatePersistence::boardsFilePath()));
}

// Writes one record that holds board and global state together, and expects a board load to take
// the board part from it.
TEST_F(StatePersistenceTest, OlderSingleRecordStateFileLoadsAsTheBoardState)
{
    const QUuid board = QUuid::createUuid();
    GlobalState global = StatePersistence::defaultGlobalState();
    global.currentTool = QStringLiteral("rectangle");
    const AppState legacy { stateWithZoom(1.5), global };
    writeBytes(StatePersistence::boardStateFilePath(board), encodeJson(legacy).value());

    const LoadResult<BoardState> loaded = persistence->loadBoardState(board);
    ASSERT_TRUE(loaded.isLoaded());
    EXPECT_EQ(loaded.value(), legacy.board);
}

TEST_F(StatePersistenceTest, CreatingABoardMakesItsFoldersAndAnEmptyState)
{
    const QUuid board = QUuid::createUuid();
    // Puts a state with a pen and zoom 2 in place first, so the test also shows that creating a
    // board replaces a state file already there.
    writeBytes(StatePersistence::boardStateFilePath(board), encodeJson(stateWithZoom(2)).value());

    ASSERT_TRUE(persistence->createBoardState(board));
    EXPECT_TRUE(QFileInfo(boardImagesFolderPath(board)).isDir());
    // Only zoom and offset are set by hand; everything else, such as the empty annotation list, is
    // expected to stay at the defaults of BoardState.
    BoardState empty;
    empty.zoomScale = 1;
    empty.zoomOffset = QSizeF(0, 0);
    EXPECT_EQ(persistence->loadBoardState(board).value(), empty);
}

TEST_F(StatePersistenceTest, PictureFilePathPrefersPngThenTiffAndRefusesBadIds)
{
    const QUuid board = QUuid::createUuid();
    // 64 times "a" is accepted, while 64 times "g" is refused below: the length is right there,
    // but "g" is not a hexadecimal digit.
    const QString id = QString(64, QLatin1Char('a'));
    const QString stem = boardImagesFolderPath(board) + QLatin1Char('/') + id;
    // With no file of either kind, the answer is the .png path, so a path returned here does not
    // mean that the picture exists.
    EXPECT_EQ(StatePersistence::getImageFilePath(id, board), stem + ".png");
    writeBytes(stem + ".tiff", "tiff");
    EXPECT_EQ(StatePersistence::getImageFilePath(id, board), stem + ".tiff");
    writeBytes(stem + ".png", "png");
    // Both files exist now, and .png wins over the .tiff written before it.
    EXPECT_EQ(StatePersistence::getImageFilePath(id, board), stem + ".png");

    // Ids become part of a file name, so ones that would lead out of the images folder must give
    // an empty path instead of a usable one.
    for (const QString& bad : { QStringLiteral("../../boards"), QStringLiteral("/etc/passwd"),
             QString(64, QLatin1Char('g')), QString() })
        EXPECT_TRUE(StatePersistence::getImageFilePath(bad, board).isEmpty()) << bad.toStdString();
}

TEST_F(StatePersistenceTest, ListsAreWrittenInOrderAndReadAfterEveryQueuedWrite)
{
    std::vector<Board> boards = someBoards();
    // Queued first with one board; if the writes ran out of order, the load below would find 1
    // board instead of 2.
    persistence->saveBoards({ boards[0] });
    persistence->saveBoards(boards); // the later write wins
    FolderData folders;
    folders.folders = { Folder { QUuid::createUuid(), QStringLiteral("Work"),
        QStringLiteral("2025"), boards[0].createdAt, true } };
    // The keys are lower-case paths and the values the same paths in their proper case, with one
    // entry for each level of "Work/2025".
    folders.canonicalCases = { { QStringLiteral("work"), QStringLiteral("Work") },
        { QStringLiteral("work/2025"), QStringLiteral("Work/2025") } };
    persistence->saveFolders(folders);

    // No flush: a read waits for the writes queued before it.
    const LoadResult<std::vector<Board>> readBoards = persistence->loadBoards();
    ASSERT_TRUE(readBoards.isLoaded());
    // Must stop the test on a mismatch, because the loop below indexes the loaded list by the
    // positions of the saved one.
    ASSERT_EQ(readBoards.value().size(), 2u);
    for (size_t i = 0; i < boards.size(); ++i) {
        // Comparing position by position checks the order of the list as well as its content.
        EXPECT_EQ(readBoards.value()[i].id, boards[i].id);
        EXPECT_EQ(readBoards.value()[i].name, boards[i].name);
        EXPECT_EQ(readBoards.value()[i].path, boards[i].path);
        EXPECT_EQ(readBoards.value()[i].createdAt, boards[i].createdAt);
    }
    const LoadResult<FolderData> readFolders = persistence->loadFolders();
    ASSERT_TRUE(readFolders.isLoaded());
    EXPECT_EQ(readFolders.value().canonicalCases, folders.canonicalCases);
    ASSERT_EQ(readFolders.value().folders.size(), 1u);
    EXPECT_EQ(readFolders.value().folders[0].fullPath(), QStringLiteral("Work/2025"));
}

} // namespace
