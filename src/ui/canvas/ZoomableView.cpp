/*
 * Turns wheel, pinch and press events into zoom manager changes or into input for the text editor.
 * The view stores no transform: scale() and offset() read the manager at each call, and the
 * manager's signals come back as transformChanged(). Animation, pan and pinch each hold the
 * transform unsettled, and the end of each leads to settleIfStill().
 */
#include "ui/canvas/ZoomableView.h"

#include "store/AnnotationReader.h"
#include "store/ZoomManager.h"
#include "utils/GeometryMath.h"

#include <QApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTextEdit>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// One notch of a wheel, in eighths of a degree.
constexpr double angleUnitsPerNotch = 120;

// Flushed at once, so the line is not held in the buffer when stdout is a pipe or a file.
void writeLine(const char* text)
{
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

ZoomableView::ZoomableView(ZoomManager& zoomManager, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , zoom_(&zoomManager)
    , panQuiet_(clock, panQuietTime, [this] { settleIfStill(); })
{
    // Scale and offset have separate signals, so a step that fires both emits transformChanged()
    // twice.
    connect(&zoomManager, &ZoomManager::zoomScaleChanged, this, &ZoomableView::zoomChanged);
    connect(&zoomManager, &ZoomManager::zoomOffsetChanged, this, &ZoomableView::zoomChanged);
    connect(&zoomManager, &ZoomManager::isAnimatingChanged, this, [this](bool animating) {
        if (!animating)
            settleIfStill();
    });
}

ZoomableView::~ZoomableView() = default;

void ZoomableView::setAnnotationManager(const AnnotationReader* annotationManager)
{
    annotationManager_ = annotationManager;
}

void ZoomableView::setContent(QWidget* content)
{
    // Without this return, setting the same widget again would delete it and then use it.
    if (content_ == content)
        return;
    // The QPointer is null if the old content was already destroyed elsewhere, and deleting null
    // does nothing.
    delete content_;
    content_ = content;
    if (content_) {
        content_->setParent(this);
        content_->setGeometry(rect());
        // Qt hides a widget when its parent changes, so it has to be shown explicitly.
        content_->show();
    }
}

double ZoomableView::drawnScale(double zoomScale)
{
    if (!std::isfinite(zoomScale))
        return 1;
    // Zero and negative scales also end up at the minimum, which keeps the division in
    // mapToCanvas() defined.
    return std::max(zoomScale, smallestDrawnScale);
}

QSizeF ZoomableView::drawnOffset(const QSizeF& zoomOffset)
{
    return { std::isfinite(zoomOffset.width()) ? zoomOffset.width() : 0.0,
        std::isfinite(zoomOffset.height()) ? zoomOffset.height() : 0.0 };
}

double ZoomableView::scale() const
{
    // Once the zoom manager is destroyed the QPointer is null, and the view falls back to the
    // identity transform.
    return zoom_ ? drawnScale(zoom_->zoomScale()) : 1.0;
}

QSizeF ZoomableView::offset() const
{
    return zoom_ ? drawnOffset(zoom_->zoomOffset()) : QSizeF(0, 0);
}

QTransform ZoomableView::canvasToView() const
{
    const double s = scale();
    const QSizeF shift = offset();
    return QTransform(s, 0, 0, s, shift.width(), shift.height());
}

// The inverse of canvasToView(). With scale 2 and offset (-100, -50), view point (300, 150) gives
// canvas point (200, 100), and 200 × 2 - 100 is 300 again.
QPointF ZoomableView::mapToCanvas(const QPointF& viewPoint) const
{
    const double s = scale();
    const QSizeF shift = offset();
    return { (viewPoint.x() - shift.width()) / s, (viewPoint.y() - shift.height()) / s };
}

QPointF ZoomableView::mapToView(const QPointF& canvasPoint) const
{
    return canvasToView().map(canvasPoint);
}

bool ZoomableView::isTransformSettling() const
{
    return (zoom_ && zoom_->isAnimating()) || panQuiet_.isPending() || isPinching_;
}

bool ZoomableView::settleIfQuiet()
{
    return panQuiet_.fireIfDue();
}

void ZoomableView::settleIfStill()
{
    // Another movement may still be running when one ends; then nothing is emitted, and the last
    // one to end does it.
    if (!isTransformSettling())
        emit transformSettled();
}

void ZoomableView::zoomChanged()
{
    emit transformChanged();
}

void ZoomableView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (content_)
        content_->setGeometry(rect());
}

void ZoomableView::wheelEvent(QWheelEvent* event)
{
    // Accepted before the check, so a wheel event that does nothing here does not travel on to a
    // parent widget.
    event->accept();
    if (!zoom_ || !zoom_->isEnabled())
        return;
    // Without a pixel delta, two notches (240) at 3 lines per notch give 240 / 120 × 3 = 6 points.
    const QPointF delta = event->pixelDelta().isNull()
        ? QPointF(event->angleDelta()) / angleUnitsPerNotch * QApplication::wheelScrollLines()
        : QPointF(event->pixelDelta());
    pan(delta);
}

void ZoomableView::pan(const QPointF& delta)
{
    // The delta is added without dividing by the scale, because the offset is in view points.
    // zoom_ is used unchecked: wheelEvent() has tested it.
    const QSizeF current = zoom_->zoomOffset();
    const QSizeF target
        = zoom_->clampOffset(QSizeF(current.width() + delta.x(), current.height() + delta.y()));
    // Requested before the manager changes, so that listeners to transformChanged() already find
    // the transform settling.
    panQuiet_.request();
    zoom_->setZoomLevel(zoom_->zoomScale(), target);
}

bool ZoomableView::event(QEvent* event)
{
    if (event->type() != QEvent::NativeGesture)
        return QWidget::event(event);
    const auto* gesture = static_cast<QNativeGestureEvent*>(event);
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
        isPinching_ = true;
        break;
    case Qt::ZoomNativeGesture:
        pinch(*gesture);
        break;
    case Qt::EndNativeGesture:
        isPinching_ = false;
        // The last pinch step started a quiet period. It is cancelled first, or settleIfStill()
        // would still see it pending and emit nothing.
        panQuiet_.cancel();
        settleIfStill();
        break;
    default:
        return QWidget::event(event);
    }
    event->accept();
    return true;
}

