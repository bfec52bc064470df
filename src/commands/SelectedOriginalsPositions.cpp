/*
 * Keeps the positions of the originals in the store's item list from one call to the next and
 * looks them up by id again only when they no longer fit. find asks stillHold about the kept
 * result first and falls back on search, which refills the positions, the ids and the selection
 * together. The ids and positions run in parallel: entry i of both belongs to original i.
 */
#include "commands/SelectedOriginalsPositions.h"

#include "store/AnnotationReader.h"

const std::vector<size_t>* SelectedOriginalsPositions::find(
    const AnnotationReader& store, const std::vector<Annotation>& originals)
{
    if (found_ && stillHold(store, originals))
        return &positions_;
    // A search that gives up part way leaves its lists partly filled, so found_ alone tells
    // whether they may be used.
    found_ = search(store, originals);
    return found_ ? &positions_ : nullptr;
}

bool SelectedOriginalsPositions::stillHold(
    const AnnotationReader& store, const std::vector<Annotation>& originals)
{
    // With every id on the board once, the item holding an original's id is the only one.
    if (originals.size() != positions_.size() || !store.hasUniqueIds()
        || store.selectedAnnotations() != selection_)
        return false;
    selection_ = store.selectedAnnotations(); // shared again after an equal one replaced it
    const std::vector<Annotation>& items = store.annotations();
    for (size_t i = 0; i < positions_.size(); ++i) {
        if (ids_[i] != originals[i].id || positions_[i] >= items.size()
            || items[positions_[i]].id != ids_[i])
            return false;
    }
    return true;
}

bool SelectedOriginalsPositions::search(
    const AnnotationReader& store, const std::vector<Annotation>& originals)
{
    positions_.clear();
    ids_.clear();
    selection_ = store.selectedAnnotations();
    if (originals.empty() || qsizetype(originals.size()) != selection_.size()
        || !store.hasUniqueIds())
        return false;
    positions_.reserve(originals.size());
    ids_.reserve(originals.size());
    for (const Annotation& original : originals) {
        const std::optional<qsizetype> index = store.indexOfAnnotation(original.id);
        // Strictly rising positions rule out a repeat: 2, 5, 5 stops at the second 5.
        if (!index || (!positions_.empty() && size_t(*index) <= positions_.back())
            || !selection_.contains(original.id))
            return false;
        positions_.push_back(size_t(*index));
        ids_.push_back(original.id);
    }
    return true;
}
