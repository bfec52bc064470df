/*
 * Checks which pictures of a board's Images folder are moved to the shared parking folder once a
 * state has been saved. The tests lay out files, save a state that names some of the pictures,
 * flush the write queue so that the clean-up has run, and then look at both folders. Pictures
 * named by the newest state, held by the image cache for that board or named in a set-aside state
 * must stay. The fixture supplies one board and a freshly reset cache; the last test makes a new
 * board for each case.
 */
#include "StatePersistenceTestSupport.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "appstate/ParkedImages.h"
#include "platform/Paths.h"
#include "platform/UuidText.h"

#include <QImage>

#include <map>
#include <stdexcept>

#include <sys/stat.h>

namespace {

// A board with pictures in its Images folder, and the image cache as at a start.
class ImageCleanupTest : public StatePersistenceTest {
protected:
    // The flush lets the clean-up after the first, empty state finish; run later, it could park
    // the pictures a test has just written. The check is an EXPECT because gtest's ASSERT macros
    // cannot be used in a constructor.
    ImageCleanupTest()
    {
        ImageCache::shared().resetForTesting();
        EXPECT_TRUE(persistence->createBoardState(board));
        persistence->flush();
    }
    // Work still queued may ask the cache what it holds for the board, so the queue is emptied
    // before the cache is reset.
    ~ImageCleanupTest() override
    {
        persistence->flush();
        ImageCache::shared().resetForTesting();
    }

    static std::shared_ptr<const QImage> picture(const QColor& color)
    {
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(color);
        return std::make_shared<const QImage>(image);
    }
    // A file of the picture in the format ("PNG", "TIFF") at the path.
    static void writePicture(const QString& path, const QColor& color, const char* format)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(picture(color)->save(path, format));
    }
    QString boardFile(const QString& name) const
    {
        return boardImagesFolderPath(board) + '/' + name;
    }
    // Image ids come in two shapes here, UUID text and 64 times the same character. Both are made
    // up; no pixels are hashed to get them.
    static QString newUuidId() { return uuidString(QUuid::createUuid()); }
    static QString contentId(char digit) { return QString(64, QLatin1Char(digit)); }

    // Writes a state whose snips name the pictures, with the sequence given.
    Expected<SaveOutcome> saveNaming(const QStringList& imageIds, quint64 sequence)
    {
        return persistence->saveBoardState(
            stateListing({ imageIds.cbegin(), imageIds.cend() }), board, sequence);
    }
    Expected<SaveOutcome> saveNaming(const QStringList& imageIds)
    {
        return saveNaming(imageIds, persistence->nextSnapshotSequence());
    }

    const QUuid board = QUuid::createUuid();
};