void ZoomableView::pinch(const QNativeGestureEvent& gesture)
{
    if (!zoom_)
        return;
    // The value is the change since the previous step: 0.1 grows the scale by a tenth.
    const double magnification = gesture.value();
    const QPointF fingers = gesture.position();
    const double old = zoom_->zoomScale();
    const double lowest = zoom_->isZoomOutDisabled() ? 1.0 : ZoomManager::minimumScale;
    // With scale 2 and a value of 0.1 the new scale is 2.2, the factor below 1.1. For fingers at x
    // = 100 and an offset of -50, the new offset is 100 + 1.1 × (-150) = -65. Canvas point 75 was
    // at 100 and stays there: 75 × 2.2 - 65 = 100.
    const double scale
        = std::max(std::min((magnification + 1) * old, ZoomManager::maximumScale), lowest);
    // The canvas point under the fingers stays under them.
    const double factor = scale / usableZoomScale(old);
    const QSizeF current = zoom_->zoomOffset();
    panQuiet_.request();
    zoom_->setZoomLevel(scale,
        QSizeF(fingers.x() + factor * (current.width() - fingers.x()),
            fingers.y() + factor * (current.height() - fingers.y())));
}

void ZoomableView::mousePressEvent(QMouseEvent* event)
{
    if (annotationManager_ && annotationManager_->currentlyEditingTextAnnotation()
        && forwardToTextEditor(event))
        return;
    QWidget::mousePressEvent(event);
}

// Returns true when the press is dealt with, false when the caller should handle it as an ordinary
// press. sendEvent() is synchronous, and a press the editor ignores can climb through the parents
// back into this method, which is what the two flags detect.
bool ZoomableView::forwardToTextEditor(QMouseEvent* event)
{
    if (isForwardingPress_) {
        // The editor did not take the press handed to it (a right click, say), and it came
        // back up to us: it stops here, and the press it was made from goes its own way.
        editorLeftPress_ = true;
        event->accept();
        return true;
    }
    writeLine("🔍 CustomNSView: Detected mouseDown during text editing");
    // The search starts at the focused widget and climbs, so an editor is also found when one of
    // its children has the focus.
    for (QWidget* widget = window()->focusWidget(); widget; widget = widget->parentWidget()) {
        auto* editor = qobject_cast<QTextEdit*>(widget);
        if (!editor)
            continue;
        writeLine("🔍 Found text view in responder chain, forwarding event");
        // The editor takes pointer input on its viewport.
        QWidget* target = editor->viewport();
        // The local position is worked out anew from the global one, because the event's own is
        // relative to this view.
        QMouseEvent forwarded(event->type(), target->mapFromGlobal(event->globalPosition()),
            event->scenePosition(), event->globalPosition(), event->button(), event->buttons(),
            event->modifiers(), event->pointingDevice());
        isForwardingPress_ = true;
        editorLeftPress_ = false;
        QCoreApplication::sendEvent(target, &forwarded);
        isForwardingPress_ = false;
        if (editorLeftPress_)
            return false;
        event->accept();
        return true;
    }
    writeLine("⚠️ No text view found to handle event");
    return false;
}
