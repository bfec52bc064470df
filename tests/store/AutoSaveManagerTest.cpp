#include "PersistenceTestSupport.h"

#include "appstate/ImageCache.h"
#include "appstate/JsonCodec.h"
#include "appstate/SerializableAnnotation.h"
#include "platform/Paths.h"
#include "support/CategoryLog.h"

#include <QDir>
#include <QImage>

#include <condition_variable>
#include <mutex>

namespace {

// A store whose saver is the real auto-saver writing through the persistence object; the writes
// that reach the disk are counted.
class AutoSaveManagerTest : public PersistenceTest {
protected:
    AutoSaveManagerTest()
    {
        auto made = std::make_unique<AutoSaveManager>(*store, persistence, clock, &view);
        saver = made.get();
        store->setSaveSink(std::move(made));
        QObject::connect(
            &persistence, &StatePersistence::boardStateSaved, &persistence,
            [this] { ++boardWrites; }, Qt::DirectConnection);
        QObject::connect(
            &persistence, &StatePersistence::globalStateSaved, &persistence,
            [this] { ++globalWrites; }, Qt::DirectConnection);
    }

    // Lets every queued write run and its completion reach the saver.
    void settle()
    {
        persistence.flush();
        QCoreApplication::sendPostedEvents();
    }

    void change(double x) { store->appendAnnotation(makeRectangle(x, 0)); }

    size_t itemsOnDisk()
    {
        const LoadResult<BoardState> loaded = persistence.loadBoardState(boardId);
        return loaded.isLoaded() ? loaded.value().annotations.size() : 0;
    }

