#pragma once

#include "appstate/PreparedPicture.h"
#include "platform/Error.h"

#include <QFutureWatcher>
#include <QObject>
#include <QUuid>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class AnnotationManager;
struct Annotation;
class QImage;

// The image id under which an item's copy keeps the picture its source holds, kept for the
// board: the source's own id, which names the same picture, so that nothing is converted here;
// the board's file is made on the store's image file queue where it lacks it. A picture its
// source names by no valid id is stored anew (converted here).
QString keepHeldPicture(AnnotationManager& store, const std::shared_ptr<const QImage>& picture,
    const std::optional<QString>& id, const QUuid& boardId);
// Any thread: the items that name a picture but hold none get it from the image cache, read from
// the board's files when it is not in memory (seconds for a large picture).
void fillStoredPictures(std::vector<Annotation>& items, const QUuid& boardId);
// Keeps a picture made ready for the board in the image cache and queues its file on the store's
// image file queue, behind whatever is queued there and before the save that follows; a write that
// fails is told to the user. The picture's image id.
QString storePreparedPicture(
    AnnotationManager& store, const PreparedPicture& prepared, const QUuid& boardId);

// Pictures from outside (a paste, a drop, Choose File, the inspector's import, a snip) made ready
// off the main thread for the board that was open when they were asked for, then placed on that
// board on the main thread: at once when it is still open, otherwise as soon as it is open again
// (also through undo), after whatever opened it. A picture that cannot be made is refused at
// once. finishAll(), before the program ends, waits for the pictures still being made and places
// every one on its board.
//
// Each picture is one undo step, recorded when it is asked for, so that it keeps its place in the
// history: its undo takes away what placing it did (its handlers are captured, not registered
// anew when it is placed later), or, while the picture is still being made or waits for its board,
// keeps it from being placed, and its redo places it again. A refused picture leaves no step.
// Owned by the store (pendingPictures()). Main thread only.
class PendingPictures final : public QObject {
    Q_OBJECT
public:
    // Runs on a thread of Qt's shared pool, where Qt's own image work (a conversion, a scaling)
    // stays on that thread instead of taking the pool's other threads, which the raster engine
    // paints the overlay's frames with.
    using Work = std::function<Expected<PreparedPicture>()>;
    // Run with the picture's board open.
    using Place = std::function<void(const PreparedPicture&)>;
    using Refuse = std::function<void(const Error&)>;

    explicit PendingPictures(AnnotationManager& store);
    ~PendingPictures() override;

    // Makes the picture on the pool for the board (the one open when the user asked for it);
    // `place` gets it with that board open, `refuse` the reason it could not be made. `then` runs
    // once the picture is placed, refused or set waiting for its board.
    void prepare(const std::optional<QUuid>& boardId, Work work, Place place, Refuse refuse,
        std::function<void()> then = {});
    // Pictures being made or waiting for their board.
    std::size_t count() const { return making_.size() + waiting_.size(); }
    // The store opened a board: its waiting pictures are placed on a later turn of the event
    // loop, once what opened it has put its items there.
    void boardOpened();
    // The open board's items that name a picture but hold none (it was opened with the pictures
    // held in memory only) get their pictures read on the pool and put into them once read,
    // while that board stays open; nothing without such items. Until the board changes, items
    // written again without their picture (an undo step taken meanwhile) get it from memory.
    void readMissingPictures();
    // The store's items were written: those that name a picture read meanwhile but hold none
    // get it. Does nothing unless the open board was opened with pictures still to read.
    void itemsWritten();
    // Waits for the pictures being made, then places every waiting one: a board that is not open
    // is opened for them directly (no undo step), and the board open before is opened again.
    // Pictures of a board no longer listed are dropped (logged). For the end of the program.
    void finishAll();

private:
    // One picture asked for, from its request to its undo step's last run.
    struct Landing;
    struct Making {
        std::shared_ptr<Landing> landing;
        QFutureWatcher<Expected<PreparedPicture>>* watcher = nullptr;
        Refuse refuse;
        std::function<void()> then;
    };

    // The picture of that number is made: placed, refused or set waiting.
    void settle(quint64 number);
    // Places the waiting pictures of the open board, in the order they were made.
    void placeWaiting();
    // Places the landing's picture on the open board, keeping what the placing registered for
    // its undo step.
    void place(Landing& landing);
    // Records the landing's undo step: it undoes the placing, or keeps the picture from being
    // placed; its redo does the opposite.
    void registerLandingUndo(const std::shared_ptr<Landing>& landing);
    void registerLandingRedo(const std::shared_ptr<Landing>& landing);
    // Puts into the open board's items that lack them the pictures held in memory for them.
    void fillHeldPictures();

    AnnotationManager& store_;
    quint64 lastNumber_ = 0;
    std::map<quint64, Making> making_;
    std::vector<std::shared_ptr<Landing>> waiting_; // made, for a board not open
    bool placingIsQueued_ = false;
    // The board opened with pictures still to read, until another is opened.
    std::optional<QUuid> fillsPicturesOf_;
    bool isFilling_ = false;
    quint64 lastRead_ = 0;
};
