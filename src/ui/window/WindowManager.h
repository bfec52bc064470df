#pragma once

#include "commands/WindowControl.h"
#include "platform/OverlayRoute.h"
#include "store/OverlayWindowSource.h"
#include "ui/window/OverlayTimeline.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class DesktopShortcutRoute;
class LayerShell;
class OverlayWindow;
class PointerScreen;
class QuestionFocusWindow;
class QScreen;
class QWidget;
class ScreenCapture;
class UIManager;

// Owns the overlay window and everything about showing, hiding and activating it: the screen it
// covers (the one under the pointer) and the frames used when that screen's frame is unusable;
// the window that was active before the overlay took the focus, activated again when the
// overlay hides or passthrough turns on; and passthrough mode, in which pointer input falls
// through to the windows below and the overlay does not take the focus.
//
// Without a compositing manager a translucent window cannot show what lies behind it: each
// show then first captures the screen and shows that picture below the content (logged once).
// Main thread only.
class WindowManager : public QObject, public WindowControl, public OverlayWindowSource {
    Q_OBJECT
public:
    // A launch at login keeps the window out of sight when it is set up and activated. The UI
    // state must outlive the manager: each show by toggling flips its focus toggle, so that the
    // panels check their places against the screen the overlay now covers.
    WindowManager(bool launchedAtLogin, UIManager& uiManager, QObject* parent = nullptr);
    ~WindowManager() override;

    OverlayWindow* window() const;
    // The overlay's window handle; null before setupWindow().
    QWindow* overlayWindowHandle() const override;
    // Shown, or taken off the screen only for a capture below it (CaptureHold).
    bool isVisible() const;

    // The capture that gives the backdrop where no compositor runs (not owned; may be null).
    void setScreenCapture(ScreenCapture* capture) { screenCapture_ = capture; }
    // Whether translucency shows what lies behind; by default asks the X server (always true
    // elsewhere, where nothing could be captured).
    void setCompositorCheck(std::function<bool()> check) { compositorCheck_ = std::move(check); }
    // A Wayland session (through XWayland): the desktop composites every window, and the
    // pointer's position XWayland reports is stale over native windows, so the overlay opens on
    // the screen the source reports for the pointer, else on the primary one (never by
    // QCursor::pos()). The source may be null.
    void useWaylandSession(std::unique_ptr<PointerScreen> pointerScreen);
    // GNOME under Wayland (mutter through XWayland): the overlay follows mutter's rules for full
    // screen and for input shapes (OverlayWindow::useMutterXWaylandRules), and is given a size but
    // no place, so that mutter opens it on the monitor under the pointer. Before setupWindow.
    void useMutterXWaylandRules() { mutterRules_ = true; }
    // KDE Plasma under Wayland, the program a native Wayland client: the overlay is full screen
    // and takes no pointer input through its input mask (OverlayWindow::useKWinWaylandRules).
    // KWin keeps it above other windows and sends it to the output under the pointer
    // (KWinWindowRules); KWin 6 also reports that output beforehand, so the overlay opens there
    // (KWinPointerScreen, given to useWaylandSession). Before setupWindow.
    void useKWinWaylandRules() { kwinRules_ = true; }
    // A compositor's layer shell (sway, labwc), the program a native Wayland client: the overlay is
    // a layer surface that covers its output above every window and panel, opened on the output
    // the pointer screen source names, else on the compositor's choice; it takes the keyboard
    // while shown outside passthrough, and the program's other windows open above it
    // (AboveOverlayWindows). Before setupWindow.
    void useLayerShell(std::unique_ptr<LayerShell> layerShell);
    bool usesLayerShell() const { return layerShell_ != nullptr; }
    // The route the overlay takes to the screen, from the session and the rules above.
    OverlayRoute overlayRoute() const;
    // Whether translucency shows what lies behind (the check given, else the route's).
    bool hasCompositor() const;
    // On GNOME the desktop portal's dialog that asks to add the global shortcuts belongs to the
    // overlay, so that it comes above it rather than hidden below; KDE's settings window is
    // meant to stay below. After setupWindow.
    void ownPortalDialogsOnGnome(DesktopShortcutRoute& route);
    // The frame of the screen the overlay is placed on; by default the screen's geometry.
    void setScreenFrameSource(std::function<QRectF(QScreen*)> source)
    {
        screenFrameSource_ = std::move(source);
    }