    AutoSaveManager* saver = nullptr; // owned by the store
    std::atomic<int> boardWrites { 0 };
    std::atomic<int> globalWrites { 0 };
};

// Holds the write queue until opened.
class QueueGate {
public:
    explicit QueueGate(SerialQueue& queue)
    {
        queue.async([this] {
            std::unique_lock lock(mutex_);
            opened_.wait(lock, [this] { return open_; });
        });
    }
    void open()
    {
        {
            const std::scoped_lock lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

TEST_F(AutoSaveManagerTest, TenChangesATenthOfASecondApartGiveOneWriteHalfASecondAfterTheLast)
{
    EXPECT_EQ(saver->debounceInterval(), 0.5);
    for (int i = 0; i < 10; ++i) {
        if (i > 0) {
            clock.advance(0.1);
            EXPECT_FALSE(saver->fireIfDue());
        }
        change(i * 20);
    }
    clock.advance(0.49);
    EXPECT_FALSE(saver->fireIfDue());
    settle();
    EXPECT_EQ(boardWrites, 0);

    clock.advance(0.01);
    EXPECT_TRUE(saver->fireIfDue());
    settle();
    EXPECT_EQ(boardWrites, 1);
    EXPECT_EQ(globalWrites, 1);
    EXPECT_EQ(itemsOnDisk(), 10u);
    EXPECT_FALSE(saver->needsSave());

    clock.advance(5);
    EXPECT_FALSE(saver->fireIfDue());
    settle();
    EXPECT_EQ(boardWrites, 1);
}

TEST_F(AutoSaveManagerTest, AForcedSaveWritesAtOnceInPlaceOfThePendingOne)
{
    change(0);
    clock.advance(0.2);
    saver->forceSave(boardId);
    EXPECT_EQ(boardWrites, 1); // written before it returned
    EXPECT_EQ(itemsOnDisk(), 1u);

    clock.advance(0.3);
    EXPECT_FALSE(saver->fireIfDue());
    settle();
    EXPECT_EQ(boardWrites, 1);
}

// Whatever the board, a forced save ends with nothing pending and nothing running. A board that
// is not open has nothing to write; a change of the open board that was waiting is written, not
// dropped.
TEST_F(AutoSaveManagerTest, AForcedSaveOfABoardThatIsNotOpenEndsWithNothingPending)
{
    const CategoryLog log("app.lumivo.AutoSaveManager");
    const QUuid closedBoard = QUuid::createUuid();

    saver->triggerSave(closedBoard); // left by a switch away from that board
    saver->forceSave(closedBoard);
    EXPECT_EQ(boardWrites, 0);
    EXPECT_EQ(globalWrites, 0);
    EXPECT_FALSE(saver->needsSave());
    EXPECT_FALSE(saver->isSaving());
    EXPECT_EQ(log.count("Forcing immediate save"), 1);
    EXPECT_EQ(log.count("Forced save completed"), 1);

    // A save whose write has run but whose end has not been seen yet.
    auto gate = std::make_unique<QueueGate>(persistence.writeQueue());
    change(0);
    clock.advance(0.5);
    EXPECT_TRUE(saver->fireIfDue());
    gate->open();
    EXPECT_TRUE(saver->isSaving());
    saver->forceSave(closedBoard);
    EXPECT_FALSE(saver->isSaving());
    EXPECT_FALSE(saver->needsSave());
    EXPECT_EQ(itemsOnDisk(), 1u);

    change(20);
    saver->forceSave(closedBoard);
    EXPECT_FALSE(saver->needsSave());
    EXPECT_EQ(itemsOnDisk(), 2u);
    clock.advance(0.5);
    EXPECT_FALSE(saver->fireIfDue());
    settle();
    EXPECT_EQ(boardWrites, 2);
    EXPECT_EQ(log.count("Forced save completed"), 3);
}

TEST_F(AutoSaveManagerTest, ChangesMadeWhileASaveRunsOrRightAfterAFlushAreWritten)
{
    auto gate = std::make_unique<QueueGate>(persistence.writeQueue());
    change(0);
    clock.advance(0.5);
    EXPECT_TRUE(saver->fireIfDue()); // captured; its write waits behind the gate
    EXPECT_TRUE(saver->isSaving());
    change(20); // made while the save runs
    gate->open();
    settle();
    EXPECT_EQ(itemsOnDisk(), 1u);
    EXPECT_TRUE(saver->needsSave());
    clock.advance(0.5);
    EXPECT_TRUE(saver->fireIfDue());
    settle();
    EXPECT_EQ(itemsOnDisk(), 2u);

    // A flush (quit, board switch) writes before it returns, and a save right after it is
    // written too: no save is ever held back for having come soon after another.
    change(40);
    store->flushPendingSave();
    EXPECT_EQ(itemsOnDisk(), 3u);
    change(60);
    clock.advance(0.5);
    EXPECT_TRUE(saver->fireIfDue());
    settle();
    EXPECT_EQ(itemsOnDisk(), 4u);
}

// The picture of an item deleted, saved without it (which cleans up the board's pictures) and
// brought back by undo shows again, and its file is where the next start reads it from.
TEST_F(AutoSaveManagerTest, APictureItemDeletedSavedAndUndoneShowsAgainWithItsFile)
{
    ImageCache::shared().resetForTesting();
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const auto picture = std::make_shared<const QImage>(image);
    Annotation snip
        = makeAnnotation(AnnotationType::snip, { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } });
    snip.backgroundImage = picture;
    snip.backgroundImageId = ImageCache::shared().store(picture, boardId);
    const QString file = boardImagesFolderPath(boardId) + '/' + *snip.backgroundImageId + ".png";
    store->appendAnnotation(snip);
    undoManager.closeEventGroup();
    store->flushPendingSave();
    settle();

    store->setSelectedAnnotations({ snip.id });
    store->deleteSelectedAnnotations();
    undoManager.closeEventGroup();
    store->flushPendingSave();
    settle();
    ASSERT_EQ(itemsOnDisk(), 0u);
    EXPECT_FALSE(QFileInfo::exists(file));

    store->undo();
    store->flushPendingSave();
    settle();
    ASSERT_EQ(store->annotations().size(), 1u);
    EXPECT_EQ(store->annotations().front().backgroundImage, picture);
    EXPECT_EQ(itemsOnDisk(), 1u);
    EXPECT_TRUE(QFileInfo::exists(file));

    // As the next start reads it: "temp" emptied, nothing in memory.
    ASSERT_TRUE(QDir(Paths::tempDir()).removeRecursively());
    ImageCache::shared().resetForTesting();
    const LoadResult<BoardState> stored = persistence.loadBoardState(boardId);
    ASSERT_TRUE(stored.isLoaded());
    const Annotation reread = annotationFromSerializable(stored.value().annotations.at(0), boardId);
    ASSERT_TRUE(reread.backgroundImage);
    EXPECT_EQ(reread.backgroundImage->pixelColor(1, 1), QColor(Qt::red));
    ImageCache::shared().resetForTesting();
}

TEST_F(AutoSaveManagerTest, QuittingWritesWhatIsStillUnsaved)
{
    change(0);
    store.reset();
    EXPECT_EQ(itemsOnDisk(), 1u);
    EXPECT_EQ(globalWrites, 1);
}

// A zoom or a pan asks for no save of its own, but a save that something else asks for, or the
// flush at quit, keeps it.
TEST_F(AutoSaveManagerTest, AZoomIsWrittenByTheNextSaveOrFlushButAsksForNone)
{
    const auto storedZoom = [this] {
        const LoadResult<BoardState> loaded = persistence.loadBoardState(boardId);
        return loaded.isLoaded() ? std::pair(loaded.value().zoomScale, loaded.value().zoomOffset)
                                 : std::pair(0.0, QSizeF());
    };
    view.setZoomLevel(1.5, QSizeF(-20, 10));
    store->noteZoomChanged();
    clock.advance(5);
    EXPECT_FALSE(saver->fireIfDue());
    settle();
    EXPECT_EQ(boardWrites, 0);

    change(0);
    clock.advance(0.5);
    EXPECT_TRUE(saver->fireIfDue());
    settle();
    EXPECT_EQ(storedZoom(), std::pair(1.5, QSizeF(-20, 10)));

    view.setZoomLevel(2.25, QSizeF(-300, -40));
    store->noteZoomChanged();
    store->flushPendingSave();
    EXPECT_EQ(boardWrites, 2);
    EXPECT_EQ(storedZoom(), std::pair(2.25, QSizeF(-300, -40)));
}

TEST_F(AutoSaveManagerTest, ACorruptStateFileIsSetAsideAndNeverOverwritten)
{
    const QByteArray damaged = QByteArrayLiteral("{\"annotations\":[{\"id\":\"12");
    const QString path = StatePersistence::boardStateFilePath(boardId);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    QStringList told;
    QObject::connect(
        &persistence, &StatePersistence::userWarning, &persistence,
        [&](const QString& message) { told << message; }, Qt::DirectConnection);

    // Start: the board opens empty; then an edit is saved.
    EXPECT_FALSE(loadState(*store, persistence, boardId, &view));
    EXPECT_TRUE(store->annotations().empty());
    ASSERT_EQ(told.size(), 1);
    change(0);
    clock.advance(0.5);
    EXPECT_TRUE(saver->fireIfDue());
    settle();

    const QStringList setAside
        = QDir(boardFolderPath(boardId)).entryList({ QStringLiteral("state.json.unreadable-*") });
    ASSERT_EQ(setAside.size(), 1);
    EXPECT_EQ(readBytes(boardFolderPath(boardId) + '/' + setAside[0]), damaged);
    EXPECT_TRUE(told[0].contains(setAside[0]));
    EXPECT_EQ(itemsOnDisk(), 1u);
}

// A stored board of the given items, as a file of an older or a foreign writer would hold them.
QByteArray storedBoard(const QList<QByteArray>& items)
{
    return R"({"annotations":[)" + items.join(',')
        + R"(],"isBackgroundEnabled":false,"zoomScale":1,"zoomOffset":[0,0]})";
}

QByteArray storedItem(const QByteArray& id, const QByteArray& type, const QByteArray& members)
{
    return R"({"id":")" + id + R"(","type":")" + type
        + R"(","fillStyle":{"color":{"red":1,"green":0,"blue":0,"opacity":1}},)"
          R"("borderStyle":{"color":{"red":0,"green":0,"blue":1,"opacity":1}},)"
          R"("cornerRadius":0,"bounds":[[0,0],[10,10]],"filled":false,"fontWeight":"regular",)"
        + members + "}";
}

const QByteArray storedId = "0A6E8A51-4B1C-4E3A-9D0B-2D9E1C7F5A10";

class StoredNumbersTest : public AutoSaveManagerTest {
protected:
    void writeStateFile(const QByteArray& bytes)
    {
        QFile file(StatePersistence::boardStateFilePath(boardId));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // A fresh store with its saver, as at a start of the program.
    void restart()
    {
        store = makeStore(boardId);
        auto made = std::make_unique<AutoSaveManager>(*store, persistence, clock, &view);
        saver = made.get();
        store->setSaveSink(std::move(made));
    }

    // Opens the board, adds a rectangle through the store and lets the saver write; the id of
    // the rectangle.
    QUuid openEditAndSave()
    {
        loadState(*store, persistence, boardId, &view);
        change(50);
        const QUuid added = store->annotations().back().id;
        clock.advance(0.5);
        EXPECT_TRUE(saver->fireIfDue());
        settle();
        return added;
    }

    // The ids of the items on disk; nothing when the file cannot be read.
    std::optional<std::vector<QUuid>> idsOnDisk()
    {
        const LoadResult<BoardState> onDisk = persistence.loadBoardState(boardId);
        if (!onDisk.isLoaded())
            return std::nullopt;
        std::vector<QUuid> ids;
        for (const SerializableAnnotation& item : onDisk.value().annotations)
            ids.push_back(item.id);
        return ids;
    }
};

TEST_F(StoredNumbersTest, HugeStoredNumbersAreBoundedSoLaterEditsAreSaved)
{
    struct Case {
        const char* what;
        QByteArray item;
        bool itemKept;
    };
    const Case cases[] = {
        { "pen points at +-1e308",
            storedItem(
                storedId, "pen", R"("points":[[-1e308,-1e308],[1e308,1e308]],"thickness":5)"),
            false },
        { "rotation of 1e308",
            storedItem(
                storedId, "pen", R"("points":[[0,0],[10,10]],"thickness":5,"rotation":1e308)"),
            true },
        { "stroke width of 1e308 on a text without a font size",
            storedItem(storedId, "text", R"("points":[[0,0]],"thickness":1e308,"text":"Hi")"),
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        writeStateFile(storedBoard({ c.item }));

        const QUuid added = openEditAndSave();
        std::vector<QUuid> expected { added };
        if (c.itemKept)
            expected.insert(expected.begin(), QUuid::fromString(QLatin1String(storedId)));
        EXPECT_EQ(idsOnDisk(), expected);
        EXPECT_FALSE(readBytes(StatePersistence::boardStateFilePath(boardId)).contains("e+308"));
    }
}

TEST_F(StoredNumbersTest, AnItemTooFarOutIsLeftOutTheUserToldAndTheFileKept)
{
    const QByteArray original = storedBoard({
        storedItem("11111111-1111-4111-8111-111111111111", "pen",
            R"("points":[[0,0],[20000000,5]],"thickness":5)"),
        storedItem(
            storedId, "rectangle", R"("points":[[0,0],[10,0],[10,10],[0,10]],"thickness":5)"),
    });
    writeStateFile(original);
    QStringList told;
    QObject::connect(
        &persistence, &StatePersistence::userWarning, &persistence,
        [&](const QString& message) { told << message; }, Qt::DirectConnection);

    const QUuid added = openEditAndSave();
    EXPECT_EQ(
        idsOnDisk(), (std::vector<QUuid> { QUuid::fromString(QLatin1String(storedId)), added }));

    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("\"Main Board\""))) << told[0].toStdString();
    const QStringList copies
        = QDir(boardFolderPath(boardId)).entryList({ QStringLiteral("state.json.original-*") });
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(told[0].contains(copies[0])) << told[0].toStdString();
    EXPECT_EQ(readBytes(boardFolderPath(boardId) + '/' + copies[0]), original);
}

// Items whose stored numbers lie within the range but whose bounds or turned corners, rebuilt on
// opening (a line's band is at least 20 wide), reach past it: saved as opened they would be
// dropped by the next read, so opening leaves them out as the reader does, keeps the file and
// tells the user. Their neighbours just inside open, save and read back.
TEST_F(StoredNumbersTest, AnItemThatOpensAlwaysSavesAndReadsBack)
{
    struct Case {
        const char* what;
        QByteArray item;
        bool itemKept;
    };
    const Case cases[] = {
        { "line from (0, 0) to (10,000,000, 2)",
            storedItem(storedId, "line", R"("points":[[0,0],[10000000,2]],"thickness":2)"), false },
        { "arrow from (0, 0) to (2, -10,000,000)",
            storedItem(storedId, "arrow", R"("points":[[0,0],[2,-10000000]],"thickness":2)"),
            false },
        { "line from (0, 0) to (9,999,980, 2)",
            storedItem(storedId, "line", R"("points":[[0,0],[9999980,2]],"thickness":2)"), true },
        { "pen from (0, 0) to (9,999,990, 9,999,990) turned by 10 degrees",
            storedItem(storedId, "pen",
                R"("points":[[0,0],[9999990,9999990]],"thickness":2,"rotation":10)"),
            false },
        { "pen from (0, 0) to (9,999,990, 9,999,990)",
            storedItem(storedId, "pen", R"("points":[[0,0],[9999990,9999990]],"thickness":2)"),
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const QByteArray original = storedBoard({ c.item });
        writeStateFile(original);
        QStringList told;
        const QMetaObject::Connection telling = QObject::connect(
            &persistence, &StatePersistence::userWarning, &persistence,
            [&](const QString& message) { told << message; }, Qt::DirectConnection);

        const QUuid added = openEditAndSave();
        QObject::disconnect(telling);
        std::vector<QUuid> expected { added };
        if (c.itemKept)
            expected.insert(expected.begin(), QUuid::fromString(QLatin1String(storedId)));
        EXPECT_EQ(idsOnDisk(), expected);
        EXPECT_EQ(told.size(), c.itemKept ? 0 : 1);
        const QStringList copies
            = QDir(boardFolderPath(boardId)).entryList({ QStringLiteral("state.json.original-*") });
        ASSERT_EQ(copies.size(), c.itemKept ? 0 : 1);
        if (!c.itemKept) {
            EXPECT_EQ(readBytes(boardFolderPath(boardId) + '/' + copies[0]), original);
            QFile::remove(boardFolderPath(boardId) + '/' + copies[0]);
        }
    }
}

} // namespace
