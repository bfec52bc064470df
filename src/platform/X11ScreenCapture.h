#pragma once

#include "platform/ScreenCapture.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <cstddef>
#include <optional>

struct xcb_connection_t;

// Screen capture on an X11 display, through the X connection of the application.
//
// captureBelow() makes the window invisible without unmapping it (X11TransparentHold), so that
// it keeps the activation and the keyboard through the capture. The compositing manager, or the
// windows below, then repaint the area in their own time: pictures of it are taken a settling
// time apart, from a settling time on, until two in a row are alike (at most maximumLooks; the
// last one is given), and the window is shown again.
class X11ScreenCapture final : public QObject, public ScreenCapture {
    Q_OBJECT
public:
    // Time between two looks at the screen.
    static constexpr int settleMilliseconds = 15;
    // Pictures taken at most while the uncovered area still changes (a playing video never
    // settles; the window stays off the screen for as short a time as can be).
    static constexpr int maximumLooks = 6;

    // Nothing when the application has no X11 connection.
    static std::unique_ptr<X11ScreenCapture> create();

    bool isAvailable() const override { return true; }
    void captureBelow(QWindow* window, const QRect& rect, Completion done) override;
    void captureWindow(QWindow* window, const QRect& rect, Completion done) override;

private:
    explicit X11ScreenCapture(xcb_connection_t* connection);

    // What is kept of the picture before to tell whether the next is alike: a screen's
    // picture weighs megabytes, its digest a few bytes.
    struct Fingerprint {
        QSize size;
        QImage::Format format = QImage::Format_Invalid;
        std::size_t digest = 0;
        bool operator==(const Fingerprint&) const = default;
    };
    static Fingerprint fingerprintOf(const QImage& picture);
    // Takes pictures until one is alike the one before, then shows the window again.
    void grabWhenSettled(QPointer<QWindow> window, QRect rect, Completion done,
        std::optional<Fingerprint> previous, int looksLeft);
    // The picture of the screen's rectangle (global coordinates), the windows on it included.
    Expected<QImage> grabRoot(const QRect& rect) const;

    xcb_connection_t* connection_;
};