    // Creates the window around the view (the window owns it), configures it and, unless this
    // is a launch at login, shows it.
    void setupWindow(QWidget* contentView);
    void configureWindow();
    void showWindow();
    // Also during a capture below the overlay: the capture then leaves it hidden.
    void hideWindow();
    void toggleWindow() override;
    // End of start-up: shows (or, at a launch at login, hides) and activates the window.
    void activateWindow();

    bool isPassthroughMode() const override { return isPassthroughMode_; }
    // Every assignment, also of the value it has, applies the mode again.
    void setIsPassthroughMode(bool passthrough) override;
    void updatePassthroughMode();

    // Runs on the next turn of the event loop after each show that is not in passthrough mode.
    std::function<void()> onWindowBecameVisible;

    // The X11 window that had the focus before the overlay took it.
    std::optional<quint32> previouslyActiveWindow() const { return previouslyActiveWindow_; }

    // The fallback frame of an unusable screen frame, and its test.
    static constexpr QRectF fallbackFrame { 0, 0, 1200, 800 };
    static bool isUsableFrame(const QRectF& frame);
    // "(x, y, width, height)" with one decimal each, as log lines give frames.
    static QString frameText(const QRectF& frame);

signals:
    void isPassthroughModeChanged(bool passthrough);
    // The overlay was shown (whatever asked for it), hidden, or kept hidden at a launch at login.
    void shownChanged(bool shown);

private:
    QScreen* chooseScreen() const;
    // Under the layer shell: the overlay opens on this screen's output when the desktop told the
    // pointer's screen, else on the output the compositor chooses; it takes the keyboard unless
    // in passthrough.
    void prepareLayerSurface(QScreen* screen);
    // The desktop told this screen as the pointer's.
    bool isToldScreen(QScreen* screen) const;
    void useLayerSurface();
    // Logs the frame the compositor gave the overlay's layer surface, and its output.
    void logLayerSurfacePlace() const;
    QRectF screenFrame(QScreen* screen) const;
    void placeWindow(QScreen* screen);
    // Gives the overlay this frame; under mutter only a size, and only while it is hidden
    // (mutter chooses the monitor).
    void setFrame(const QRect& frame);
    // The size, made no larger than any screen's frame.
    QSize sizeFittingEveryScreen(QSize size) const;
    void keepFullScreen();
    void refreshBackdrop();
    void orderFront();
    void prepareToMap();
    // The overlay's way back once the captures that took it off the screen end (CaptureHold).
    void showAfterCapture();
    void capturePreviouslyActiveWindow();
    void restoreWidgetActivation();
    void showAgainOnAnotherOutput();
    void reshowOnCompositorsOutput();
    void retakeKeyboard();
    // A modal dialog above the overlay takes the keyboard the overlay was given (X11 only).
    static void giveKeyboardTo(QWidget& dialog);
    // After a dialog above the overlay closed: the shown overlay has the keyboard again.
    void takeKeyboardBack();
    // GNOME asks whether Lumivo may take pictures only while Lumivo is its focused application,
    // which a focused overlay (it has no taskbar entry) is not: the capture lends the focus to
    // a window of Lumivo's for the question, and the overlay takes the keyboard back after it.
    void lendFocusForCaptureQuestions();
    bool isOwnWindow(quint32 window) const;

    const bool launchedAtLogin_;
    UIManager& uiManager_;
    QPointer<OverlayWindow> window_;
    ScreenCapture* screenCapture_ = nullptr;
    std::function<bool()> compositorCheck_;
    std::function<QRectF(QScreen*)> screenFrameSource_;
    bool isWaylandSession_ = false;
    bool mutterRules_ = false;
    bool kwinRules_ = false;
    std::unique_ptr<PointerScreen> pointerScreen_;
    std::unique_ptr<LayerShell> layerShell_;
    QuestionFocusWindow* questionFocus_ = nullptr; // a child, under mutter's rules
    std::optional<quint32> previouslyActiveWindow_;
    bool isPassthroughMode_ = false;
    // A show after the compositor closed the overlay's surface: on the output it chooses.
    bool isShowingOnCompositorsOutput_ = false;
    // The output the overlay's layer surface was last placed on (a raw pointer: compared only,
    // also once that output went).
    QScreen* surfaceScreen_ = nullptr;
    bool retakeKeyboardOnceExposed_ = false;
    bool toldNoCompositor_ = false;
    OverlayTimeline timeline_;
};
