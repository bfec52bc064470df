#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QWindow>

// The overlay's window: frameless, translucent, above other windows and without a taskbar entry
// (a tool window). It stacks the content view over the whole window and, below it, an optional
// backdrop picture: the screen as it was just before the overlay appeared, for window systems
// that cannot show what lies behind a translucent window. Pointer crossings and moves end
// here. With transparentForInput the window takes no pointer input at all (on X11 an empty
// input shape, on Wayland an input region outside the window), so clicks reach the windows
// below.
class OverlayWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr Qt::WindowFlags overlayFlags = Qt::Tool | Qt::FramelessWindowHint
        | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint;

    explicit OverlayWindow(QWidget* parent = nullptr);

    // Under mutter through XWayland, before the window is first shown. mutter places a tool
    // window below its top bar and lets only a full-screen one cover the whole output: the
    // window asks for full screen, mapped as a splash screen and a normal window once mapped
    // (still without a taskbar entry: it asks to be skipped). And mutter 43 holds an XWayland
    // window's input shape only until the window's next frame: while the window takes no input,
    // each frame waits for a renewed shape, and every change of the flag ends with mutter finding
    // the window under the pointer again (inputRegionSettled).
    void useMutterXWaylandRules();
    // Under mutter's rules, before each show: the window is mapped as a splash screen outside full
    // screen, and enters it as a normal window once mapped. mutter places a new window that names
    // no place of its own on the monitor that holds the pointer, but leaves one mapped in full
    // screen on the monitor its frame is on; full screen then covers the monitor mutter chose.
    void enterFullScreenOnceMapped();
    // Mapped as a splash screen, it asks for full screen at its first exposure; until then
    // mutter would refuse it full screen.
    bool waitsToEnterFullScreen() const { return fullScreenOnceMapped_; }
    // Watches the native window (made now if it was not yet) for the window system's exposures,
    // which exposed() and framePainted() report.
    void watchExposures();

    // A native Wayland window under KWin, before the window is first shown: full screen (an
    // xdg-shell toplevel cannot place itself), and while it takes no input its input region is
    // one pixel outside the window, so that no point of it takes the pointer (there the window's
    // mask is its input region alone, and the flag changes nothing on a shown window).
    void useKWinWaylandRules();

    // A layer surface of the compositor's layer shell (Qt's wayland platform): the flag gives it
    // an empty input region. The region, and whether the surface takes the keyboard, change with
    // the next frame: a change of the flag draws one, and inputRegionSettled() follows once the
    // compositor has read it. The compositor closing the surface (its output went) does not close
    // the window: dismissed() tells of it.
    void useLayerShellRules();

    // The view that fills the window; the window takes ownership. Null: none.
    void setContentView(QWidget* contentView);
    QWidget* contentView() const { return contentView_; }

    // A null picture shows nothing below the content.
    void setBackdrop(QImage picture);
    const QImage& backdrop() const { return backdrop_; }

    // Applies the flag to the shown window in place, without hiding or recreating it.
    void setTransparentForInput(bool transparent);
    bool isTransparentForInput() const;

signals:
    // The window lost the keyboard focus to another window.
    void resignedKey();
    // The window got the keyboard focus.
    void becameKey();
    // Under mutter's, KWin's and the layer shell's rules: the pointer input follows the last
    // setTransparentForInput.
    void inputRegionSettled();
    // Under mutter's rules: the window, mapped, asked for full screen (enterFullScreenOnceMapped).
    void enteredFullScreenOnceMapped();
    // The window system exposed the window (watchExposures); framePainted() follows once the
    // frame that the exposure paints has been handed to the window system.
    void exposed();
    void framePainted();
    // Under the layer shell's rules: the compositor closed the window's surface, which shows no
    // more; the window still counts as shown.
    void dismissed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void drawHeldFrame();
    // Once mapped, a window that takes no pointer input tells the window manager its empty input
    // shape again.
    void keepInputShapeThroughTheMap();
    void settleInputRegion();
    void applyInputMask(bool transparent);
    void settleAfterCompositorRead();

    QPointer<QWidget> contentView_;
    QImage backdrop_;
    bool mutterRules_ = false;
    bool kwinRules_ = false;
    bool layerShellRules_ = false;
    // Under the layer shell: a frame that carries a changed input region is being drawn.
    bool settleAfterFrame_ = false;
    bool frameHeld_ = false;
    bool drawingHeldFrame_ = false;
    bool fullScreenOnceMapped_ = false;
    bool isExposed_ = false;
    QPointer<QWindow> watchedHandle_;
};
