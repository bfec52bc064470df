/*
 * Keeps two hashes in step, one from an item to its latest copy and one back.
 */
#include "store/OriginalToDuplicateMap.h"

namespace {

std::optional<QUuid> valueOf(const QHash<QUuid, QUuid>& map, const QUuid& key)
{
    const auto found = map.constFind(key);
    if (found == map.constEnd())
        return std::nullopt;
    return found.value();
}

} // namespace

void OriginalToDuplicateMap::insert(const QUuid& originalId, const QUuid& duplicateId)
{
    // The earlier copy loses its way back unless that id now belongs to another original. Copying
    // A to B, then A to C, leaves A with C and C with A.
    if (const std::optional<QUuid> replaced = duplicateOf(originalId);
        replaced && originals_.value(*replaced) == originalId)
        originals_.remove(*replaced);
    duplicates_.insert(originalId, duplicateId);
    originals_.insert(duplicateId, originalId);
}

std::optional<QUuid> OriginalToDuplicateMap::duplicateOf(const QUuid& originalId) const
{
    return valueOf(duplicates_, originalId);
}

std::optional<QUuid> OriginalToDuplicateMap::originalOf(const QUuid& duplicateId) const
{
    return valueOf(originals_, duplicateId);
}
