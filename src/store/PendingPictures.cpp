/*
 * Makes pictures on worker threads, places them on the board they were asked for, and fills in
 * pictures that stored items name but do not hold. prepare() registers an undo step and starts the
 * work; settle() then refuses the result, places it, keeps it for a redo, or lets it wait until
 * its board is open. For stored items, readMissingPictures() loads the image cache in the
 * background and fillHeldPictures() hands the cached pictures to the items. finishAll() completes
 * the outstanding work while the caller waits.
 */
#include "store/PendingPictures.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageCache.h"
#include "appstate/ImageHandler.h"
#include "models/AnnotationKind.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

QString boardText(const std::optional<QUuid>& boardId)
{
    return boardId ? boardIdText(*boardId) : QStringLiteral("(none)");
}

// An item that names its picture by an id that can be looked up, but holds none.
bool lacksPicture(const Annotation& item)
{
    return traitsOf(item.type).holdsPicture && !item.backgroundImage && item.backgroundImageId
        && ImageHandler::isValidImageId(*item.backgroundImageId);
}

} // namespace

void fillStoredPictures(std::vector<Annotation>& items, const QUuid& boardId)
{
    // Remembers the answer for each id, an empty one too, so items that share a picture cost a
    // single retrieval.
    QHash<QString, ImageCache::Picture> found;
    for (Annotation& item : items) {
        if (!lacksPicture(item))
            continue;
        const QString& id = *item.backgroundImageId;
        auto picture = found.constFind(id);
        if (picture == found.cend())
            picture = found.insert(id, ImageCache::shared().retrieve(id, boardId));
        item.backgroundImage = *picture;
    }
}

// Returns the id the picture is stored under, which need not be the one passed in: without a valid
// id the cache's store() supplies it.
QString keepHeldPicture(AnnotationManager& store, const std::shared_ptr<const QImage>& picture,
    const std::optional<QString>& id, const QUuid& boardId)
{
    if (!id || !ImageHandler::isValidImageId(*id))
        return ImageCache::shared().store(picture, boardId);
    ImageCache::shared().storeHeld(picture, *id, boardId, store.imageFileQueue());
    return *id;
}

QString storePreparedPicture(
    AnnotationManager& store, const PreparedPicture& prepared, const QUuid& boardId)
{
    return ImageCache::shared().storePrepared(prepared, boardId, store.imageFileQueue(),
        [alive = QPointer<AnnotationManager>(&store)](const QString& reason) {
            // On the queue's thread: the store is told on its own.
            QCoreApplication* application = QCoreApplication::instance();
            // Without an application object there is no event loop to carry the warning, so it is
            // dropped.
            if (!application)
                return;
            // The application is the receiver rather than the store, which may be gone by now.
            // Whether it still exists is tested inside the queued call, on the thread it lives on.
            QMetaObject::invokeMethod(
                application,
                [alive, reason] {
                    if (alive)
                        emit alive->userWarning(
                            QStringLiteral("A picture could not be written to its board's folder "
                                           "(%1). Lumivo tries again with the next save.")
                                .arg(reason));
                },
                Qt::QueuedConnection);
        });
}

// One requested picture, shared by the work in progress, the waiting list and the undo steps. It
// holds a picture from the time settle() accepts one until place() hands it over.
struct PendingPictures::Landing {
    // Compared as an optional: a picture asked for while no board was open matches when again none
    // is open.
    std::optional<QUuid> boardId;
    Place place;
    // The target of the picture's undo step, so that a refused picture's step can be forgotten.
    // A child of the PendingPictures: the step may outlive the landing's other holders.
    QObject* stepTarget = nullptr;
    std::optional<PreparedPicture> picture; // made and not placed yet
    bool undone = false; // its step was undone before it was placed: placed again by its redo
    bool placed = false;
    std::vector<UndoManager::CapturedHandler> placing; // what placing it registered
};

PendingPictures::PendingPictures(AnnotationManager& store)
    : store_(store)
{
}

// The watchers go with this object: a picture still being made is dropped with the store.
PendingPictures::~PendingPictures() = default;

