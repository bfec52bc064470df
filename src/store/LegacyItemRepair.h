#pragma once

#include "models/ColorStyle.h"

#include <QPointF>
#include <QRectF>

#include <vector>

class AnnotationManager;

// Brings the items of a board stored by an earlier version up to date, on every board put on
// the canvas. Each repair publishes the items once when it changes something and marks the
// board for saving. A text item's first point becomes the anchor its bounds, alignment, flips
// and turn call for (a text without points is left alone). Rectangles and snips get exactly four
// corners and snips are filled; a snip without a picture is removed only when its picture file
// is absent: one whose file exists but cannot be read keeps its image id and draws nothing.
// Circles with fewer than four points get the corners of their box, turned with the item.
// Gradients whose stop positions do not fit their colours get equally spaced ones, also in the
// drawing style, backdrop and recent colours. Main thread only, like the store.
class LegacyItemRepair {
public:
    explicit LegacyItemRepair(AnnotationManager& store);

    // The four repairs below, in this order.
    void repairOpenedBoard();
    void fixLegacyTextAnnotationAnchors();
    void fixLegacyRectangles();
    void fixLegacyCircles();
    void fixLegacyGradients();

    static std::vector<QPointF> normalizeRectanglePoints(
        const std::vector<QPointF>& points, const QRectF& bounds);
    static std::vector<double> createEquallyDistributedPositions(int count);
    static ColorStyle migrateGradientIfNeeded(const ColorStyle& style);

private:
    AnnotationManager& store_;
};
