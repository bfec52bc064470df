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
    around.isPerformanceModeActive = around.isPerformanceModeActive || host_.isTransformSettling();
    return CanvasScene::fromStore(store_, revision_, viewport,
        interaction ? interaction() : CanvasInteraction {}, around,
        CanvasAppearance { AdaptiveBackground::colorSchemeOf(palette()), QFont() });
}

void CanvasView::requestFrame()
{
    if (isFrameDue_)
        return;
    isFrameDue_ = true;
    QMetaObject::invokeMethod(this, &CanvasView::flushFrame, Qt::QueuedConnection);
}

void CanvasView::flushFrame()
{
    if (isFrameDue_)
        buildFrame();
}

void CanvasView::buildFrame()
{
    isFrameDue_ = false;
    ++framesBuilt_;
    stillTimer_.start();
    const QRegion changed = renderer_.update(scene());
    if (!changed.isEmpty())
        update(changed + frost_.invalidate(changed));
}

void CanvasView::setFrostedAreas(std::vector<FrostedCanvas::Area> areas)
{
    const QRegion changed = frost_.setAreas(std::move(areas));
    if (!changed.isEmpty())
        update(changed);
}

void CanvasView::paintEvent(QPaintEvent* event)
{
    flushFrame();
    QPainter painter(this);
    renderer_.paint(painter, event->region(), CanvasRenderer::Compositing::over);
    const QRegion frosted = event->region() & frost_.region();
    if (frosted.isEmpty())
        return;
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
    event->setAccepted(bridge_.mousePress(*event));
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->setAccepted(bridge_.mouseDoubleClick(*event));
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    bridge_.mouseMove(*event);
    event->accept();
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    event->setAccepted(bridge_.mouseRelease(*event));
}

void CanvasView::wheelEvent(QWheelEvent* event)
{
    event->setAccepted(bridge_.wheel(*event));
}

void CanvasView::dragEnterEvent(QDragEnterEvent* event)
{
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
