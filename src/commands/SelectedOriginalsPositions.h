#pragma once

#include "models/Annotation.h"

#include <QSet>
#include <QUuid>

#include <vector>

class AnnotationReader;

// Where the originals of a value edit lie on the board while they are exactly the selected
// items, as in an edit that nothing has disturbed since it began: every id on the board once, as
// many originals as selected ids, each original selected and lying above the one before (so
// none is counted twice). Kept from one call of the edit to the next, so that a drag step finds
// its items again without a lookup by id.
class SelectedOriginalsPositions {
public:
    // The positions in the originals' order, or null when the originals are not exactly the
    // selection. Valid until the next call.
    const std::vector<size_t>* find(
        const AnnotationReader& store, const std::vector<Annotation>& originals);

private:
    // Whether the positions found last still hold: the originals have the ids they were found
    // for, in the same order, the selection is the one they were found for, and each position
    // still holds its original's id.
    bool stillHold(const AnnotationReader& store, const std::vector<Annotation>& originals);
    bool search(const AnnotationReader& store, const std::vector<Annotation>& originals);

    std::vector<size_t> positions_;
    std::vector<QUuid> ids_; // the originals' ids they were found for
    // The selection they were found for: shared with the store's while it stays, so that
    // comparing them costs nothing.
    QSet<QUuid> selection_;
    bool found_ = false;
};
