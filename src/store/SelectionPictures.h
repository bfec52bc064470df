#pragma once

#include "models/ExportOptions.h"
#include "store/ExportRenderer.h"

#include <QFuture>
#include <QImage>

#include <optional>

class AnnotationManager;

// Pictures of the store's selection: what the picture thread paints them from, read through the
// store, and the picture itself. Made for a call and dropped after it. Main thread only, like
// the store.
class SelectionPictures {
public:
    explicit SelectionPictures(const AnnotationManager& store);

    // The selected items, their laid-out texts and what a background needs, as the picture
    // thread will paint them.
    ExportSnapshot exportSnapshot() const;
    // Renders the selected items into a picture on the thread pool, from a snapshot taken now
    // (so later edits do not reach it). The future holds the picture, or none when nothing is
    // selected, the size is not positive or the picture cannot be made (logged).
    QFuture<std::optional<QImage>> exportSelectedToPNG(const ExportOptions& options) const;

private:
    const AnnotationManager& store_;
};
