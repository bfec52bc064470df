#pragma once

#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

// The overlay window as the zoom manager sees it: its size, the pointer over it and a picture of
// the screen below it. The window manager's side implements it; tests give their own. Main
// thread only.
class ZoomWindow {
public:
    using PictureDone = std::function<void(std::shared_ptr<const QImage>)>;

    virtual ~ZoomWindow() = default;

    // The size of the overlay window's frame; nothing while there is no window.
    virtual std::optional<QSizeF> frameSize() const = 0;
    // Whether the window holds its content view: zooming needs both.
    virtual bool hasContentView() const = 0;
    // The pointer, in the content view's coordinates (y down).
    virtual QPointF pointerPosition() const = 0;
    // What the screen shows below the window over the window's area, its size in points. done
    // runs once, on the main thread and perhaps before this returns; with null when there is no
    // window or no picture could be taken.
    virtual void captureBelow(PictureDone done) = 0;
};