TEST_F(ImageCleanupTest, AfterASaveThePicturesItDoesNotNameAreParked)
{
    const QString used = contentId('a');
    const QString unusedPng = contentId('b');
    const QString unusedTiff = newUuidId();
    const QString both = contentId('c');
    const QString parkedBefore = contentId('d');
    const QString upperCase = contentId('e');
    const QString brokenTiff = newUuidId();
    writePicture(boardFile(used + ".png"), Qt::red, "PNG");
    writePicture(boardFile(unusedPng + ".png"), Qt::green, "PNG");
    writePicture(boardFile(unusedTiff + ".tiff"), Qt::blue, "TIFF");
    writePicture(boardFile(both + ".png"), Qt::cyan, "PNG");
    writePicture(boardFile(both + ".tiff"), Qt::cyan, "TIFF");
    writePicture(boardFile(parkedBefore + ".png"), Qt::black, "PNG");
    // These are other bytes than the board's black picture, so an overwrite of the parked file
    // would show below.
    writeBytes(ParkedImages::path(parkedBefore), "parked by another board");
    writePicture(boardFile(upperCase + ".PNG"), Qt::gray, "PNG");
    writeBytes(boardFile(brokenTiff + ".tiff"), "not a picture");
    writeBytes(boardFile("notes.png"), "not a picture of the board");
    writeBytes(home.path() + "/elsewhere.png", "outside");
    const QString linked = contentId('f');
    ASSERT_TRUE(QFile::link(home.path() + "/elsewhere.png", boardFile(linked + ".png")));
    // Held by the cache for this board (what the undo history or the clipboard still shows),
    // and for another board only.
    const QString held = ImageCache::shared().store(picture(Qt::magenta), board);
    // Nothing here writes a file for the magenta picture, so the row that expects one in the board
    // folder relies on the store call having put it there. The yellow one is stored for a random
    // board, and its file in this board is written by hand.
    const QString heldElsewhere
        = ImageCache::shared().store(picture(Qt::yellow), QUuid::createUuid());
    writePicture(boardFile(heldElsewhere + ".png"), Qt::yellow, "PNG");
    const QByteArray unusedBytes = readBytes(boardFile(unusedPng + ".png"));

    ASSERT_TRUE(saveNaming({ used }));
    persistence->flush();

    const struct {
        const char* what;
        QString path;
        bool exists;
    } expected[] = {
        { "a named picture stays", boardFile(used + ".png"), true },
        { "an unused PNG leaves the board", boardFile(unusedPng + ".png"), false },
        { "and is parked", ParkedImages::path(unusedPng), true },
        { "an unused TIFF leaves the board", boardFile(unusedTiff + ".tiff"), false },
        { "and is parked as PNG", ParkedImages::path(unusedTiff), true },
        { "the PNG of a picture in both forms goes", boardFile(both + ".png"), false },
        { "its TIFF goes too", boardFile(both + ".tiff"), false },
        { "and the PNG is parked", ParkedImages::path(both), true },
        { "a picture parked already goes from the board", boardFile(parkedBefore + ".png"), false },
        { "a picture with an upper-case extension is parked", ParkedImages::path(upperCase), true },
        { "a TIFF that cannot be read stays", boardFile(brokenTiff + ".tiff"), true },
        { "a PNG not named by an image id leaves the board", boardFile("notes.png"), false },
        { "and is parked under its own name", Paths::tempImagesDir() + "/notes.png", true },
        { "a link stays", boardFile(linked + ".png"), true },
        { "what it links to stays", home.path() + "/elsewhere.png", true },
        { "a picture the cache holds for the board stays", boardFile(held + ".png"), true },
        { "one held for another board only is parked", ParkedImages::path(heldElsewhere), true },
    };
    // QFileInfo::exists follows links, so the row for the link passes only while both the link and
    // its target are there.
    for (const auto& row : expected)
        EXPECT_EQ(QFileInfo::exists(row.path), row.exists) << row.what;

    // The PNG arrives byte for byte, not encoded again. The TIFF below changes its form and is
    // therefore checked by a pixel.
    EXPECT_EQ(readBytes(ParkedImages::path(unusedPng)), unusedBytes);
    EXPECT_EQ(readBytes(ParkedImages::path(parkedBefore)), "parked by another board");
    const Expected<QImage> converted = ImageHandler::loadImageFile(ParkedImages::path(unusedTiff));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted.value().pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_TRUE(userWarnings().isEmpty());
}

// Only the newest written state of a board decides which of its pictures are in use.
TEST_F(ImageCleanupTest, NoPictureIsParkedByAWriteThatFailedWasSupersededOrWasFollowedByANewer)
{
    const QString first = contentId('1');
    const QString pasted = contentId('2');
    writePicture(boardFile(first + ".png"), Qt::red, "PNG");
    writePicture(boardFile(pasted + ".png"), Qt::green, "PNG");
    // The flush comes first: without it the pictures might be there only because a queued clean-up
    // had not run yet.
    const auto bothStay = [&] {
        persistence->flush();
        return QFileInfo::exists(boardFile(first + ".png"))
            && QFileInfo::exists(boardFile(pasted + ".png"));
    };

    // Two writes in a row: the clean-up of the first runs after the second named the new picture.
    persistence->writeQueue().sync([&] {
        // The block occupies the write queue, so the clean-up that the first save queues must wait
        // until both states are written. If it went by the state it was queued for, it would park
        // the pasted picture, which only the second state names.
        const quint64 older = persistence->nextSnapshotSequence();
        const quint64 newer = persistence->nextSnapshotSequence();
        ASSERT_TRUE(saveNaming({ first }, older));
        ASSERT_TRUE(saveNaming({ first, pasted }, newer));
    });
    EXPECT_TRUE(bothStay()) << "a newer state followed";

    // A late snapshot that names less is dropped, and cleans nothing up.
    const Expected<SaveOutcome> late = saveNaming({ first }, 1);
    // Being superseded is a success with its own outcome, not an error, so the value has to be
    // checked as well.
    ASSERT_TRUE(late);
    EXPECT_EQ(late.value(), SaveOutcome::superseded);
    EXPECT_TRUE(bothStay()) << "superseded";

    // Only the write of the state file fails. The state saved next names no picture at all, so a
    // clean-up that went by it would park both.
    persistence->setFileHookForTesting([](const QString& path) {
        if (path.endsWith(QStringLiteral("/state.json")))
            throw std::runtime_error("disk full");
    });
    EXPECT_FALSE(saveNaming({}));
    persistence->setFileHookForTesting({});
    EXPECT_TRUE(bothStay()) << "the write failed";

    // The same names as in the late save, now with the next sequence: the pasted picture is
    // parked, which shows that it stayed above because of the rules and not because no clean-up
    // runs.
    ASSERT_TRUE(saveNaming({ first }));
    persistence->flush();
    EXPECT_FALSE(QFileInfo::exists(boardFile(pasted + ".png")));
    EXPECT_TRUE(QFileInfo::exists(ParkedImages::path(pasted)));
}

