#pragma once

#include <QPolygonF>
#include <QRectF>

#include <vector>

class QPainter;

// An area given by its outlines, filled together with the non-zero rule (so holes and
// overlaps come out right), with its bounding box. Kept read-only once made, it may be painted
// from several threads at once.
struct FillArea {
    std::vector<QPolygonF> contours;
    QRectF bounds;

    explicit FillArea(std::vector<QPolygonF> outlines = {});

    bool isEmpty() const { return contours.empty(); }
    // Fills the area with the painter's brush and no pen.
    void fill(QPainter& painter) const;
};
