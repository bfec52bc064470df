#pragma once

#include "commands/DelayedSteps.h"
#include "platform/X11PointerHistory.h"
#include "ui/canvas/CanvasEventBridge.h"
#include "ui/canvas/CanvasRenderer.h"
#include "ui/canvas/CanvasScene.h"
#include "ui/canvas/FrostedCanvas.h"

#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class AnnotationManager;
class BoardChanges;
class Clock;
class QMimeData;
class ZoomableView;

// The canvas inside the zoomable view: it paints the open board through the canvas renderer and
// routes the pointer. Presses, drags, releases, double clicks and Ctrl-wheel go through its
// event bridge; moves without a button are heard by whoever watches the canvas (the cursor
// tracking view); drops go to onDrop. What the bridge does not take (plain wheel, right button,
// other buttons, pinch, a press on the text being edited) is left to the zoomable view below.
// A right click's menu request goes to onContextMenu. During a drag that traces its path
// (tracesPath), what the X server changed before the pointer's events reached the program is
// taken back from its record of the pointer (X11PointerHistory): the press goes to the bridge
// where the pointer was pressed, and the positions merged into a move before the move, each with
// its own time.
//
// It paints frame by frame: any change of the store's published state, of the zoom, or a call
// of requestFrame() asks for one frame, built on the next turn of the event loop from a fresh
// scene, and only the region the renderer reports as changed is repainted. While the zoomable
// view's transform settles, the last picture is shown scaled; once it settles, the sharp picture
// painted on the renderer's worker thread asks for the frame that shows it. The labels on the
// canvas follow the appearance of its palette, as the panels do. Once no frame has been built
// for stillMilliseconds, the renderer keeps little of its items' geometry (see
// CanvasRenderer::releaseStillMemory). Main thread only.
class CanvasView : public QWidget {
    Q_OBJECT
public:
    // The store, its change signals and clock, and the zoomable view (which becomes the
    // parent) must outlive the view.
    CanvasView(const AnnotationManager& store, const BoardChanges& changes, const Clock& clock,
        ZoomableView& host);
    ~CanvasView() override;

    CanvasEventBridge& bridge() { return bridge_; }

    // The canvas's interaction state and the window's surroundings of each frame.
    std::function<CanvasInteraction()> interaction;
    std::function<CanvasSurroundings()> surroundings;
    // Whether drops of these data are taken; the drop itself, at a view point.
    std::function<bool(const QMimeData&)> acceptsDrop;
    std::function<bool(const QMimeData&, QPointF viewPoint)> onDrop;
    // The menu asked for by a right click, at a global point; whether one was shown.
    std::function<bool(QPoint globalPoint)> onContextMenu;
    // Whether every position of the drag in progress counts, not only its latest.
    std::function<bool()> tracesPath;

    // Steps of the canvas's menus that wait a moment, timed by the store's clock.
    DelayedSteps& delayedSteps() { return delayedSteps_; }

    // Asks for a frame on the next turn of the event loop; several requests make one frame.
    void requestFrame();
    // Builds the frame now when one is due (tests, and before a picture is taken).
    void flushFrame();
    // How long the canvas goes without a frame before its renderer drops its geometry.
    static constexpr int stillMilliseconds = 1000;

    // The scene the next frame is built from.
    CanvasScene scene() const;
    std::uint64_t framesBuilt() const { return framesBuilt_; }

    // The panels' plates over the canvas, in this view's coordinates: there the canvas paints
    // its picture blurred (FrostedCanvas) instead of sharp.
    void setFrostedAreas(std::vector<FrostedCanvas::Area> areas);
    const FrostedCanvas& frost() const { return frost_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildFrame();
    // The event's position in the window's pixels, at its time.
    X11PointerHistory::Record recordOf(const QMouseEvent& event) const;
    QPointF fromWindowPixels(QPoint position) const;
    // The X server's records of the pointer over the window between the times, both included.
    std::vector<X11PointerHistory::Record> pointerRecords(
        std::uint32_t from, std::uint32_t until) const;
    // The press, at the position the records give when they tell another.
    bool pressRecorded(const QMouseEvent& press);
    // Hands the bridge the positions passed since the last one it was given, before the move.
    void movePassedRecorded(const QMouseEvent& move);

    const AnnotationManager& store_;
    ZoomableView& host_;
    CanvasEventBridge bridge_;
    CanvasRenderer renderer_;
    FrostedCanvas frost_;
    DelayedSteps delayedSteps_;
    QTimer stillTimer_;
    std::uint64_t revision_ = 1;
    std::uint64_t framesBuilt_ = 0;
    bool isFrameDue_ = false;
    // The drag in progress, while it traces its path and the records follow it.
    std::optional<X11PointerHistory::Drag> recordedDrag_;
};