void PendingPictures::prepare(const std::optional<QUuid>& boardId, Work work, Place place,
    Refuse refuse, std::function<void()> then)
{
    // The finished handler carries this number instead of the entry itself, so a signal that comes
    // after finishAll() has settled the entry finds nothing and does no harm.
    const quint64 number = ++lastNumber_;
    auto landing = std::make_shared<Landing>();
    landing->boardId = boardId;
    landing->place = std::move(place);
    landing->stepTarget = new QObject(this);
    // Its place in the history is where the user asked for it.
    registerLandingUndo(landing);
    auto* watcher = new QFutureWatcher<Expected<PreparedPicture>>(this);
    making_.emplace(number, Making { landing, watcher, std::move(refuse), std::move(then) });
    // Connected before setFuture(), so even work that ends at once is not missed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, number] { settle(number); });
    qCDebug(lcAnnotationManager).noquote()
        << "Making a picture ready off the main thread for board" << boardText(boardId);
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

void PendingPictures::settle(quint64 number)
{
    const auto found = making_.find(number);
    if (found == making_.end())
        return; // settled by finishAll() already
    // Moved out and erased before any callback runs, because a callback may ask for another
    // picture and so change making_.
    Making making = std::move(found->second);
    making_.erase(found);
    Expected<PreparedPicture> result = making.watcher->result();
    // Deleted later, since this may be running inside the watcher's own finished signal.
    making.watcher->deleteLater();
    const std::shared_ptr<Landing>& landing = making.landing;
    if (!result) {
        // A refused picture leaves no step behind, neither the undo nor the redo that may have
        // replaced it, as both use this target.
        store_.undoManager().removeAllActions(landing->stepTarget);
        making.refuse(result.error());
    } else {
        landing->picture = std::move(result).value();
        // Checked before the board: an undone picture must not appear even when its board is open.
        if (landing->undone) {
            qCInfo(lcAnnotationManager) << "A picture undone while it was made is kept for a redo";
        } else if (landing->boardId == store_.currentBoardId()) {
            place(*landing);
        } else {
            qCInfo(lcAnnotationManager).noquote()
                << "A picture is ready for board" << boardText(landing->boardId)
                << "while another is open: it waits for its board";
            waiting_.push_back(landing);
        }
    }
    // Runs whatever the outcome was, also for a refused picture or one that still waits.
    if (making.then)
        making.then();
}

// Needs landing.picture to be set. What the callback registers for undo is captured and kept, so
// that the step registered by prepare() can run it.
void PendingPictures::place(Landing& landing)
{
    landing.placing = store_.undoManager().capture([&landing] { landing.place(*landing.picture); });
    landing.placed = true;
    landing.picture.reset(); // the item holds it now
}

void PendingPictures::registerLandingUndo(const std::shared_ptr<Landing>& landing)
{
    // One step serves both cases, because it looks at the landing's state when it runs and not
    // when it is registered.
    store_.undoManager().registerUndo(landing->stepTarget, [this, landing] {
        if (landing->placed) {
            // What placing it registered takes it away, and registers its own redo.
            UndoManager::runCaptured(landing->placing);
            return;
        }
        qCInfo(lcAnnotationManager) << "Undo keeps a picture still being made from being placed";
        // Work still running is not cancelled; the flag makes settle() hold on to its result. A
        // landing already waiting is taken off the list, or opening its board would place it after
        // all.
        landing->undone = true;
        std::erase(waiting_, landing);
        registerLandingRedo(landing);
    });
}

// Counterpart of registerLandingUndo(): each one's step registers the other, so the request can be
// undone and redone repeatedly before the picture is placed.
void PendingPictures::registerLandingRedo(const std::shared_ptr<Landing>& landing)
{
    store_.undoManager().registerUndo(landing->stepTarget, [this, landing] {
        landing->undone = false;
        // When the picture is not ready yet, clearing the flag is enough: settle() will place it
        // or let it wait.
        if (landing->picture) {
            if (landing->boardId == store_.currentBoardId())
                place(*landing);
            else
                waiting_.push_back(landing);
        }
        registerLandingUndo(landing);
    });
}

void PendingPictures::boardOpened()
{
    // Stops itemsWritten() from filling until readMissingPictures() has named the new board.
    fillsPicturesOf_.reset();
    if (waiting_.empty() || placingIsQueued_)
        return;
    // Several openings in a row share one queued call. It runs from the event loop, after the code
    // that opened the board has returned.
    placingIsQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before placing, so that a board opened while placing can queue a new call.
            placingIsQueued_ = false;
            placeWaiting();
        },
        Qt::QueuedConnection);
}

void PendingPictures::placeWaiting()
{
    const std::optional<QUuid> open = store_.currentBoardId();
    // Taken out first: placing may open a board, which adds to the list.
    std::vector<std::shared_ptr<Landing>> placing;
    std::erase_if(waiting_, [&](const std::shared_ptr<Landing>& landing) {
        if (landing->boardId != open)
            return false;
        placing.push_back(landing);
        return true;
    });
    for (const std::shared_ptr<Landing>& landing : placing) {
        qCInfo(lcAnnotationManager).noquote()
            << "Placing a picture that waited for board" << boardText(open);
        place(*landing);
    }
}

