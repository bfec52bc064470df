// How the persistence object fails: reads that cannot finish, saves past the size limit, work
// that throws on its queue, and reads with little memory to spare (in a child process).

#include "StatePersistenceTestSupport.h"
#include "platform/UtcDateTime.h"

#include "appstate/BoardPaths.h"
#include "appstate/JsonCodec.h"
#include "platform/Paths.h"

#include <QProcess>

#include <cmath>
#include <functional>
#include <limits>
#include <new>

namespace {

#ifndef LUMIVO_PERSISTENCE_CHILD
#error "LUMIVO_PERSISTENCE_CHILD must name the child process"
#endif

// AddressSanitizer maps memory of its own as a process allocates: under a tight limit of the
// address space it stops the child rather than letting an allocation fail. g++ says so with
// __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool builtWithAddressSanitizer = true;
#elif defined(__has_feature)
// Clang's __has_feature gives 1 or 0, so the constant is true or false with the build. It stays in
// a branch of its own because a compiler without __has_feature could not parse the call.
constexpr bool builtWithAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool builtWithAddressSanitizer = false;
#endif

// One pen whose points and bounds move together with x, so the bounds always span the points: x =
// 3 gives points (3, 1) and (13, 20) and the rectangle from (3, 1), 10 wide and 19 high. The id is
// new on each call, so two pens with the same x still differ once stored.
SerializableAnnotation storedPen(double x)
{
    SerializableAnnotation pen;
    pen.id = QUuid::createUuid();
    pen.type = QStringLiteral("pen");
    pen.fillStyle = SerializableColorStyle::color({ 1, 0, 0, 1 });
    pen.borderStyle = SerializableColorStyle::color({ 0, 0, 1, 1 });
    pen.points = { { x, 1 }, { x + 10, 20 } };
    pen.thickness = 4;
    pen.bounds = QRectF(x, 1, 10, 19);
    pen.name = QStringLiteral("Pen 1");
    return pen;
}

// The pens stand at x = 0, 1, 2 and so on, and their number sets the size of the stored text. The
// zoom is a parameter so that a caller can pass a number JSON cannot hold.
BoardState boardOf(int pens, double zoom = 1)
{
    BoardState state;
    for (int i = 0; i < pens; ++i)
        state.annotations.push_back(storedPen(i));
    state.zoomScale = zoom;
    state.zoomOffset = QSizeF(0, 0);
    return state;
}

// Only the font list departs from the defaults, so the count alone decides how large the stored
// text becomes. Zero gives an empty list, whatever the defaults hold.
GlobalState globalWithFonts(int fonts)
{
    GlobalState state = StatePersistence::defaultGlobalState();
    std::vector<QString> families;
    for (int i = 0; i < fonts; ++i)
        families.push_back(QStringLiteral("Font Family %1").arg(i));
    state.recentFontFamilies = families;
    return state;
}

// The ids are new on each call while the time is fixed, so two lists of equal length differ in
// their ids alone.
std::vector<Board> boardsOf(int count)
{
    std::vector<Board> boards;
    for (int i = 0; i < count; ++i)
        boards.push_back(Board { QUuid::createUuid(), QStringLiteral("Board %1").arg(i), {},
            utcFromSecsSinceEpoch(1'700'000'000) });
    return boards;
}

FolderData foldersOf(int count)
{
    FolderData data;
    for (int i = 0; i < count; ++i)
        data.folders.push_back(Folder { QUuid::createUuid(), {}, QStringLiteral("Folder %1").arg(i),
            utcFromSecsSinceEpoch(1'700'000'000), true });
    return data;
}

// The id is fixed because the path, load and save functions of a StoredFile take no board: all of
// them, and the child process that gets the id as an argument, must mean the same one.
const QUuid caseBoard = QUuid::fromString(QStringLiteral("0a0b0c0d-1111-4222-8333-444455556666"));

// One stored file: its path, how it is read (0 loaded, 1 missing, 2 unreadable, and the set-aside
// path), and how a value of a given size (small or large) is saved to it, waiting for the write.
struct StoredFile {
    const char* name;
    std::function<QString()> path;
    std::function<std::pair<int, QString>(StatePersistence&)> load;
    std::function<void(StatePersistence&, int size)> save;
};

// Brings the differently typed load results into one form, so that a single loop can check all the
// stored files. Status 2 with an empty path means the file could not be read and was not set aside
// either.
template <typename T> std::pair<int, QString> statusOf(const LoadResult<T>& result)
{
    if (result.isLoaded())
        return { 0, {} };
    if (result.isMissing())
        return { 1, {} };
    return { 2, result.setAsidePath() };
}

// The save functions drop the results they get: the tests judge a save by the bytes in the file
// and by the warnings, which works alike for every entry.
std::vector<StoredFile> storedFiles()
{
    return {
        { "state.json", [] { return StatePersistence::boardStateFilePath(caseBoard); },
            [](StatePersistence& p) { return statusOf(p.loadBoardState(caseBoard)); },
            [](StatePersistence& p, int size) {
                (void)p.saveBoardState(boardOf(size), caseBoard, p.nextSnapshotSequence());
            } },
        { "global_state.json", [] { return StatePersistence::globalStateFilePath(); },
            [](StatePersistence& p) { return statusOf(p.loadGlobalState()); },
            [](StatePersistence& p, int size) {
                (void)p.saveGlobalState(globalWithFonts(size), p.nextSnapshotSequence());
            } },
        { "boards.json", [] { return StatePersistence::boardsFilePath(); },
            [](StatePersistence& p) { return statusOf(p.loadBoards()); },
            [](StatePersistence& p, int size) {
                p.saveBoards(boardsOf(size));
                // The save is only queued and gives no result here. Without the flush the caller
                // could read the file before the write had run.
                p.flush();
            } },
        { "folders.json", [] { return StatePersistence::foldersFilePath(); },
            [](StatePersistence& p) { return statusOf(p.loadFolders()); },
            [](StatePersistence& p, int size) {
                p.saveFolders(foldersOf(size));
                p.flush();
            } },
    };
}

using StatePersistenceFailureTest = StatePersistenceTest;

// Every stored file takes the same path: a sound save, a read that throws, two refused saves with
// a good read between them, and at last a new persistence object that accepts saves again.
TEST_F(StatePersistenceFailureTest, AReadThatFailsOnTheQueueKeepsTheFileAndRefusesLaterSaves)
{
    // state.json lies in the board's own folder, which has to exist before the first save.
    ASSERT_TRUE(QDir().mkpath(boardFolderPath(caseBoard)));
    for (const StoredFile& file : storedFiles()) {
        SCOPED_TRACE(file.name);
        file.save(*persistence, 1);
        const QByteArray sound = readBytes(file.path());
        ASSERT_FALSE(sound.isEmpty());
        const qsizetype warningsBefore = userWarnings().size();

        // The comparison limits the failure to the file under test. The hook refers to the loop's
        // own variable, so it must be taken out before this round ends, and before the later load
        // that has to succeed.
        persistence->setFileHookForTesting([&](const QString& path) {
            if (path == file.path())
                throw std::bad_alloc();
        });
        const auto [status, aside] = file.load(*persistence);
        persistence->setFileHookForTesting({});

        EXPECT_EQ(status, 2);
        // Running out of memory says nothing about the content, so the file must stay under its
        // own name instead of being set aside as damaged.
        EXPECT_TRUE(aside.isEmpty()) << aside.toStdString();
        EXPECT_EQ(readBytes(file.path()), sound);
        QStringList told = userWarnings();
        ASSERT_EQ(told.size(), warningsBefore + 1);
        EXPECT_TRUE(told.back().contains(file.path())) << told.back().toStdString();
        EXPECT_TRUE(told.back().contains(QStringLiteral("out of memory")));

        // For the rest of the run nothing replaces it, even once it reads again.
        file.save(*persistence, 2);
        // The hook is gone, so the read works again; yet the save after it must still be refused,
        // as a good read does not lift the refusal.
        EXPECT_EQ(file.load(*persistence).first, 0);
        file.save(*persistence, 3);
        EXPECT_EQ(readBytes(file.path()), sound);
        told = userWarnings();
        // Two warnings in all: one for the failed read and one for the first refused save. The
        // second refused save adds none.
        ASSERT_EQ(told.size(), warningsBefore + 2) << "a refused save is told once";
        EXPECT_TRUE(told.back().contains(QStringLiteral("could not save")));
    }

    // A new persistence object (the next run) reads and writes them again.
    usePersistenceWithLimit(StatePersistence::defaultMaxStoredFileSize);
    for (const StoredFile& file : storedFiles()) {
        SCOPED_TRACE(file.name);
        EXPECT_EQ(file.load(*persistence).first, 0);
        const QByteArray before = readBytes(file.path());
        file.save(*persistence, 2);
        // The file still held the value of size 1, so changed bytes show that the refusal ended
        // with the old object.
        EXPECT_NE(readBytes(file.path()), before);
    }
}

// Two items fit into 8192 bytes and 1000 do not: even the shortest, a font name such as "Font
// Family 0" with its quotes, takes 15 bytes, which makes at least 15,000.
TEST_F(StatePersistenceFailureTest, ASaveLargerThanTheReaderAcceptsIsRefusedAndTheFileKept)
{
    constexpr qint64 limit = 8 * 1024;
    usePersistenceWithLimit(limit);
    ASSERT_TRUE(QDir().mkpath(boardFolderPath(caseBoard)));
    for (const StoredFile& file : storedFiles()) {
        SCOPED_TRACE(file.name);
        file.save(*persistence, 2);
        const QByteArray small = readBytes(file.path());
        ASSERT_FALSE(small.isEmpty());
        // Checks the premise: the first save must lie within the limit, or the refusal of the
        // larger ones would prove nothing.
        ASSERT_LE(small.size(), limit);
        const qsizetype warningsBefore = userWarnings().size();

        file.save(*persistence, 1000);
        file.save(*persistence, 1200); // told once, not at every attempt

        EXPECT_EQ(readBytes(file.path()), small);
        EXPECT_EQ(file.load(*persistence).first, 0);
        const QStringList told = userWarnings();
        ASSERT_EQ(told.size(), warningsBefore + 1);
        EXPECT_TRUE(told.back().contains(file.path())) << told.back().toStdString();
        EXPECT_TRUE(told.back().contains(QStringLiteral("more than the 8192 bytes")))
            << told.back().toStdString();
    }
}

// A large board is written while it is encoded: when a number near its end cannot be written, the
// part already on disk is thrown away and the stored board stays as it was.
TEST_F(StatePersistenceFailureTest, ABoardThatFailsHalfwayThroughItsWriteKeepsTheStoredOne)
{
    const QUuid board = QUuid::createUuid();
    ASSERT_TRUE(QDir().mkpath(boardFolderPath(board)));
    ASSERT_TRUE(
        persistence->saveBoardState(boardOf(2), board, persistence->nextSnapshotSequence()));
    const QString path = StatePersistence::boardStateFilePath(board);
    const QByteArray stored = readBytes(path);
    // Hidden files are listed too, so a temporary file left behind shows up in the comparison
    // below even if its name begins with a dot.
    const QStringList files = QDir(boardFolderPath(board)).entryList(QDir::Files | QDir::Hidden);

    BoardState large = boardOf(5000); // far more text than is held before it goes to the disk
    large.zoomScale = std::numeric_limits<double>::infinity(); // the last member written
    // Measures a finite board of the same size, since the one with the infinite zoom has no
    // encoding to measure. Over 1 MiB of text comes before the member that fails.
    ASSERT_GT(encodeJson(boardOf(5000))->size(), 1024 * 1024);
    EXPECT_FALSE(persistence->saveBoardState(large, board, persistence->nextSnapshotSequence()));

    EXPECT_EQ(readBytes(path), stored);
    EXPECT_EQ(QDir(boardFolderPath(board)).entryList(QDir::Files | QDir::Hidden), files);
    EXPECT_EQ(persistence->loadBoardState(board).value().annotations.size(), 2u);
}

// Each case fails twice, succeeds, fails again and succeeds. The warnings must grow by one over
// the first two failures and by one more after the success, which shows that a success makes the
// next failure count as new.
TEST_F(StatePersistenceFailureTest, EverySaveThatKeepsFailingIsToldOncePerFile)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QUuid board = QUuid::createUuid();
    ASSERT_TRUE(QDir().mkpath(boardFolderPath(board)));
    struct Case {
        const char* label;
        // The file the warning must name. It need not be what stands in the way: in the last case
        // that is the boards' folder, while the warning names the state file.
        QString path;
        std::function<void()> fail;
        std::function<void()> succeed;
    };
    const auto throwOnWrite = [this](const QString& target) {
        // The target is copied into the hook, which stays installed after this helper has returned
        // and its parameter is gone.
        persistence->setFileHookForTesting([target](const QString& path) {
            if (path == target)
                throw std::runtime_error("the disk went away");
        });
    };
    const Case cases[] = {
        { "board state that is not finite", StatePersistence::boardStateFilePath(board),
            [&] {
                EXPECT_FALSE(persistence->saveBoardState(
                    boardOf(1, nan), board, persistence->nextSnapshotSequence()));
            },
            [&] {
                EXPECT_TRUE(persistence->saveBoardState(
                    boardOf(1), board, persistence->nextSnapshotSequence()));
            } },
        { "global state that is not finite", StatePersistence::globalStateFilePath(),
            [&] {
                GlobalState state = StatePersistence::defaultGlobalState();
                state.lineThickness = nan;
                EXPECT_FALSE(
                    persistence->saveGlobalState(state, persistence->nextSnapshotSequence()));
            },
            [&] {
                EXPECT_TRUE(persistence->saveGlobalState(
                    StatePersistence::defaultGlobalState(), persistence->nextSnapshotSequence()));
            } },
        { "board state whose write throws", StatePersistence::boardStateFilePath(board),
            [&] {
                throwOnWrite(StatePersistence::boardStateFilePath(board));
                EXPECT_FALSE(persistence->saveBoardState(
                    boardOf(1), board, persistence->nextSnapshotSequence()));
            },
            [&] {
                // The hook must go before the save, or this write would throw as well.
                persistence->setFileHookForTesting({});
                EXPECT_TRUE(persistence->saveBoardState(
                    boardOf(2), board, persistence->nextSnapshotSequence()));
            } },
        { "board list whose write throws", StatePersistence::boardsFilePath(),
            [&] {
                throwOnWrite(StatePersistence::boardsFilePath());
                persistence->saveBoards(boardsOf(1));
            },
            [&] {
                persistence->setFileHookForTesting({});
                persistence->saveBoards(boardsOf(1));
                persistence->flush();
                // saveBoards gives no result here, so reading the list back is the proof that it
                // was written.
                EXPECT_EQ(persistence->loadBoards().value().size(), 1u);
            } },
        { "new board whose folder cannot be made", StatePersistence::boardStateFilePath(caseBoard),
            [&] {
                // A file stands where the boards' folder goes.
                if (QFileInfo(Paths::boardsDir()).isDir()) {
                    ASSERT_TRUE(QDir().rename(Paths::boardsDir(), home.path() + "/b"));
                    writeBytes(Paths::boardsDir(), "in the way");
                }
                EXPECT_FALSE(persistence->createBoardState(caseBoard));
            },
            [&] {
                // The file has to go first, because QDir::rename does not replace something that
                // already has the new name.
                ASSERT_TRUE(QFile::remove(Paths::boardsDir()));
                ASSERT_TRUE(QDir().rename(home.path() + "/b", Paths::boardsDir()));
                EXPECT_TRUE(persistence->createBoardState(caseBoard));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const qsizetype before = userWarnings().size();
        c.fail();
        c.fail();
        QStringList told = userWarnings();
        ASSERT_EQ(told.size(), before + 1);
        EXPECT_TRUE(told.back().contains(c.path)) << told.back().toStdString();
        c.succeed();
        c.fail(); // fails anew after a success: told again
        told = userWarnings();
        EXPECT_EQ(told.size(), before + 2);
        // Leaves things working for the next case. Some cases share state.json, and a failure
        // still standing there would keep the next one's first warning from being told.
        c.succeed();
    }
}

// The child process's outcome: its exit code (-1 when it crashed) and what it printed.
struct ChildRun {
    int exitCode = -1;
    QStringList lines;
};

// Runs the child to its end and collects its standard output; its error output goes straight to
// the test's own, so it never mixes with the lines. A child still running after 120 seconds is
// killed, which counts as a crash and leaves the exit code at -1.
ChildRun runChild(const QStringList& arguments)
{
    QProcess child;
    child.setProgram(QStringLiteral(LUMIVO_PERSISTENCE_CHILD));
    child.setArguments(arguments);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    if (!child.waitForFinished(120'000)) {
        child.kill();
        // Waits for the kill to take effect, so that the exit status read below is the final one.
        child.waitForFinished();
    }
    ChildRun run;
    if (child.exitStatus() == QProcess::NormalExit)
        run.exitCode = child.exitCode();
    // The text after the last line break is empty and would otherwise count as a line. Spaces
    // stay, so a line such as "unreadable " keeps its trailing one.
    run.lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return run;
}

TEST_F(StatePersistenceFailureTest, AStoredFileIsReadByItsSizeNotByTheLimit)
{
    // With 256 MiB of address space to spare, a buffer sized by the 512 MiB limit cannot be had.
    struct Case {
        const char* label;
        QByteArray bytes;
        QString outcome;
    };
    const Case cases[] = {
        { "a board", encodeJson(boardOf(1)).value(), QStringLiteral("loaded 1 items") },
        { "12 bytes that are no board", QByteArrayLiteral("{\"zoom\":1.0}"),
            QStringLiteral("unreadable ") + StatePersistence::boardStateFilePath(caseBoard)
                + QStringLiteral(".unreadable-") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeBytes(StatePersistence::boardStateFilePath(caseBoard), c.bytes);
        const ChildRun run = runChild({ QStringLiteral("load"), boardIdText(caseBoard), "256" });
        ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
        ASSERT_FALSE(run.lines.isEmpty());
        // Only the beginning is compared, because the name of a file set aside goes on after
        // ".unreadable-" with a part this test does not fix.
        EXPECT_TRUE(run.lines.front().startsWith(c.outcome)) << run.lines.front().toStdString();
    }
}

TEST_F(StatePersistenceFailureTest, ASoundBoardThatDoesNotFitInMemoryIsKeptAsItIs)
{
    if (builtWithAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer cannot run with this little address space";
    // A valid board whose item has 5 million points (30 MB of text), decoded with 48 MiB to
    // spare: the file reads, but the decoded points (80 MB) cannot be had.
    QByteArray bytes = encodeJson(boardOf(1)).value();
    // The text searched for is 10 bytes long, so this is the place just after the bracket. If it
    // is missing, indexOf gives -1 and the sum is 9, which the next check rejects.
    const qsizetype points = bytes.indexOf("\"points\":[") + 10;
    ASSERT_GT(points, 10);
    QByteArray many;
    many.reserve(30'000'000);
    // Each point ends in a comma, so the block fits in front of the points already there and the
    // JSON stays valid. 5 million times 6 bytes fill exactly the 30,000,000 reserved.
    for (int i = 0; i < 5'000'000; ++i)
        many += "[0,0],";
    bytes.insert(points, many);
    // Decoded here without the child's limit, the text proves sound, so the child's failure cannot
    // be blamed on its content.
    ASSERT_TRUE(decodeJson<BoardState>(bytes));
    const QString path = StatePersistence::boardStateFilePath(caseBoard);
    writeBytes(path, bytes);

    const ChildRun run = runChild({ QStringLiteral("load"), boardIdText(caseBoard), "48" });
    ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
    // Nothing follows "unreadable " because the file was not set aside, and the save tried
    // afterwards must be refused, or it would replace a sound board.
    EXPECT_EQ(run.lines, (QStringList { "unreadable ", "save refused" }));
    // Compared inside EXPECT_TRUE, so a failure prints the short message and not 30 MB of text.
    EXPECT_TRUE(readBytes(path) == bytes) << "the file must stay as it was";
}

} // namespace
