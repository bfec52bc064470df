#include "ui/window/OverlayWindow.h"

#include <QCloseEvent>

#include "platform/WaylandRoundTrip.h"
#include "platform/X11WindowSystem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWindow>

#include <iterator>

namespace {

// How long a frame waits after its renewed input shape: mutter must have read the shape's change
// before the frame reaches it, or the frame gives the window the pointer again.
constexpr int shapeLeadMs = 30;
// After a change of the flag, when mutter is asked to find the window under the pointer again:
// once the frame that carries the new shape (it waits shapeLeadMs more while the window takes no
// input) has reached mutter, and twice more for a busy mutter (measured on a loaded machine: one
// look at 150 ms missed a change in about one of four).
constexpr int repickAtMs[] = { 150, 500, 1000 };
// Before each look, a frame is drawn again (its input shape renewed first): a busy mutter may
// have taken the first frame after the change before the shape's change, which gives the window
// the pointer again; without a later frame nothing would take it back.
constexpr int redrawBeforeRepickMs = 60;
// Under KWin, when the changed input mask has reached the compositor: Qt sends its commit when
// the event loop next turns, after whatever painting the change started (a full-screen frame
// takes tens of milliseconds on a loaded machine).
constexpr int maskDeliveredMs = 100;

} // namespace

OverlayWindow::OverlayWindow(QWidget* parent)
    : QWidget(parent, overlayFlags)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QStringLiteral("Lumivo"));
}

void OverlayWindow::useMutterXWaylandRules()
{
    mutterRules_ = true;
    setWindowFlags((overlayFlags & ~Qt::WindowType_Mask) | Qt::Window);
    setWindowState(windowState() | Qt::WindowFullScreen);
}

void OverlayWindow::enterFullScreenOnceMapped()
{
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    watchExposures();
    // A resize of the widget forgets its full screen but leaves it on the native window, whose
    // state Qt maps the window in: in full screen, mutter would keep it where Qt first made it,
    // on the primary monitor, rather than place it where the pointer is.
    if (QWindow* handle = windowHandle())
        handle->setWindowStates(handle->windowStates() & ~Qt::WindowFullScreen);
    // GNOME Shell eases in every new normal window (150 ms before it stands at full opacity and
    // size); a splash screen it shows at once, and mutter places it on the monitor that holds
    // the pointer all the same.
    X11WindowSystem::setWindowType(windowHandle(), X11WindowSystem::WindowType::splash);
    fullScreenOnceMapped_ = watchedHandle_ != nullptr;
}

void OverlayWindow::watchExposures()
{
    winId();
    QWindow* handle = windowHandle();
    if (!handle || watchedHandle_ == handle)
        return;
    handle->installEventFilter(this);
    watchedHandle_ = handle;
    isExposed_ = handle->isExposed();
}

bool OverlayWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedHandle_ && event->type() == QEvent::Expose
        && watchedHandle_->isExposed() != isExposed_) {
        isExposed_ = watchedHandle_->isExposed();
        if (isExposed_) {
            keepInputShapeThroughTheMap();
            emit exposed();
            // The window paints the exposed frame as it handles this event, after this filter.
            QTimer::singleShot(0, this, &OverlayWindow::framePainted);
        }
    }
    // The first exposure follows the map, and mutter's placement with it.
    if (fullScreenOnceMapped_ && watched == watchedHandle_ && event->type() == QEvent::Expose
        && watchedHandle_->isExposed()) {
        fullScreenOnceMapped_ = false;
        // mutter grants full screen only when a normal window asks; mapped as a splash screen,
        // the window was shown without easing all the same.
        X11WindowSystem::setWindowType(watchedHandle_, X11WindowSystem::WindowType::normal);
        setWindowState(windowState() | Qt::WindowFullScreen);
        emit enteredFullScreenOnceMapped();
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayWindow::keepInputShapeThroughTheMap()
{
    // A window manager that frames its windows (openbox, xfwm4) makes a new frame at each map and
    // gives it the window's input shape only when told of a change: in passthrough the frame
    // would take every click the window lets through. Told again once mapped, with the frame in
    // place, it passes them on. mutter makes the window anew at each map and gives it the
    // pointer with the frames of the map, which Qt paints past the shape's renewal: the shape
    // settles again as after a change. The Wayland routes keep their input region with the
    // window.
    if (kwinRules_ || layerShellRules_ || !isTransparentForInput())
        return;
    if (mutterRules_) {
        settleInputRegion();
        return;
    }
    X11WindowSystem::renewEmptyInputShape(watchedHandle_);
}

void OverlayWindow::useKWinWaylandRules()
{
    kwinRules_ = true;
    setWindowState(windowState() | Qt::WindowFullScreen);
}

void OverlayWindow::useLayerShellRules()
{
    layerShellRules_ = true;
}

void OverlayWindow::closeEvent(QCloseEvent* event)
{
    // The program never closes its overlay: a close the window system asks for under the layer
    // shell is the compositor's closing of the surface.
    if (layerShellRules_ && event->spontaneous()) {
        event->ignore();
        emit dismissed();
        return;
    }
    QWidget::closeEvent(event);
}

void OverlayWindow::setContentView(QWidget* contentView)
{
    if (contentView_ == contentView)
        return;
    delete contentView_;
    contentView_ = contentView;
    if (contentView_) {
        contentView_->setParent(this);
        contentView_->setGeometry(rect());
        contentView_->show();
    }
}

void OverlayWindow::setBackdrop(QImage picture)
{
    backdrop_ = std::move(picture);
    update();
}

void OverlayWindow::setTransparentForInput(bool transparent)
{
    const bool changed = transparent != isTransparentForInput();
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowTransparentForInput, transparent);
    // QWidget::setWindowFlags would hide and recreate a shown window; the native window takes
    // the flag in place.
    overrideWindowFlags(flags);
    if (QWindow* handle = windowHandle())
        handle->setFlags(flags);
    if (mutterRules_ && changed)
        settleInputRegion();
    if (kwinRules_ && changed) {
        applyInputMask(transparent);
        QTimer::singleShot(maskDeliveredMs, this, &OverlayWindow::inputRegionSettled);
    }
    if (layerShellRules_ && changed) {
        // A hidden window's next surface starts with the change.
        if (!isVisible()) {
            settleAfterCompositorRead();
            return;
        }
        settleAfterFrame_ = true;
        update(QRect(0, 0, 1, 1));
    }
}

