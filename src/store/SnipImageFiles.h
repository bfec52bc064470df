#pragma once

#include "models/Annotation.h"

#include <QUuid>

#include <vector>

class AnnotationManager;

// The picture files of snips that leave the board through an undoable operation wait in the
// parking folder until undo or redo brings the snips back. Snips with the same picture share one
// file, so a file is parked only when no item staying on the board still uses it, and bringing
// back never removes a file: a parked copy may still be what another removed snip comes back to.
// The moves run on the store's image file queue (imageFileQueue()), and are waited for, so that
// they keep their order with the saves; without one they run on the calling thread. Made for a
// call and dropped after it. Main thread only, like the store.
class SnipImageFiles {
public:
    explicit SnipImageFiles(const AnnotationManager& store);

    // Move the picture files of snips that leave the board into the parking folder, and back
    // into the open board's Images folder when they return. Only snips holding a picture take
    // part. Failures go to the log; the items are not touched.
    void handleSnipImagesForDeletion(const std::vector<Annotation>& annotations) const;
    void handleSnipImagesForRestoration(const std::vector<Annotation>& annotations) const;
    // Writes the picture of every snip whose file is missing from the board's Images folder,
    // under the item's own image id (a picture without one under its content id). Runs on the
    // saver's queue before the board is written; nothing is written for a board whose folder
    // is gone. Failures go to the log.
    static void ensureImagesStored(
        const QUuid& boardId, const std::vector<Annotation>& annotations);

private:
    const AnnotationManager& store_;
};
