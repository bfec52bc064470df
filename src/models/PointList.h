#pragma once

#include <QPointF>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// The points of an item. Copies share one block of points until one of them is changed
// through edit(): the canvas keeps a copy of every item of a board, which then costs no second
// set of points, and making it costs no copying of them.
//
// Reading never copies. A reference from edit() is good until the list is next copied or
// assigned; writing through it after the list was copied would change the copy too.
class PointList {
public:
    using value_type = QPointF;
    using size_type = std::size_t;
    using const_iterator = std::vector<QPointF>::const_iterator;
    using iterator = const_iterator;

    PointList() = default;
    PointList(std::vector<QPointF> points); // NOLINT(google-explicit-constructor): a plain value
    PointList(std::initializer_list<QPointF> points);

    // The points, shared with the copies.
    const std::vector<QPointF>& values() const { return points_ ? *points_ : none(); }
    operator const std::vector<QPointF>&() const { return values(); } // NOLINT
    // The points to change: copied first when a copy of this list shares them.
    std::vector<QPointF>& edit();

    std::size_t size() const { return values().size(); }
    bool empty() const { return values().empty(); }
    std::size_t capacity() const { return values().capacity(); }
    const QPointF* data() const { return values().data(); }
    const QPointF& operator[](std::size_t i) const { return values()[i]; }
    const QPointF& front() const { return values().front(); }
    const QPointF& back() const { return values().back(); }
    const_iterator begin() const { return values().begin(); }
    const_iterator end() const { return values().end(); }

    void clear() { points_.reset(); }
    void push_back(const QPointF& point) { edit().push_back(point); }
    template <typename... Args> void emplace_back(Args&&... args)
    {
        edit().emplace_back(std::forward<Args>(args)...);
    }
    void reserve(std::size_t count) { edit().reserve(count); }
    void resize(std::size_t count) { edit().resize(count); }
    template <typename It> void assign(It first, It last) { overwritten().assign(first, last); }

    // Whether this list and that one share their block of points: then they hold the same bits.
    bool sharesWith(const PointList& other) const { return points_ == other.points_; }

    // As the vectors compare: each point with QPointF's own (fuzzy) equality.
    friend bool operator==(const PointList& a, const PointList& b)
    {
        return a.values() == b.values();
    }
    friend bool operator==(const PointList& a, const std::vector<QPointF>& b)
    {
        return a.values() == b;
    }

private:
    static const std::vector<QPointF>& none();
    // A block of this list's own to overwrite: a shared one is left to the copies, not copied.
    std::vector<QPointF>& overwritten();

    std::shared_ptr<std::vector<QPointF>> points_;
};
