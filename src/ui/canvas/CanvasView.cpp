/*
 * Turns board, zoom and window changes into frames, and pointer events into calls on the event
 * bridge. A change sets isFrameDue_ and queues flushFrame; buildFrame then hands a fresh scene to
 * the renderer, and paintEvent draws the regions reported as changed, sharp first and frosted on
 * top. For a left-button drag whose path counts, recordedDrag_ is created at the press and dropped
 * once the bridge no longer drags, and movePassedRecorded uses it to replay passed positions ahead
 * of the current move.
 */
#include "ui/canvas/CanvasView.h"

#include "store/BoardChanges.h"
#include "ui/canvas/ZoomableView.h"
#include "ui/widgets/AdaptiveBackground.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWindow>

CanvasView::CanvasView(const AnnotationManager& store, const BoardChanges& changes,
    const Clock& clock, ZoomableView& host)
    : QWidget(&host)
    , store_(store)
    , host_(host)
    , bridge_([this](QPointF viewPoint) { return host_.mapToCanvas(viewPoint); })
    , delayedSteps_(clock)
{
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_NoSystemBackground);

    const auto frame = [this] { requestFrame(); };
    // This signal alone raises the revision. The signals below ask for a frame without it, so a
    // change of selection, say, does not make the renderer read the items again.
    connect(&changes, &BoardChanges::annotationsChanged, this, [this] {
        ++revision_;
        requestFrame();
    });
    for (auto changed :
        { &BoardChanges::currentAnnotationChanged, &BoardChanges::selectedAnnotationsChanged,
            &BoardChanges::selectedAnnotationsBoundsChanged,
            &BoardChanges::highlightedAnnotationsChanged, &BoardChanges::currentToolChanged,
            &BoardChanges::currentlyEditingTextAnnotationChanged,
            &BoardChanges::isPresentationModeEnabledChanged,
            &BoardChanges::areDimensionLabelsEnabledChanged,
            &BoardChanges::areSnapGuidesEnabledChanged, &BoardChanges::activeSnapGuidesChanged,
            &BoardChanges::blackboardColorChanged, &BoardChanges::isBackgroundEnabledChanged,
            &BoardChanges::backgroundColorChanged, &BoardChanges::textNeedsUpdateCounterChanged,
            &BoardChanges::shapeNeedsUpdateCounterChanged,
            &BoardChanges::colorNeedsUpdateCounterChanged })
        connect(&changes, changed, this, frame);
    connect(&host, &ZoomableView::transformChanged, this, frame);
    connect(&host, &ZoomableView::transformSettled, this, frame);
    // A large board's picture is painted on the worker thread: the window does not wait on it.
    renderer_.setPlacesManyInBackground(true);
    stillTimer_.setSingleShot(true);
    stillTimer_.setInterval(stillMilliseconds);
    connect(&stillTimer_, &QTimer::timeout, this, [this] { renderer_.releaseStillMemory(); });
    // From the renderer's worker thread; the renderer waits for it before this view is gone.
    renderer_.setOnSharpPictureReady([this] {
        // Queued because the call comes from the worker thread: requestFrame then runs on this
        // view's thread, where isFrameDue_ can be a plain bool.
        QMetaObject::invokeMethod(this, &CanvasView::requestFrame, Qt::QueuedConnection);
    });
}

CanvasView::~CanvasView() = default;

CanvasScene CanvasView::scene() const
{
    CanvasViewport viewport;
    viewport.viewSize = size();
    viewport.devicePixelRatio = devicePixelRatioF();
    viewport.zoomScale = host_.scale();
    viewport.zoomOffset = host_.offset();
    CanvasSurroundings around = surroundings ? surroundings() : CanvasSurroundings {};
    // Either source is enough: a settling transform turns the mode on even when the surroundings
    // report it off.
    around.isPerformanceModeActive = around.isPerformanceModeActive || host_.isTransformSettling();
    return CanvasScene::fromStore(store_, revision_, viewport,
        interaction ? interaction() : CanvasInteraction {}, around,
        CanvasAppearance { AdaptiveBackground::colorSchemeOf(palette()), QFont() });
}

void CanvasView::requestFrame()
{
    if (isFrameDue_)
        return;
    // Set before queueing, so ten changes in one turn of the event loop queue one flushFrame.
    isFrameDue_ = true;
    QMetaObject::invokeMethod(this, &CanvasView::flushFrame, Qt::QueuedConnection);
}

void CanvasView::flushFrame()
{
    // The queued call may come after paintEvent has already built the frame; the flag is then
    // false and nothing is built twice.
    if (isFrameDue_)
        buildFrame();
}

void CanvasView::buildFrame()
{
    // Cleared before the scene is read, so a request made while this frame is being built queues
    // another one instead of being lost.
    isFrameDue_ = false;
    ++framesBuilt_;
    // Starting a running timer restarts it: with frames at 0 and 400 ms, it fires at 1400 ms, not
    // at 1000.
    stillTimer_.start();
    const QRegion changed = renderer_.update(scene());
    if (!changed.isEmpty())
        update(changed + frost_.invalidate(changed));
}

void CanvasView::setFrostedAreas(std::vector<FrostedCanvas::Area> areas)
{
    // Moving the plates changes nothing in the scene, so this repaints the returned region without
    // asking for a frame.
    const QRegion changed = frost_.setAreas(std::move(areas));
    if (!changed.isEmpty())
        update(changed);
}