// A board folder per case: the files of its Images folder and beside its state, the pictures
// parked before, and what the saved state names; then what stays, what is parked and what the
// clean-up logs.
TEST_F(ImageCleanupTest, OrphanedPngsAndSetAsideStatesDecideWhatIsParked)
{
    const QString a = contentId('a');
    const QString b = contentId('b');
    const QString uuid = newUuidId();
    const QString original = QStringLiteral("state.json.original-20250102T103000Z");
    const QString unreadable = QStringLiteral("state.json.unreadable-20250102T103000Z");
    const auto stateNaming = [](const QString& imageId) {
        return R"({"annotations":[{"type":"snip","backgroundImageID":")" + imageId.toUtf8()
            + R"(","points":[[20000000,0]]}],"zoomScale":1,"zoomOffset":[0,0]})";
    };
    // An empty `logged` skips the check for a log line, but an empty `staying` does demand that
    // the Images folder is empty or missing.
    struct Case {
        const char* what;
        QStringList pictures; // in the Images folder
        std::map<QString, QByteArray> besideState; // set-aside states and their text
        QStringList parkedBefore;
        QStringList named; // by the saved state
        QStringList staying; // in the Images folder afterwards
        QStringList parked; // in "temp/images" afterwards
        QString logged; // "%1" the board's id
        QtMsgType loggedAtLeast = QtDebugMsg;
        bool withoutImagesFolder = false;
        QString unreadableBesideState; // a set-aside state that cannot be read
    };
    // In the damaged state the text stops inside a key, so it is not valid JSON, yet it contains
    // the id b: b.png stays, and a.png, named nowhere, is parked. The row after it has no closing
    // bracket and gives the id of 64 a's in capitals, and a.tiff still stays. When a set-aside
    // state cannot be read at all, no picture can be ruled out, so all of them stay.
    const Case cases[] = {
        { "a PNG named by no image id is parked under its own name",
            { a + ".png", "Kestrel notes.png", "readme.txt" }, {}, {}, { a },
            { a + ".png", "readme.txt" }, { "Kestrel notes.png" },
            "Moved orphaned PNG to temp: <file>", QtDebugMsg, false, {} },
        { "in any letter case of its extension", { "Notes.PNG" }, {}, {}, {}, {}, { "Notes.PNG" },
            "Moved orphaned PNG to temp: <file>", QtDebugMsg, false, {} },
        { "one parked already goes", { "notes.png" }, {}, { "notes.png" }, {}, {}, { "notes.png" },
            "Removed orphaned PNG: <file> since it exists in temp", QtDebugMsg, false, {} },
        { "one that the state names stays", { "notes.png" }, {}, {}, { "notes" }, { "notes.png" },
            {}, "", QtDebugMsg, false, {} },
        { "the pictures a kept original names stay, the others are parked",
            { a + ".png", b + ".png", "notes.png" }, { { original, stateNaming(a) } }, {}, {},
            { a + ".png" }, { b + ".png", "notes.png" }, "Moved unused PNG to temp: " + b, QtDebugMsg,
            false, {} },
        { "a damaged set-aside state keeps what its text names", { a + ".png", b + ".png" },
            { { unreadable,
                R"({"annotations":[{"backgroundImageID":")" + b.toUtf8() + R"(","ty)" } },
            {}, {}, { b + ".png" }, { a + ".png" }, "Moved unused PNG to temp: " + a, QtDebugMsg,
            false, {} },
        { "in another letter case too", { uuid + ".png", a + ".tiff" },
            { { unreadable,
                "[\"" + uuid.toLower().toUtf8() + "\", \"" + a.toUpper().toUtf8() + "\"" } },
            {}, {}, { uuid + ".png", a + ".tiff" }, {}, "", QtDebugMsg, false, {} },
        { "a set-aside state that cannot be read keeps every picture", { a + ".png", "notes.png" },
            {}, {}, {}, { a + ".png", "notes.png" }, {},
            "Left the pictures of board %1 in place: a state set aside in its folder cannot be "
            "read",
            QtInfoMsg, false, unreadable },
        { "a board without an Images folder is an error", {}, {}, {}, {}, {}, {},
            "Error during image cleanup for board %1: the board has no Images folder",
            QtCriticalMsg, true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The parking folder is shared by the boards and the cases reuse ids and names, so what
        // one case parks would count as parked before in the next. A folder that is not there is
        // no failure for removeRecursively.
        ASSERT_TRUE(QDir(Paths::tempImagesDir()).removeRecursively());
        const QUuid cleanedBoard = QUuid::createUuid();
        ASSERT_TRUE(persistence->createBoardState(cleanedBoard));
        persistence->flush(); // the clean-up after the first, empty state has run
        const QString images = boardImagesFolderPath(cleanedBoard) + '/';
        for (const QString& name : c.pictures) {
            // Names ending in PNG or TIFF, in any letter case, get a real picture in that format;
            // anything else gets plain text. So `notes.png` is a readable PNG here and differs
            // from the others by its name alone.
            const QString suffix = QFileInfo(name).suffix().toUpper();
            if (suffix == "PNG" || suffix == "TIFF")
                writePicture(images + name, Qt::red, suffix.toLatin1().constData());
            else
                writeBytes(images + name, "no picture");
        }
        for (const auto& [name, text] : c.besideState)
            writeBytes(boardFolderPath(cleanedBoard) + '/' + name, text);
        if (!c.unreadableBesideState.isEmpty()) {
            // A FIFO bears the name of a set-aside state but has no stored contents, and a plain
            // open for reading would wait for a writer. Mode 0600 gives the owner access, so the
            // permission bits are not what makes it unreadable.
            ASSERT_EQ(::mkfifo(QFile::encodeName(
                                   boardFolderPath(cleanedBoard) + '/' + c.unreadableBesideState)
                                   .constData(),
                          0600),
                0);
        }
        for (const QString& name : c.parkedBefore)
            writeBytes(Paths::tempImagesDir() + '/' + name, "parked before");
        if (c.withoutImagesFolder) {
            ASSERT_TRUE(QDir(images).removeRecursively());
        }
        const PersistenceLog log;

        ASSERT_TRUE(persistence->saveBoardState(stateListing({ c.named.cbegin(), c.named.cend() }),
            cleanedBoard, persistence->nextSnapshotSequence()));
        persistence->flush();

        // A missing Images folder lists as empty, which fits the last case. Both lists are sorted
        // because the UUID in one case is new on each run and may come before or after the a's.
        QStringList staying = QDir(images).entryList(QDir::Files | QDir::System, QDir::Name);
        QStringList expectedStaying = c.staying;
        expectedStaying.sort();
        EXPECT_EQ(staying, expectedStaying);
        for (const QString& name : c.parked)
            EXPECT_TRUE(QFileInfo::exists(Paths::tempImagesDir() + '/' + name))
                << name.toStdString();
        for (const QString& name : c.parkedBefore)
            EXPECT_EQ(readBytes(Paths::tempImagesDir() + '/' + name), "parked before");
        for (const auto& [name, text] : c.besideState)
            EXPECT_EQ(readBytes(boardFolderPath(cleanedBoard) + '/' + name), text);
        if (!c.logged.isEmpty()) {
            // Only lines with a place for the board's id go through arg, which prints a warning of
            // its own when there is no place marker.
            const QString line
                = c.logged.contains("%1") ? c.logged.arg(boardIdText(cleanedBoard)) : c.logged;
            EXPECT_TRUE(log.contains(line, c.loggedAtLeast)) << line.toStdString();
        }
        EXPECT_FALSE(log.contains("Kestrel")) << "a file's own name stays out of the log";
    }
}

} // namespace
