#pragma once

#include "store/GradientDragType.h"
#include "store/GradientHitTestResult.h"

#include <QPointF>
#include <QUuid>

#include <optional>
#include <utility>

class AnnotationManager;

// The pointer's work on the gradient controls of the one selected item: the control it hovers
// and the drag of a control in progress. The canvas's editing keeps it while the canvas routes
// the pointer, and it tells the store what to change through the store's gradient operations.
// Main thread; the store must outlive it.
class GradientControlDrag {
public:
    explicit GradientControlDrag(AnnotationManager& store);

    const std::optional<GradientHitTestResult>& hovered() const { return hover_; }
    void setHovered(std::optional<GradientHitTestResult> hover) { hover_ = std::move(hover); }
    bool isDragging() const { return drag_.has_value(); }
    // A control is dragged, lies under the store's last pointer position, or is hovered.
    bool isInteracting() const;

    // A press on a control, the pointer while it is held, the release. The release is a click
    // within 2/zoom points (a stop opens the colour selector, the band adds a stop, a handle is
    // put back) or else ends the drag as one undo step "gradient change" (stops put in order).
    // The release answers false when no drag was in progress.
    void start(const GradientHitTestResult& control);
    void moveTo(QPointF point);
    bool end(QPointF startLocation, QPointF endLocation);
    // Ends a drag whose release will not come (the overlay hidden, another board opened, the
    // program ending) where the pointer left it, as a release away from the press does: one undo
    // step, never a click.
    void endCutShort();

private:
    struct Drag {
        QUuid annotationId;
        GradientDragType type;
    };

    void finish(const Drag& drag);

    AnnotationManager& store_;
    std::optional<GradientHitTestResult> hover_;
    std::optional<Drag> drag_;
};
