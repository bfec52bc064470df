#pragma once

#include "store/AnnotationReader.h"

#include <QUuid>

#include <optional>

// The layers list's order over the store's items, without copying them: display index d is the
// item at store index n − 1 − d, the top-most item first. Read at the moment of use; it reflects
// the store as it is then. Ids are found through the store's id index.
class ReversedLayers {
public:
    explicit ReversedLayers(const AnnotationReader& store)
        : store_(store)
    {
    }

    int count() const { return int(store_.annotations().size()); }
    bool contains(int displayIndex) const { return displayIndex >= 0 && displayIndex < count(); }
    // Only for a display index inside the list.
    const Annotation& at(int displayIndex) const
    {
        return store_.annotations()[size_t(count() - 1 - displayIndex)];
    }
    std::optional<int> displayIndexOf(const QUuid& id) const
    {
        const std::optional<qsizetype> storeIndex = store_.indexOfAnnotation(id);
        if (!storeIndex)
            return std::nullopt;
        return count() - 1 - int(*storeIndex);
    }
    static int storeIndex(int displayIndex, int count) { return count - 1 - displayIndex; }

private:
    const AnnotationReader& store_;
};
