#pragma once

#include "platform/ScreenCapture.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <memory>
#include <optional>

// Screen capture through the desktop portal's Screenshot interface, for Wayland sessions, where
// an X11 grab through XWayland gives a black picture. Each capture asks the portal for a
// picture of the whole desktop without a dialog ("interactive" false); the file the portal
// wrote is read on a worker, removed at once (also when it cannot be read), and the picture is
// cropped to the rectangle, mapping the virtual desktop onto the picture's pixels. A desktop
// may ask the user once whether Lumivo may take pictures (GNOME keeps the answer); a refusal
// fails the capture as refused.
//
// captureBelow() takes a shown window off the screen first and brings it back afterwards, unless
// its owner hid it meanwhile (CaptureHold).
// captureWindow() reads the window's own pixels through the given capture of its window
// system (none: unavailable). Lives on the main thread.
class PortalScreenCapture final : public QObject, public ScreenCapture {
    Q_OBJECT
public:
    // Time the compositor gets to take a hidden window off the screen before the picture.
    static constexpr int settleMilliseconds = 60;
    // The portal's file is not read beyond this size, nor a picture beyond these pixels.
    static constexpr qint64 maximumFileBytes = 512LL << 20;
    static constexpr qint64 maximumPixels = 16384LL * 16384;

    static constexpr const char* interfaceName = "org.freedesktop.portal.Screenshot";

    PortalScreenCapture(QDBusConnection bus, std::unique_ptr<ScreenCapture> windowCapture);
    ~PortalScreenCapture() override;

    // Asks the portal for its version. Until it has answered, captures wait for the answer and
    // isAvailable() holds the capture possible.
    void probe();
    bool isProbed() const { return version_.has_value(); }

    bool isAvailable() const override { return version_.value_or(1) > 0; }
    void captureBelow(QWindow* window, const QRect& rect, Completion done) override;
    void captureWindow(QWindow* window, const QRect& rect, Completion done) override;
    // Reads the interface's version anew and takes no picture: GNOME asks the user whether
    // Lumivo may take pictures at the first one, a one-pixel check included.
    void checkWorks(std::function<void(Expected<void>)> done) override;
    // The interface's version, 0 when it is missing; nothing until the portal has answered.
    std::optional<uint> version() const { return version_; }

    // The part of a picture of the whole virtual desktop that shows the rectangle (both in
    // desktop coordinates); the picture's device pixel ratio tells its scale. Null when the
    // rectangle lies outside the desktop.
    static QImage cropToRect(const QImage& desktopPicture, const QRect& desktop, const QRect& rect);

signals:
    void probed(bool available);

private:
    void takePicture(QPointer<QWindow> window, QRect rect, Completion done);
    void pictureTaken(
        QPointer<QWindow> window, QRect rect, Completion done, Expected<QImage> picture);

    QDBusConnection bus_;
    std::unique_ptr<ScreenCapture> windowCapture_;
    std::optional<uint> version_;
    bool isProbing_ = false;
};
