#pragma once

#include "models/Annotation.h"

#include <QRectF>

#include <cstddef>
#include <span>
#include <vector>

// Whether a marquee (a standardised canvas rectangle) touches an item. Strokes and outlines
// are matched within half their stroke width (at least 2, for circles at least 1), filled
// circles also by their inside, texts by their box (a turned text only by a corner inside the
// marquee); a marquee wholly inside an unfilled circle touches it, one wholly inside a
// rectangle or snip does not. Tolerances are canvas points at every zoom. Pure functions of
// their arguments; any thread.

// The test of the item's kind (its KindGeometry): pens, lines and arrows (by their points, not
// the head) by their path, rectangles and snips by their border, circles by their outline,
// texts by their box; the tools never.
bool isAnnotationIntersectingSelection(const Annotation& annotation, const QRectF& selectionRect);
bool isPathIntersectingSelection(const Annotation& annotation, const QRectF& selectionRect);
bool isRectangleBorderIntersectingSelection(
    const Annotation& annotation, const QRectF& selectionRect);
bool isCircleIntersectingSelection(const Annotation& annotation, const QRectF& selectionRect);
bool isTextIntersectingSelection(const Annotation& annotation, const QRectF& selectionRect);
// All four corners of the marquee inside the circle's closed outline.
bool isSelectionRectContainedInCircle(const QRectF& selectionRect, const Annotation& annotation);
// All four corners of the marquee inside the rectangle's four points.
bool isSelectionRectContainedInRectangle(const QRectF& selectionRect, const Annotation& annotation);

enum class MarqueeExecution { sequential, parallel };

// The indices among `candidates` (ascending indices into `annotations`) of the items the
// marquee touches, ascending. In parallel the candidates are tested in chunks, about one per
// processor, on Qt's global thread pool; the call returns once every chunk is done, with the
// same result as the sequential run. The items must not change while it runs.
std::vector<std::size_t> annotationsTouchedByMarquee(std::span<const Annotation> annotations,
    std::span<const std::size_t> candidates, const QRectF& selectionRect,
    MarqueeExecution execution);
