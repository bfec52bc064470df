#pragma once

#include "models/SnapGuide.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>
#include <span>
#include <vector>

// The rules that snap a moved selection to the items around it, and the guides that show the
// result. Boxes are standardised canvas rectangles; "within" means strictly closer than the
// threshold. Pure functions of their arguments; any thread.
struct MoveSnapTargets {
    // The unselected items' boxes in paint order, and those of them in view.
    std::span<const QRectF> all;
    std::span<const QRectF> visible;
    double threshold = 5; // canvas points
    double rowTolerance = 5; // how near two centres across an axis are to share a row
    std::optional<QSizeF> window; // the overlay's size; its centre is a target
};

// The offset that moves `selection` by about `offset` onto the nearest lines: first alignment
// (window centre, then edges and centres of every target, the last match winning), then equal
// spacing with visible neighbours in the same row, then the middle between the nearest visible
// neighbours on each side. Each rule starts from the previous one's offset.
QPointF snapMoveOffset(const QRectF& selection, QPointF offset, const MoveSnapTargets& targets);

// The guides for a selection standing at `moved`: alignment guides, then equal-spacing guides,
// then equidistant guides.
std::vector<SnapGuide> moveSnapGuides(const QRectF& moved, const MoveSnapTargets& targets);
