/*
 * Answers which items lie under a point or in an area, from a bounds index that is rebuilt lazily.
 * A change signal only sets a flag. Queries call refresh() first and then read the store's current
 * list, so the positions returned fit that list until the next write.
 */
#include "store/AnnotationPicker.h"

#include "store/AnnotationManager.h"

AnnotationPicker::AnnotationPicker(const AnnotationManager& store, QObject* parent)
    : QObject(parent)
    , store_(store)
{
    connect(&store.changes(), &BoardChanges::annotationsChanged, this, [this] { stale_ = true; });
}

void AnnotationPicker::refresh() const
{
    const std::vector<Annotation>& annotations = store_.annotations();
    // A count that differs means a change still inside a batch of writes.
    if (stale_ || index_.itemCount() != annotations.size()) {
        index_.rebuild(annotations);
        stale_ = false;
    }
}

std::optional<std::size_t> AnnotationPicker::indexAt(QPointF point) const
{
    refresh();
    return index_.topmostAt(store_.annotations(), point);
}

std::vector<std::size_t> AnnotationPicker::candidatesIn(const QRectF& area) const
{
    refresh();
    return index_.candidatesIn(area);
}

std::optional<Annotation> AnnotationPicker::annotationAt(QPointF point) const
{
    const std::optional<std::size_t> index = indexAt(point);
    if (!index)
        return std::nullopt;
    // No write comes between the query and this read, so the position still fits.
    return store_.annotations()[*index];
}
