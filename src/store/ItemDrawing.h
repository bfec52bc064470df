#pragma once

#include "models/Annotation.h"

#include <QPointF>

#include <memory>
#include <optional>

class AnnotationManager;
class SnapPositionFinder;

// What a drawing drag remembers while it runs, apart from the item being drawn. It belongs to
// that item: createNewAnnotation starts it afresh and it is reset whenever the item is
// committed or dropped, so nothing of one drag reaches the next.
struct DrawingGesture {
    std::optional<QPointF> shapeStartPoint; // the fixed corner of a box being drawn
    std::optional<QPointF> shiftStartPoint; // the anchor of a Shift-held pen segment
    std::optional<QPointF> lastPoint; // the previous pen position, for the pointer's speed
    double lastPointTimestamp = 0; // clock uptime of the last pen point
    double lastPointEventTime = 0; // the input event's own time of the last pen point; 0: none
};

// New items drawn by a drag of the canvas, made through the store's operations: the item being
// drawn lives in the store's currentAnnotation, is reshaped on every pointer move and is
// committed on top of the board on release. The store owns it (itemDrawing()) with the state of
// the drag in progress. Main thread only, like the store.
class ItemDrawing {
public:
    explicit ItemDrawing(AnnotationManager& store);

    // A drawing drag of the canvas, in canvas coordinates: start (nothing is being drawn),
    // every later pointer position, release. The release commits the item on top of the board
    // as one undo step; the item is not selected. With Shift held a pen segment or a line
    // keeps to steps of 45 degrees and a box is square.
    //
    // eventTime is when the pointer was there, in seconds on the clock of the input events (0
    // when the event did not say): the pen's speed is taken from it, as the hand moved, rather
    // than from when each position is handled, which a busy program does in bursts. Where two
    // positions do not both carry a time, or the times run backwards (another source, another
    // clock), the time each was handled stands in.
    void createNewAnnotation(QPointF point, double eventTime = 0);
    void updateExistingAnnotation(QPointF point, bool shiftHeld, double eventTime = 0);
    void endAnnotation();
    // The least distance between the fixed points of a pen stroke at this pointer speed
    // (canvas points per second): larger when fast, zoomed out or thick.
    double calculateAdaptiveMinimumDistance(double speed) const;
    // The state of the drawing drag in progress.
    const DrawingGesture& drawingGesture() const { return gesture_; }
    // How drawn points snap to other items: the store's own DrawingSnapPositionFinder unless
    // another is set; without a finder they stay under the pointer.
    void setSnapPositionFinder(std::shared_ptr<const SnapPositionFinder> finder);

    // The store's side of the item being drawn: emptying it forgets the drag, and moving it
    // moves the corner a box grows from.
    void resetGesture() { gesture_ = {}; }
    void moveGesture(QPointF offset);

private:
    // The per-kind steps of updateExistingAnnotation.
    void handlePenAnnotation(QPointF newPoint, bool shiftHeld, double eventTime);
    // Seconds between the last pen point and one at uptime now and the event time given; 0 or
    // less when unknown.
    double secondsSinceLastPoint(double now, double eventTime) const;
    void notePenPoint(double now, double eventTime);
    void handleLineAnnotation(QPointF newPoint, bool shiftHeld); // lines and arrows
    void handleBoxAnnotation(QPointF newPoint, bool shiftHeld); // rectangles, ellipses, snips

    AnnotationManager& store_;
    std::shared_ptr<const SnapPositionFinder> snapPositionFinder_;
    DrawingGesture gesture_;
};