void CanvasView::paintEvent(QPaintEvent* event)
{
    // A paint can arrive before the queued flush; building the due frame first keeps an outdated
    // picture from being painted.
    flushFrame();
    QPainter painter(this);
    renderer_.paint(painter, event->region(), CanvasRenderer::Compositing::over);
    const QRegion frosted = event->region() & frost_.region();
    if (frosted.isEmpty())
        return;
    // The frosted part covers the sharp picture painted just above. Its source is the same
    // renderer, drawn with replace instead of over.
    frost_.paint(
        painter, frosted, devicePixelRatioF(), [this](QPainter& sharp, const QRect& viewRect) {
            renderer_.paint(sharp, QRegion(viewRect), CanvasRenderer::Compositing::replace);
        });
}

void CanvasView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    requestFrame();
}

void CanvasView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        requestFrame();
}

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(pressRecorded(*event));
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->setAccepted(bridge_.mouseDoubleClick(*event));
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    if (recordedDrag_ && bridge_.isDragging())
        movePassedRecorded(*event);
    bridge_.mouseMove(*event);
    event->accept();
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    event->setAccepted(bridge_.mouseRelease(*event));
    // The bridge may still be dragging after a release, and the record is then kept for the moves
    // that follow.
    if (!bridge_.isDragging())
        recordedDrag_.reset();
}

X11PointerHistory::Record CanvasView::recordOf(const QMouseEvent& event) const
{
    // Scaled from logical units to window pixels: at a ratio of 2, (100, 50.5) becomes (200, 101).
    // fromWindowPixels is the inverse.
    const QPointF inWindow = mapTo(window(), event.position()) * devicePixelRatioF();
    // The X server's times are 32 bits of milliseconds.
    return { inWindow.toPoint(), std::uint32_t(event.timestamp()) };
}

QPointF CanvasView::fromWindowPixels(QPoint position) const
{
    return mapFrom(window(), QPointF(position) / devicePixelRatioF());
}

std::vector<X11PointerHistory::Record> CanvasView::pointerRecords(
    std::uint32_t from, std::uint32_t until) const
{
    QWindow* handle = window()->windowHandle();
    // A window that has no native handle yet gives an empty list.
    return handle ? X11PointerHistory::recorded(*handle, from, until)
                  : std::vector<X11PointerHistory::Record>();
}

bool CanvasView::pressRecorded(const QMouseEvent& press)
{
    recordedDrag_.reset();
    // A press without a timestamp cannot be looked up in the records. tracesPath is asked last,
    // for timed left presses.
    const bool traces
        = press.button() == Qt::LeftButton && press.timestamp() != 0 && tracesPath && tracesPath();
    std::optional<QPoint> pressedAt;
    if (traces) {
        const X11PointerHistory::Record record = recordOf(press);
        recordedDrag_.emplace();
        // Up to now: a time to come counts as the server's now.
        constexpr std::uint32_t aSecond = 1000;
        // Stays empty when the records give no other position; the press then goes to the bridge
        // unchanged.
        pressedAt
            = recordedDrag_->pressedAt(pointerRecords(record.time, record.time + aSecond), record);
    }
    bool taken = false;
    if (pressedAt) {
        const QPointF at = fromWindowPixels(*pressedAt);
        QMouseEvent there(
            press.type(), at, mapToGlobal(at), press.button(), press.buttons(), press.modifiers());
        // The constructed event does not carry the original's time, so it is copied over.
        there.setTimestamp(press.timestamp());
        taken = bridge_.mousePress(there);
    } else {
        taken = bridge_.mousePress(press);
    }
    // A press that starts no drag must not leave a record behind for later moves.
    if (!bridge_.isDragging())
        recordedDrag_.reset();
    return taken;
}

void CanvasView::movePassedRecorded(const QMouseEvent& move)
{
    // Once the records stop following the drag, it continues with plain moves until its end. The
    // caller has checked that recordedDrag_ holds a value.
    if (!recordedDrag_->follows()) {
        recordedDrag_.reset();
        return;
    }
    const X11PointerHistory::Record record = recordOf(move);
    // The range asked for starts at the press each time, and passedBefore picks from it the
    // positions to hand on.
    for (const X11PointerHistory::Record& passed : recordedDrag_->passedBefore(
             pointerRecords(recordedDrag_->pressTime(), record.time), record)) {
        const QPointF at = fromWindowPixels(passed.position);
        QMouseEvent between(
            QEvent::MouseMove, at, mapToGlobal(at), Qt::NoButton, move.buttons(), move.modifiers());
        between.setTimestamp(passed.time);
        bridge_.mouseMove(between);
    }
}

void CanvasView::wheelEvent(QWheelEvent* event)
{
    event->setAccepted(bridge_.wheel(*event));
}

void CanvasView::dragEnterEvent(QDragEnterEvent* event)
{
    // With acceptsDrop unset, every drag is ignored here.
    if (event->mimeData() && acceptsDrop && acceptsDrop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CanvasView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData() && acceptsDrop && acceptsDrop(*event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CanvasView::dropEvent(QDropEvent* event)
{
    if (event->mimeData() && onDrop && onDrop(*event->mimeData(), event->position()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CanvasView::contextMenuEvent(QContextMenuEvent* event)
{
    // Only a right click opens the canvas's menu; the menu key does not.
    const bool shown = event->reason() == QContextMenuEvent::Mouse && onContextMenu
        && onContextMenu(event->globalPos());
    event->setAccepted(shown);
}
