#pragma once

#include "platform/Error.h"

#include <QImage>
#include <QRect>

#include <functional>
#include <memory>

class QWindow;

// Pictures of what the screen shows. Rectangles are in global coordinates of the virtual
// desktop, in device-independent pixels with y pointing down; pictures come at the screen's full
// resolution (their device pixel ratio says how many pixels make one unit). Lives on the main
// thread; completions run there, exactly once each, and may run before the call returns.
class ScreenCapture {
public:
    using Completion = std::function<void(Expected<QImage>)>;

    virtual ~ScreenCapture();

    // Whether this session can capture the screen at all.
    virtual bool isAvailable() const = 0;

    // What the screen shows within the rectangle without the given window: a shown window is
    // taken off the screen for the picture. On X11 it is made invisible while it stays mapped,
    // active and with its keyboard focus (X11TransparentHold); elsewhere it is hidden until the
    // window system has taken the picture, and comes back to the front afterwards, unless its
    // owner hid it meanwhile (CaptureHold). Without a window the screen is taken as it is.
    virtual void captureBelow(QWindow* window, const QRect& rect, Completion done) = 0;

    // The window's own pixels within the rectangle, nothing of the windows behind it.
    virtual void captureWindow(QWindow* window, const QRect& rect, Completion done) = 0;

    // Whether capture works here, found out without asking the user anything: this one takes a
    // picture of one pixel; a capture whose pictures may bring up a permission dialog reads what
    // the desktop offers instead. done runs once, on the main thread, maybe before the return.
    virtual void checkWorks(std::function<void(Expected<void>)> done);

    // Where the desktop asks the user whether Lumivo may take pictures, and shows that question
    // only while Lumivo is its focused application (GNOME Shell, which counts a focused window
    // without a taskbar entry, such as the overlay, as no application's): take() gives such a
    // window of Lumivo's the focus and runs its continuation once it has it, giveBack() ends
    // that once the question is answered.
    struct QuestionFocus {
        std::function<void(std::function<void()> held)> take;
        std::function<void()> giveBack;
    };
    // How this session gives Lumivo the focus for that question; a capture whose desktop asks
    // no such question ignores it.
    virtual void setQuestionFocus(QuestionFocus focus);

    // The capture of this session: the desktop portal's under Wayland (an X11 grab through
    // XWayland gives a black picture), the X11 one under an X11 display, otherwise one that
    // reports every capture as unavailable.
    static std::unique_ptr<ScreenCapture> create();
};

namespace ScreenCaptureError {
inline constexpr const char* domain = "ScreenCapture";
enum Code : int {
    unavailable = 1, // screen capture cannot work in this session (no X11 display)
    noWindow = 2, // the window to capture is missing or not shown
    grabFailed = 4, // the window system gave no picture
    refused = 5, // the desktop did not allow the picture (the user said no, or was not asked)
};
Error make(Code code, const QString& message);
} // namespace ScreenCaptureError

// The capture where no X11 display exists (Wayland without XWayland, the offscreen platform):
// every capture fails with ScreenCaptureError::unavailable.
class UnavailableScreenCapture final : public ScreenCapture {
public:
    bool isAvailable() const override { return false; }
    void captureBelow(QWindow* window, const QRect& rect, Completion done) override;
    void captureWindow(QWindow* window, const QRect& rect, Completion done) override;
};