void OverlayWindow::settleAfterCompositorRead()
{
    if (!WaylandRoundTrip::afterCompositorHasRead(this, [this] { emit inputRegionSettled(); }))
        emit inputRegionSettled();
}

void OverlayWindow::applyInputMask(bool transparent)
{
    // The native window is made now if it was not yet: it keeps its mask through every later
    // show. QWindow's mask, not the widget's: the widget's would clip the painting too.
    winId();
    if (QWindow* handle = windowHandle())
        handle->setMask(transparent ? QRegion(-1, -1, 1, 1) : QRegion());
}

void OverlayWindow::settleInputRegion()
{
    // mutter applies the changed shape with the next frame; one pixel's worth is enough.
    QTimer::singleShot(shapeLeadMs, this, [this] { update(QRect(0, 0, 1, 1)); });
    for (const int at : repickAtMs) {
        QTimer::singleShot(at - redrawBeforeRepickMs, this, [this] { update(QRect(0, 0, 1, 1)); });
        QTimer::singleShot(at, this, [this, last = at == std::end(repickAtMs)[-1]] {
            X11WindowSystem::repickPointer();
            if (last)
                emit inputRegionSettled();
        });
    }
}

bool OverlayWindow::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest && mutterRules_ && !drawingHeldFrame_
        && isTransparentForInput()) {
        if (!frameHeld_) {
            frameHeld_ = true;
            X11WindowSystem::renewEmptyInputShape(windowHandle());
            QTimer::singleShot(shapeLeadMs, this, &OverlayWindow::drawHeldFrame);
        }
        return true;
    }
    if (event->type() == QEvent::UpdateRequest && settleAfterFrame_) {
        // The frame is drawn and committed while the request is handled.
        settleAfterFrame_ = false;
        const bool handled = QWidget::event(event);
        settleAfterCompositorRead();
        return handled;
    }
    return QWidget::event(event);
}

void OverlayWindow::drawHeldFrame()
{
    frameHeld_ = false;
    drawingHeldFrame_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(this, &request);
    drawingHeldFrame_ = false;
}

bool OverlayWindow::isTransparentForInput() const
{
    if (const QWindow* handle = windowHandle())
        return handle->flags().testFlag(Qt::WindowTransparentForInput);
    return windowFlags().testFlag(Qt::WindowTransparentForInput);
}

void OverlayWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (backdrop_.isNull())
        painter.fillRect(event->rect(), Qt::transparent);
    else
        painter.drawImage(rect(), backdrop_);
}

void OverlayWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (contentView_)
        contentView_->setGeometry(rect());
}

void OverlayWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        emit becameKey();
    else
        emit resignedKey();
}

void OverlayWindow::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void OverlayWindow::enterEvent(QEnterEvent* event)
{
    event->accept();
}

void OverlayWindow::leaveEvent(QEvent* event)
{
    event->accept();
}
