/*
 * Answers which item lies topmost under a point, using an index that is rebuilt lazily. A change
 * in the store only marks the index stale, and the next lookup pays for the rebuild, so many
 * changes between two lookups cost one.
 */
#include "managers/AnnotationPicker.h"

#include "managers/AnnotationManager.h"

AnnotationPicker::AnnotationPicker(const AnnotationManager& store, QObject* parent)
    : QObject(parent)
    , store_(store)
{
    connect(&store, &AnnotationManager::annotationsChanged, this, [this] { stale_ = true; });
}

std::optional<std::size_t> AnnotationPicker::indexAt(QPointF point) const
{
    const std::vector<Annotation>& annotations = store_.annotations();
    // A count that differs means a change still inside a batch of writes.
    if (stale_ || index_.itemCount() != annotations.size()) {
        index_.rebuild(annotations);
        stale_ = false;
    }
    return index_.topmostAt(annotations, point);
}

std::optional<Annotation> AnnotationPicker::annotationAt(QPointF point) const
{
    const std::optional<std::size_t> index = indexAt(point);
    if (!index)
        return std::nullopt;
    // The position is valid only for the store's list as it stands now, so the item is copied out
    // at once.
    return store_.annotations()[*index];
}
