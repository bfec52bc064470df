#pragma once

#include "models/Annotation.h"
#include "models/AnnotationType.h"
#include "models/SnapGuide.h"

#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <span>
#include <vector>

// The texts and places of the size labels the canvas shows: the selection's size, the size,
// length, angle or radius of the item being drawn, the size of the text being edited and the
// distance of a snap guide. Places are canvas points at which a label is centred; the offsets
// below the thing measured are screen points divided by the zoom scale. Pure; any thread.

struct CanvasLabel {
    QString text;
    QPointF center;
    bool operator==(const CanvasLabel&) const = default;
};

// The number format of every label: rounded to hundredths with halves away from zero and
// written as the shortest text that reads back as that value, with ".0" when it is whole
// (150 → "150.0", 80.456 → "80.46", 12.5 → "12.5").
QString twoDecimalText(double value);

// "L px" for the distance between a selected line's or arrow's two ends, 20 screen points
// below their middle. None with fewer than two points.
std::optional<CanvasLabel> lineSelectionLabel(const Annotation& lineOrArrow, double zoomScale);

// "W × H" of the selection's bounds, with " | R°" added when a selected item is turned (R of
// the first such item in paint order), 20 screen points below the bounds. None when the
// bounds are not finite.
std::optional<CanvasLabel> selectionBoundsLabel(const QRectF& selectionBounds,
    std::span<const Annotation> annotations, const QSet<QUuid>& selectedIds, double zoomScale);

// The label of the item being drawn with the given tool: the size of a text, rectangle, snip
// or circle (with its radius while Shift is held) below its bounds, the length of a line or
// arrow (with its angle while Shift is held) below its middle. None for pens, for the pen and
// eraser tools, and for geometry that is not finite.
std::optional<CanvasLabel> drawnAnnotationLabel(
    const Annotation& drawn, AnnotationType currentTool, bool isShiftPressed, double zoomScale);

// "W × H" of the text being edited, below its bounds, also when its width is 0. None when its
// bounds are not finite.
std::optional<CanvasLabel> editedTextLabel(const Annotation& text, double zoomScale);

// "M px" of a guide's measurement: at the middle of a direct guide, 15 screen points below a
// horizontal one or right of a vertical one. None without a finite measurement.
std::optional<CanvasLabel> snapGuideLabel(const SnapGuide& guide, double zoomScale);

// Whether a guide has the finite coordinates its kind of line needs: both points of a direct
// guide, the line fields of a spacing or alignment guide; an equidistant guide always.
bool isDrawableSnapGuide(const SnapGuide& guide);

// Whether a guide is drawn as the segment between its two points.
bool isDirectSnapGuide(const SnapGuide& guide);
