#include "StatePersistenceTestSupport.h"
#include "platform/UtcDateTime.h"

#include "appstate/BoardPaths.h"
#include "platform/Paths.h"

#include <QTemporaryDir>

namespace {

// A configuration directory as a previous run left it: two listed boards (one folder named in
// lower case), an orphaned board folder, entries that are no board, and a full "temp".
class StartupCleanupTest : public StatePersistenceTest {
protected:
    StartupCleanupTest()
    {
        listed = { board(QStringLiteral("A")), board(QStringLiteral("B")) };
        prepare(*persistence);
    }

    static Board board(const QString& name, const QUuid& id = QUuid::createUuid())
    {
        return Board { id, name, {}, utcFromSecsSinceEpoch(1'700'000'000) };
    }

    // Lays out the configuration directory of the current home.
    void prepare(StatePersistence& p)
    {
        p.saveBoards(listed);
        lowerCaseFolder = Paths::boardsDir() + '/' + boardIdText(listed[0].id).toLower();
        writeBytes(lowerCaseFolder + "/state.json", "{}");
        writeBytes(boardFolderPath(listed[1].id) + "/state.json", "{}");
        writeBytes(boardFolderPath(orphan) + "/state.json", "{}");
        writeBytes(boardFolderPath(orphan) + "/Images/p.png", "png");
        writeBytes(Paths::boardsDir() + "/notes/keep.txt", "mine");
        writeBytes(Paths::boardsDir() + "/readme.txt", "mine");
        writeBytes(Paths::tempDir() + '/' + boardIdText(QUuid::createUuid()) + "/state.json", "{}");
        writeBytes(Paths::tempImagesDir() + "/parked.png", "png");
        p.flush();
    }

    void runCleanup(const LoadResult<std::vector<Board>>& boardsRead)
    {
        persistence->performStartupCleanup(boardsRead);
        persistence->flush();
    }

    void expectTempReset() const
    {
        EXPECT_TRUE(QFileInfo(Paths::tempImagesDir()).isDir());
        EXPECT_EQ(QDir(Paths::tempDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("images") });
        EXPECT_TRUE(QDir(Paths::tempImagesDir()).isEmpty());
    }

    void expectNonBoardEntriesAndListedBoardsKept() const
    {
        EXPECT_TRUE(QFileInfo::exists(lowerCaseFolder + "/state.json"));
        EXPECT_TRUE(QFileInfo::exists(boardFolderPath(listed[1].id) + "/state.json"));
        EXPECT_TRUE(QFileInfo::exists(Paths::boardsDir() + "/notes/keep.txt"));
        EXPECT_TRUE(QFileInfo::exists(Paths::boardsDir() + "/readme.txt"));
    }

    bool orphanExists() const { return QFileInfo::exists(boardFolderPath(orphan)); }

    std::vector<Board> listed;
    QUuid orphan = QUuid::createUuid();
    QString lowerCaseFolder;
};

TEST_F(StartupCleanupTest, EmptiesTempAndDeletesOnlyFoldersOfNoBoard)
{
    PersistenceLog log;
    runCleanup(persistence->loadBoards());

    expectTempReset();
    expectNonBoardEntriesAndListedBoardsKept();
    EXPECT_FALSE(orphanExists());
    EXPECT_TRUE(log.contains(QStringLiteral("Cleaned up temp directory")));
    EXPECT_TRUE(log.contains(
        QStringLiteral("Removed orphaned board directory: %1").arg(boardIdText(orphan))));
}

TEST_F(StartupCleanupTest, BoardFoldersStayWhenTheBoardListIsNotCertain)
{
    struct Case {
        const char* name;
        // Prepares the files and gives what the board store read at start.
        std::function<LoadResult<std::vector<Board>>(StatePersistence&)> start;
    };
    // Read when each case runs, in that case's home.
    const auto boardsFile = [] { return StatePersistence::boardsFilePath(); };
    const Case cases[] = {
        { "no board list",
            [&](StatePersistence& p) {
                QFile::remove(boardsFile());
                return p.loadBoards();
            } },
        { "no board list at start, and a new one written before the clean-up runs",
            [&](StatePersistence& p) {
                QFile::remove(boardsFile());
                LoadResult<std::vector<Board>> read = p.loadBoards();
                p.saveBoards({ board(QStringLiteral("Fresh")) });
                return read;
            } },
        { "an unreadable board list",
            [&](StatePersistence& p) {
                writeBytes(boardsFile(), "[{\"id\":");
                return p.loadBoards();
            } },
        { "a readable list beside one set aside before",
            [&](StatePersistence& p) {
                writeBytes(boardsFile() + ".unreadable-20240101T000000Z", "[{\"id\":");
                return p.loadBoards();
            } },
        { "a list damaged after it was read",
            [&](StatePersistence& p) {
                LoadResult<std::vector<Board>> read = p.loadBoards();
                writeBytes(boardsFile(), "damaged");
                return read;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome caseHome; // each case in a fresh home, laid out as the fixture's
        StatePersistence own(clock);
        prepare(own);

        own.performStartupCleanup(c.start(own));
        own.flush();
        EXPECT_TRUE(orphanExists());
        expectNonBoardEntriesAndListedBoardsKept();
        expectTempReset();
    }
}

TEST_F(StartupCleanupTest, BoardsOfThisRunAreNeverTakenForOrphans)
{
    const LoadResult<std::vector<Board>> read = persistence->loadBoards();
    // After the read: a board is created, and another, whose folder was already there, is
    // added to the list.
    const QUuid created = QUuid::createUuid();
    ASSERT_TRUE(persistence->createBoardState(created));
    const QUuid added = QUuid::createUuid();
    writeBytes(boardFolderPath(added) + "/state.json", "{}");
    std::vector<Board> now = listed;
    now.push_back(board(QStringLiteral("Added"), added));
    persistence->saveBoards(now);

    runCleanup(read);
    EXPECT_TRUE(QFileInfo::exists(StatePersistence::boardStateFilePath(created)));
    EXPECT_TRUE(QFileInfo::exists(StatePersistence::boardStateFilePath(added)));
    EXPECT_FALSE(orphanExists());
}

TEST_F(StartupCleanupTest, LinksAreRemovedWithoutTouchingWhatTheyPointTo)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    writeBytes(outside.path() + "/precious.txt", "precious");
    const QString linkedBoard = boardFolderPath(QUuid::createUuid());
    ASSERT_TRUE(QFile::link(outside.path(), linkedBoard));
    ASSERT_TRUE(QDir(Paths::tempDir()).removeRecursively());
    ASSERT_TRUE(QFile::link(outside.path(), Paths::tempDir()));

    runCleanup(persistence->loadBoards());
    EXPECT_FALSE(QFileInfo(linkedBoard).isSymLink());
    EXPECT_FALSE(QFileInfo(Paths::tempDir()).isSymLink());
    EXPECT_EQ(readBytes(outside.path() + "/precious.txt"), QByteArray("precious"));
    expectTempReset();
}

// A run can end between parking a deleted snip's picture and saving the state without the snip,
// or fail to save that state: the stored board then still lists the picture, which must survive.
TEST_F(StartupCleanupTest, ParkedPicturesAStoredBoardListsGoBackToThatBoard)
{
    const QString listedByBoth(64, 'a');
    const QString listedByA(64, 'b');
    const QString onBoardAlready(64, 'c');
    const QString listedByNone(64, 'd');
    for (const QString& id : { listedByBoth, listedByA, onBoardAlready, listedByNone })
        writeBytes(Paths::tempImagesDir() + '/' + id + ".png", "parked " + id.toLatin1());
    const QString imagesOfA = boardImagesFolderPath(listed[1].id);
    writeBytes(imagesOfA + '/' + onBoardAlready + ".png", "the board's own");
    ASSERT_TRUE(persistence->saveBoardState(
        stateListing({ listedByBoth, listedByA, onBoardAlready }), listed[1].id, 1));
    const QUuid other = QUuid::createUuid();
    ASSERT_TRUE(persistence->createBoardState(other));
    ASSERT_TRUE(persistence->saveBoardState(stateListing({ listedByBoth }), other, 2));
    // A state that names a picture only in a text is no listing of it.
    writeBytes(
        boardFolderPath(orphan) + "/state.json", "{\"note\": \"" + listedByNone.toLatin1() + "\"}");

    PersistenceLog log;
    runCleanup(persistence->loadBoards());
    expectTempReset();
    for (const auto& [folder, id] :
        { std::pair { imagesOfA, listedByBoth }, std::pair { imagesOfA, listedByA },
            std::pair { boardImagesFolderPath(other), listedByBoth } })
        EXPECT_EQ(readBytes(folder + '/' + id + ".png"), "parked " + id.toLatin1())
            << id.toStdString();
    EXPECT_EQ(readBytes(imagesOfA + '/' + onBoardAlready + ".png"), "the board's own");
    EXPECT_EQ(QDir(boardImagesFolderPath(other)).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Restored parked image %1").arg(listedByA)));
}

// A picture that cannot be put back keeps "temp" as it is, for the load to find it there.
TEST_F(StartupCleanupTest, APictureThatCannotGoBackKeepsTheParkingFolder)
{
    const QString id(64, 'e');
    const QString parked = Paths::tempImagesDir() + '/' + id + ".png";
    writeBytes(parked, "parked");
    ASSERT_TRUE(persistence->saveBoardState(stateListing({ id }), listed[1].id, 1));
    // A file where the Images folder should be.
    QDir(boardImagesFolderPath(listed[1].id)).removeRecursively();
    writeBytes(boardImagesFolderPath(listed[1].id), "in the way");

    PersistenceLog log;
    runCleanup(persistence->loadBoards());
    EXPECT_EQ(readBytes(parked), "parked");
    EXPECT_TRUE(log.contains(QStringLiteral("Error during startup cleanup")));
    EXPECT_TRUE(orphanExists());
}

TEST_F(StartupCleanupTest, TheFirstBoardLoadsOnlyAfterTheCleanUp)
{
    persistence->performStartupCleanup(persistence->loadBoards());
    // No flush: the load itself waits for the clean-up queued before it.
    persistence->loadBoardState(listed[1].id);
    EXPECT_FALSE(QFileInfo::exists(Paths::tempImagesDir() + "/parked.png"));
    EXPECT_FALSE(orphanExists());
}

} // namespace
