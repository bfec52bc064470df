#pragma once

#include "models/Annotation.h"
#include "ui/canvas/AnnotationShapes.h"
#include "utils/HandleShapes.h"

#include <QRectF>

#include <optional>

class QPainter;

// The canvas's flags of one item.
struct AnnotationViewState {
    bool isHovered = false;
    bool isSelected = false;
    bool isHighlighted = false;
    bool isEditing = false; // the text being edited
    bool operator==(const AnnotationViewState&) const = default;
};

// Paints one item as the user sees it: its content by kind with its colour styles, and, while
// it is selected, highlighted, hovered or edited outside presentation mode, its selection
// overlay (a blue outline, and resize handles on a selected box turned off the right angles).
// Stroke widths are canvas units; outline and handle sizes are screen points divided by the
// zoom scale. Paints in canvas coordinates: the painter's transform maps them to the device,
// with antialiasing on. Holds references: the item and shapes must outlive it.
class AnnotationView {
public:
    AnnotationView(const Annotation& annotation, const AnnotationShapes& shapes,
        AnnotationViewState state, double zoomScale, bool isPresentationModeEnabled);

    // Paints only the pieces of the content (stroke pieces, glyphs, the fill) that reach this
    // canvas area, to which the painter is clipped anyway. Everything by default.
    void limitTo(const QRectF& canvasArea) { area_ = canvasArea; }

    // The content, then the overlay when there is one.
    void paint(QPainter& painter) const;
    void paintContent(QPainter& painter) const;
    void paintOverlay(QPainter& painter) const;

    bool hasOverlay() const;
    // The canvas area that paint() may touch.
    QRectF paintBounds() const;

    // The overlay's outline width: 2 screen points while hovered or highlighted, else 1, never
    // below 0.2 canvas units.
    double outlineWidth() const;
    // Whether the overlay shows resize handles: a selected box (circle, rectangle, snip, text)
    // with its turned box, turned by an angle that is not a whole multiple of 90°.
    bool showsResizeHandles() const;
    // The handles on the corners and edge midpoints of the turned box, 4 screen points, never
    // below 1 canvas unit.
    AllHandlesShape resizeHandles() const;

private:
    // The border stroke: its kept outline filled, or Qt's thinnest line for no width.
    void paintStroke(
        QPainter& painter, Qt::PenCapStyle cap, Qt::PenJoinStyle join, bool closed) const;
    void paintSnipImage(QPainter& painter) const;
    // Whether a piece with these canvas bounds reaches the area painting is limited to.
    bool reaches(const QRectF& bounds) const { return !area_ || area_->intersects(bounds); }

    const Annotation& annotation_;
    const AnnotationShapes& shapes_;
    AnnotationViewState state_;
    double zoomScale_;
    bool isPresentationModeEnabled_;
    std::optional<QRectF> area_;
};
