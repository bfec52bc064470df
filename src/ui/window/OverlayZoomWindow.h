#pragma once

#include "store/ZoomWindow.h"

class ScreenCapture;
class WindowManager;

// The overlay window of the window manager, as the zoom manager sees it: its frame, the pointer
// over its content view, and the screen below it: the overlay's backdrop where it shows one (no
// compositor runs), else a picture through the screen capture (on X11 the overlay is taken off
// the screen for the moment of the picture). Main thread only.
class OverlayZoomWindow final : public ZoomWindow {
public:
    // Both must outlive this; the capture may be null (no picture is taken, only the backdrop is
    // given).
    OverlayZoomWindow(const WindowManager& windowManager, ScreenCapture* capture);

    std::optional<QSizeF> frameSize() const override;
    bool hasContentView() const override;
    QPointF pointerPosition() const override;
    void captureBelow(PictureDone done) override;

private:
    const WindowManager& windowManager_;
    ScreenCapture* capture_;
};
