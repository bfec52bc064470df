#pragma once

#include "platform/ScreenCapture.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

struct xcb_connection_t;

// Screen capture on an X11 display, through the X connection of the application.
//
// captureBelow() unmaps the window and waits, without blocking the event loop, for a short
// settling time in which the windows below repaint the uncovered area; it then asks the X server
// whether the window is unmapped (a round trip, so every earlier request has been carried out)
// and only then grabs the root window. While the server still reports the window mapped it asks
// again a few times before giving up with windowStillShown.
class X11ScreenCapture final : public QObject, public ScreenCapture {
    Q_OBJECT
public:
    // Time the uncovered windows get to repaint before each look at the server.
    static constexpr int settleMilliseconds = 15;
    // Looks at the server before giving up on a window that stays mapped.
    static constexpr int maximumChecks = 20;

    // Nothing when the application has no X11 connection.
    static std::unique_ptr<X11ScreenCapture> create();

    bool isAvailable() const override { return true; }
    void captureBelow(QWindow* window, const QRect& rect, Completion done) override;
    void captureWindow(QWindow* window, const QRect& rect, Completion done) override;

private:
    explicit X11ScreenCapture(xcb_connection_t* connection);

    // Grabs once the window is confirmed unmapped, or looks again after the settling time.
    void grabWhenUnmapped(
        QPointer<QWindow> window, bool restore, QRect rect, Completion done, int checksLeft);
    bool isMapped(const QWindow& window) const;

    xcb_connection_t* connection_;
};
