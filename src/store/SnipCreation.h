#pragma once

#include "models/Annotation.h"
#include "models/ExportBackground.h"

#include <QRectF>

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class AnnotationManager;
struct PreparedPicture;

// Snips, made through the store's operations: picture items made from a picture made ready off
// the main thread or from what the screen shows below a rectangle drawn with the snip tool, with
// their undo step, and the capture of the screen where a canvas rectangle is shown (through the
// store's screen capture and overlay window). Made for a call and dropped after it; what
// finishes later holds the store, not it. Main thread only, like the store.
class SnipCreation {
public:
    using Picture = std::shared_ptr<const QImage>;

    explicit SnipCreation(AnnotationManager& store);

    // Places the picture in the rectangle as a new snip on top of the board, stores it with the
    // board and selects the snip alone (unless a gesture is under way, which keeps its
    // selection), as one undo step. Refused without an open board. A picture that was scaled
    // down to fit the picture limits is told to the user (the store's userWarning()).
    void createSnipAnnotation(const QRectF& rect, const PreparedPicture& prepared);
    // Ends the snip tool: the rectangle being drawn becomes a snip holding a picture of what
    // the screen shows below it, selected, with the move tool, as one undo step, on the board it
    // was drawn on. Returns before the snip exists: the picture is made ready off the main
    // thread (PendingPictures). Does nothing unless a snip is being drawn.
    void finalizeSnipAnnotation();
    // Undo takes the snip away (parking its picture file), redo puts it back on top.
    void registerUndoForSnip(const Annotation& snip);
    // A picture of the screen where the canvas rectangle is shown at the current zoom: with the
    // background window, what lies below the overlay; otherwise the overlay's own pixels. Its
    // size is the rectangle's on-screen size. Gives nothing (logged) when there is no capture,
    // no overlay or no picture.
    void captureScreen(const QRectF& bounds, ExportBackground background,
        std::function<void(std::optional<QImage>)> done);

private:
    AnnotationManager& store_;
};
