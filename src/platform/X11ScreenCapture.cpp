/*
 * Takes pictures of the root window or of a single window and hands each result, picture or error,
 * to a completion. captureBelow() starts a hold that hides the window, and grabWhenSettled() then
 * runs from one timer shot to the next, carrying the completion along, until it ends the hold.
 * captureWindow() works at once and needs no hold.
 */
#include "platform/X11ScreenCapture.h"

#include "platform/X11RootPicture.h"
#include "platform/X11TransparentHold.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <utility>

namespace {

// The screen that shows most of the rectangle's centre; the primary one when none does.
QScreen* screenFor(const QRect& rect)
{
    if (QScreen* screen = QGuiApplication::screenAt(rect.center()))
        return screen;
    return QGuiApplication::primaryScreen();
}

// Callers with no picture to show pass a null pixmap to get the error that names the rectangle.
Expected<QImage> pictureOf(const QPixmap& pixmap, const QRect& rect)
{
    if (pixmap.isNull()) {
        return ScreenCaptureError::make(ScreenCaptureError::grabFailed,
            QStringLiteral("The window system gave no picture of (%1, %2, %3 × %4)")
                .arg(rect.x())
                .arg(rect.y())
                .arg(rect.width())
                .arg(rect.height()));
    }
    return pixmap.toImage();
}

} // namespace

Expected<QImage> X11ScreenCapture::grabRoot(const QRect& rect) const
{
    QScreen* screen = screenFor(rect);
    if (rect.isEmpty() || !screen)
        return pictureOf(QPixmap(), rect);
    // Unscaled, the global coordinates are the root window's: it is read a band at a time.
    if (qFuzzyCompare(screen->devicePixelRatio(), 1.0)) {
        // No value means this screen cannot be read that way and Qt's grab below is tried; a null
        // picture means the server refused, which is reported as a failure.
        if (std::optional<QImage> picture = readRootPicture(connection_, rect)) {
            if (picture->isNull())
                return pictureOf(QPixmap(), rect);
            return std::move(*picture);
        }
    }
    // The root of a screen is grabbed in coordinates of that screen.
    const QRect local = rect.translated(-screen->geometry().topLeft());
    return pictureOf(
        screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()), rect);
}

std::unique_ptr<X11ScreenCapture> X11ScreenCapture::create()
{
    if (!qGuiApp)
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    return std::unique_ptr<X11ScreenCapture>(new X11ScreenCapture(x11->connection()));
}

X11ScreenCapture::X11ScreenCapture(xcb_connection_t* connection)
    : connection_(connection)
{
}

// Calls done before returning when there is nothing to hide or the hold fails, and otherwise later
// from the event loop.
void X11ScreenCapture::captureBelow(QWindow* window, const QRect& rect, Completion done)
{
    if (!window || !window->isVisible()) {
        done(grabRoot(rect));
        return;
    }
    if (!X11TransparentHold::begin(*window, connection_)) {
        done(ScreenCaptureError::make(ScreenCaptureError::unavailable,
            QStringLiteral("Without a compositing manager, an X server without the SHAPE "
                           "extension cannot leave a window out of a picture")));
        return;
    }
    QTimer::singleShot(settleMilliseconds, this,
        [this, guarded = QPointer<QWindow>(window), rect, done = std::move(done)]() mutable {
            // The first look has nothing to be compared with, so a settled area takes two
            // pictures; five looks left after this one make the six of maximumLooks.
            grabWhenSettled(guarded, rect, std::move(done), std::nullopt, maximumLooks - 1);
        });
}

X11ScreenCapture::Fingerprint X11ScreenCapture::fingerprintOf(const QImage& picture)
{
    // Row by row: the padding at the end of a row holds no pixel.
    std::size_t digest = 0;
    const auto rowBytes = std::size_t(picture.bytesPerLine());
    const auto pixelBytes = std::size_t(picture.width()) * std::size_t(picture.depth()) / 8;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar* row = picture.constScanLine(y);
        // Each row's digest seeds the next, so the same rows in another order should give another
        // digest.
        digest = qHashBits(row, std::min(pixelBytes, rowBytes), digest);
    }
    return { picture.size(), picture.format(), digest };
}

void X11ScreenCapture::grabWhenSettled(QPointer<QWindow> window, QRect rect, Completion done,
    std::optional<Fingerprint> previous, int looksLeft)
{
    Expected<QImage> picture = grabRoot(rect);
    // A window below that has not repainted yet shows its background: the picture changes once
    // it has.
    const std::optional<Fingerprint> seen
        = picture ? std::optional(fingerprintOf(*picture)) : std::nullopt;
    // A failed grab is not tried again: its error goes straight to done.
    if (picture && looksLeft > 0 && previous != seen) {
        QTimer::singleShot(settleMilliseconds, this,
            [this, window, rect, done = std::move(done), seen, looksLeft]() mutable {
                grabWhenSettled(window, rect, std::move(done), seen, looksLeft - 1);
            });
        return;
    }
    // The hold ends before done runs, so the completion finds the window given back unless another
    // capture still holds it. The guarded pointer is null if the window was destroyed meanwhile.
    X11TransparentHold::end(window);
    done(std::move(picture));
}

void X11ScreenCapture::captureWindow(QWindow* window, const QRect& rect, Completion done)
{
    if (!window || !window->isVisible()) {
        done(ScreenCaptureError::make(
            ScreenCaptureError::noWindow, QStringLiteral("The window to capture is not shown")));
        return;
    }
    // Qt's grabWindow reads a negative width or height as the rest of the window, so an empty
    // rectangle is turned away first.
    if (rect.isEmpty()) {
        done(pictureOf(QPixmap(), rect));
        return;
    }
    // The window is grabbed in its own coordinates, so only the corner is mapped and the size
    // stays.
    const QRect local(window->mapFromGlobal(rect.topLeft()), rect.size());
    QScreen* screen = window->screen() ? window->screen() : screenFor(rect);
    done(pictureOf(
        screen->grabWindow(window->winId(), local.x(), local.y(), local.width(), local.height()),
        rect));
}
