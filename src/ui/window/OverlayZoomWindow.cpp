#include "ui/window/OverlayZoomWindow.h"

#include "platform/ScreenCapture.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/WindowManager.h"

#include <QCursor>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcOverlayZoomWindow, "app.lumivo.ZoomManager.window")

OverlayZoomWindow::OverlayZoomWindow(const WindowManager& windowManager, ScreenCapture* capture)
    : windowManager_(windowManager)
    , capture_(capture)
{
}

std::optional<QSizeF> OverlayZoomWindow::frameSize() const
{
    const OverlayWindow* window = windowManager_.window();
    if (!window)
        return std::nullopt;
    return QSizeF(window->size());
}

bool OverlayZoomWindow::hasContentView() const
{
    const OverlayWindow* window = windowManager_.window();
    return window && window->contentView();
}

QPointF OverlayZoomWindow::pointerPosition() const
{
    const OverlayWindow* window = windowManager_.window();
    if (!window || !window->contentView())
        return {};
    return window->contentView()->mapFromGlobal(QCursor::pos(window->screen()).toPointF());
}

void OverlayZoomWindow::captureBelow(PictureDone done)
{
    OverlayWindow* window = windowManager_.window();
    if (window && !window->backdrop().isNull()) {
        // No compositor: the overlay shows its backdrop, the screen just before it appeared, and
        // that is the screen below as the user sees it. Hiding the overlay to look again would
        // flash the screen and catch windows that have not repainted yet.
        done(std::make_shared<const QImage>(window->backdrop()));
        return;
    }
    if (!window || !capture_) {
        done(nullptr);
        return;
    }
    // The overlay's own area: the canvas's origin is its top-left corner.
    capture_->captureBelow(window->windowHandle(), window->geometry(),
        [done = std::move(done)](Expected<QImage> picture) {
            if (!picture) {
                qCDebug(lcOverlayZoomWindow).noquote()
                    << "No picture of the screen below the overlay:" << picture.error().message;
                done(nullptr);
                return;
            }
            done(std::make_shared<const QImage>(std::move(*picture)));
        });
}
