#pragma once

#include <QHash>
#include <QUuid>

#include <optional>

// Which copy was made last of each duplicated item, and back from a copy to the item it was
// made from, both in constant time. An entry is replaced by a later copy of the same item and
// never removed; a replaced copy no longer leads back to its item.
class OriginalToDuplicateMap {
public:
    void insert(const QUuid& originalId, const QUuid& duplicateId);
    std::optional<QUuid> duplicateOf(const QUuid& originalId) const;
    std::optional<QUuid> originalOf(const QUuid& duplicateId) const;
    qsizetype size() const { return duplicates_.size(); }

private:
    QHash<QUuid, QUuid> duplicates_; // original → its latest copy
    QHash<QUuid, QUuid> originals_; // copy → its original, for the latest copies only
};
