// Read-only queries by id. The id index makes them constant time; it is rebuilt once after a
// write that moved items.

#include "store/AnnotationManager.h"

#include "models/AnnotationKind.h"

// The position is good only until items are next added, removed or reordered; an unknown id gives
// none.
std::optional<qsizetype> AnnotationManager::indexOfAnnotation(const QUuid& id) const
{
    if (indexIsStale_)
        rebuildIndex();
    const auto found = indexById_.constFind(id);
    if (found == indexById_.constEnd())
        return std::nullopt;
    return found.value();
}

bool AnnotationManager::hasUniqueIds() const
{
    if (indexIsStale_)
        rebuildIndex();
    // Items that share an id share one entry in the index: ids A, B, A give 2 entries against 3
    // items, so the answer is false. An empty board counts as unique.
    return indexById_.size() == qsizetype(annotations_.size());
}

std::optional<Annotation> AnnotationManager::getAnnotationById(const QUuid& id) const
{
    const std::optional<qsizetype> index = indexOfAnnotation(id);
    if (!index)
        return std::nullopt;
    return annotations_[size_t(*index)];
}

std::optional<Annotation> AnnotationManager::getSingleLineOrArrow() const
{
    if (selectedAnnotations_.size() != 1)
        return std::nullopt;
    // The selection holds ids, not items, so the one selected id may name nothing on the board;
    // the result is then none.
    std::optional<Annotation> annotation = getAnnotationById(*selectedAnnotations_.cbegin());
    if (!annotation)
        return std::nullopt;
    if (!traitsOf(annotation->type).isDrawnFromEndPoints)
        return std::nullopt;
    return annotation;
}

std::vector<Annotation> AnnotationManager::selectedAnnotationsInPaintOrder() const
{
    std::vector<Annotation> selected;
    // Walks the items and not the selection, because a QSet has no dependable order; selected ids
    // without an item drop out.
    for (const Annotation& annotation : annotations_) {
        if (selectedAnnotations_.contains(annotation.id))
            selected.push_back(annotation);
    }
    return selected;
}

std::vector<Annotation> AnnotationManager::selectedTextAnnotations() const
{
    std::vector<Annotation> texts;
    for (const Annotation& annotation : annotations_) {
        if (traitsOf(annotation.type).holdsText && selectedAnnotations_.contains(annotation.id))
            texts.push_back(annotation);
    }
    return texts;
}
