#pragma once

#include "models/Annotation.h"
#include "utils/HitTestIndex.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include <optional>
#include <vector>

class AnnotationManager;

// Which item of the open board lies under a canvas point, answered synchronously on the main
// thread. The bounds index behind it follows the store: every change of the items marks it
// stale, and the next query builds it again before answering, so a query never sees an older
// list and a burst of changes (a drag) costs one rebuild at most. Main thread only.
class AnnotationPicker : public QObject {
    Q_OBJECT
public:
    // The store must outlive the picker.
    explicit AnnotationPicker(const AnnotationManager& store, QObject* parent = nullptr);

    // The topmost item the point hits, as a copy of its record; nothing over empty canvas.
    std::optional<Annotation> annotationAt(QPointF point) const;
    // Its index in the store's paint order.
    std::optional<std::size_t> indexAt(QPointF point) const;

    // The indices, ascending, of the items a marquee over the area may touch (a superset).
    std::vector<std::size_t> candidatesIn(const QRectF& area) const;

    // Whether the next query answers without building the index first.
    bool isIndexCurrent() const { return !stale_; }

private:
    // Builds the index again when the items changed since.
    void refresh() const;

    const AnnotationManager& store_;
    mutable HitTestIndex index_;
    mutable bool stale_ = true;
};