void PendingPictures::readMissingPictures()
{
    const std::optional<QUuid> boardId = store_.currentBoardId();
    if (!boardId)
        return;
    // A set, so a picture used by several items is read once.
    QSet<QString> ids;
    for (const Annotation& item : store_.annotations()) {
        if (lacksPicture(item))
            ids.insert(*item.backgroundImageId);
    }
    if (ids.isEmpty())
        return;
    // Set before the read starts: items written meanwhile can already take those pictures that
    // have reached the cache.
    fillsPicturesOf_ = boardId;
    // Numbers the reads, so that a result is used only when no newer read has begun, even if the
    // same board was reopened.
    const quint64 read = ++lastRead_;
    qCInfo(lcAnnotationManager).noquote()
        << QStringLiteral("Reading %1 pictures of board %2 off the main thread")
               .arg(ids.size())
               .arg(boardIdText(*boardId));
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, read, boardId] {
        watcher->deleteLater();
        // A board opened since reads its own; these pictures stay in memory for the next open.
        if (read != lastRead_ || store_.currentBoardId() != boardId)
            return;
        qCInfo(lcAnnotationManager).noquote()
            << "Read the pictures of board" << boardIdText(*boardId);
        fillHeldPictures();
    });
    // Kept in the image cache's memory for the board: the fill then finds them there.
    watcher->setFuture(QtConcurrent::run([ids, board = *boardId] {
        for (const QString& id : ids)
            ImageCache::shared().retrieve(id, board);
    }));
}

void PendingPictures::itemsWritten()
{
    // The first test matters: two empty optionals compare equal, so without it the fill would be
    // tried with no board open.
    if (fillsPicturesOf_ && fillsPicturesOf_ == store_.currentBoardId())
        fillHeldPictures();
}

void PendingPictures::fillHeldPictures()
{
    const std::optional<QUuid> boardId = store_.currentBoardId();
    // The flag breaks a loop: writing the items below may lead back here through itemsWritten().
    if (!boardId || isFilling_)
        return;
    // Gathered before any write, so the items are left alone when the cache has nothing for them.
    QHash<QString, ImageCache::Picture> held;
    for (const Annotation& item : store_.annotations()) {
        if (!lacksPicture(item) || held.contains(*item.backgroundImageId))
            continue;
        if (ImageCache::Picture picture
            = ImageCache::shared().held(*item.backgroundImageId, *boardId))
            held.insert(*item.backgroundImageId, std::move(picture));
    }
    if (held.isEmpty())
        return;
    isFilling_ = true;
    store_.mutateAnnotations([&held](std::vector<Annotation>& items) {
        for (Annotation& item : items) {
            // An id missing from the map yields an empty picture, which leaves that item as it
            // was.
            if (lacksPicture(item))
                item.backgroundImage = held.value(*item.backgroundImageId);
        }
    });
    isFilling_ = false;
}

void PendingPictures::finishAll()
{
    // Starts from the beginning each time, because settling one picture may add another. Calling
    // settle() directly avoids waiting for the finished signal, which needs the event loop.
    while (!making_.empty()) {
        const quint64 number = making_.begin()->first;
        making_.begin()->second.watcher->waitForFinished();
        settle(number);
    }
    placeWaiting();
    if (waiting_.empty())
        return;
    const std::optional<QUuid> open = store_.currentBoardId();
    while (!waiting_.empty()) {
        // Copied, since the landing it comes from may be erased below.
        const std::optional<QUuid> boardId = waiting_.front()->boardId;
        if (!boardId || !store_.boardWithId(*boardId)) {
            qCWarning(lcAnnotationManager).noquote()
                << "Dropped a picture made for board" << boardText(boardId)
                << "- the board is no longer listed";
            waiting_.erase(waiting_.begin());
            continue;
        }
        store_.openBoardDirectly(*boardId);
        // The board did not open. Its picture is given up, or this loop would try the same one
        // forever.
        if (store_.currentBoardId() != boardId) {
            waiting_.erase(waiting_.begin());
            continue;
        }
        // Takes out at least the front entry, whose board is now open, so the list gets shorter.
        placeWaiting();
    }
    // Goes back to the board that was open before the waiting pictures were placed, provided it is
    // still listed.
    if (open && store_.currentBoardId() != open && store_.boardWithId(*open))
        store_.openBoardDirectly(*open);
}
