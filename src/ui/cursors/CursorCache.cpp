/*
 * Keeps a list ordered by use and a hash from key to list position. Lookups and insertions move
 * entries to the front, and eviction takes them from the back. Both containers and the byte total
 * must change together.
 */
#include "ui/cursors/CursorCache.h"

#include <algorithm>

CursorCache::CursorCache(int capacity, qint64 maximumBytes)
    : capacity_(std::max(1, capacity))
    , maximumBytes_(std::max<qint64>(0, maximumBytes))
{
}

CanvasCursor::Pointer CursorCache::find(const QString& key)
{
    const auto found = index_.constFind(key);
    if (found == index_.constEnd())
        return nullptr;
    // Splicing relinks the node without copying it, so the iterators in the index stay valid.
    entries_.splice(entries_.begin(), entries_, *found);
    return entries_.front().cursor;
}

void CursorCache::insert(const QString& key, CanvasCursor::Pointer cursor)
{
    // The old entry's bytes are subtracted before it goes; a null cursor thus simply removes the
    // key.
    if (const auto found = index_.constFind(key); found != index_.constEnd()) {
        bytes_ -= (*found)->bytes;
        entries_.erase(*found);
        index_.remove(key);
    }
    if (!cursor)
        return;
    const qint64 bytes = cursor->image().sizeInBytes();
    entries_.push_front({ key, std::move(cursor), bytes });
    index_.insert(key, entries_.begin());
    bytes_ += bytes;
    evict();
}

void CursorCache::clear()
{
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

void CursorCache::evict()
{
    // The newest entry stays even when it alone is over the byte limit.
    while (entries_.size() > 1 && (int(entries_.size()) > capacity_ || bytes_ > maximumBytes_)) {
        bytes_ -= entries_.back().bytes;
        // The key lives in the entry, so the index is cleaned before the pop.
        index_.remove(entries_.back().key);
        entries_.pop_back();
    }
}
