#pragma once

#include "ui/cursors/CanvasCursor.h"

#include <QHash>
#include <QString>

#include <list>

// The most recently used cursors by key, bounded in their count and in the bytes of their
// pictures. Finding a key makes it the most recent; inserting under a key replaces its cursor;
// the least recent entries leave first. A cursor handed out stays valid after its entry leaves.
class CursorCache {
public:
    CursorCache(int capacity, qint64 maximumBytes);

    // The cursor under the key, or null.
    CanvasCursor::Pointer find(const QString& key);
    void insert(const QString& key, CanvasCursor::Pointer cursor);
    bool contains(const QString& key) const { return index_.contains(key); }
    int size() const { return int(entries_.size()); }
    qint64 bytes() const { return bytes_; }
    void clear();

private:
    struct Entry {
        QString key;
        CanvasCursor::Pointer cursor;
        qint64 bytes = 0;
    };
    void evict();

    int capacity_;
    qint64 maximumBytes_;
    std::list<Entry> entries_; // most recent first
    QHash<QString, std::list<Entry>::iterator> index_;
    qint64 bytes_ = 0;
};
