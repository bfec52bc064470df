#include "ui/window/WindowManager.h"

#include "extensions/ScreenExtensions.h"
#include "platform/CaptureHold.h"
#include "platform/Clock.h"
#include "platform/DesktopShortcutRoute.h"
#include "platform/LayerShell.h"
#include "platform/PointerScreen.h"
#include "platform/PortalRequest.h"
#include "platform/ScreenCapture.h"
#include "platform/WaylandRoundTrip.h"
#include "platform/X11WindowSystem.h"
#include "store/UIManager.h"
#include "ui/cursors/CustomCursor.h"
#include "ui/widgets/DragInProgress.h"
#include "ui/widgets/OpenFieldEdit.h"
#include "ui/window/AboveOverlayWindows.h"
#include "ui/window/DialogKeyboard.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/QuestionFocusWindow.h"

#include <QApplication>
#include <QDrag>
#include <QLoggingCategory>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcWindowManager, "app.lumivo.WindowManager")

WindowManager::WindowManager(bool launchedAtLogin, UIManager& uiManager, QObject* parent)
    : QObject(parent)
    , launchedAtLogin_(launchedAtLogin)
    , uiManager_(uiManager)
    , timeline_(Clock::system())
{
}

WindowManager::~WindowManager()
{
    delete window_;
}

void WindowManager::ownPortalDialogsOnGnome(DesktopShortcutRoute& route)
{
    if (route.session().desktop != DesktopSession::Desktop::gnome)
        return;
    route.setPortalDialogParent([window = QPointer<QWidget>(window())] {
        return PortalRequest::parentWindowOf(window ? window->windowHandle() : nullptr);
    });
}

void WindowManager::useWaylandSession(std::unique_ptr<PointerScreen> pointerScreen)
{
    isWaylandSession_ = true;
    pointerScreen_ = std::move(pointerScreen);
}

void WindowManager::useLayerShell(std::unique_ptr<LayerShell> layerShell)
{
    layerShell_ = std::move(layerShell);
}

OverlayWindow* WindowManager::window() const
{
    return window_;
}

QWindow* WindowManager::overlayWindowHandle() const
{
    return window_ ? window_->windowHandle() : nullptr;
}

bool WindowManager::isVisible() const
{
    if (!window_)
        return false;
    // A capture below the overlay through the desktop portal hides it for a moment: to the user it
    // is shown.
    const QWindow* handle = window_->windowHandle();
    return window_->isVisible() || (handle && CaptureHold::holdsShown(*handle));
}

bool WindowManager::isUsableFrame(const QRectF& frame)
{
    return frame.width() > 0 && frame.height() > 0 && std::isfinite(frame.x())
        && std::isfinite(frame.y()) && std::isfinite(frame.width())
        && std::isfinite(frame.height());
}

QString WindowManager::frameText(const QRectF& frame)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(frame.x(), 0, 'f', 1)
        .arg(frame.y(), 0, 'f', 1)
        .arg(frame.width(), 0, 'f', 1)
        .arg(frame.height(), 0, 'f', 1);
}

QScreen* WindowManager::chooseScreen() const
{
    if (isWaylandSession_) {
        if (QScreen* screen = pointerScreen_ ? pointerScreen_->screen() : nullptr)
            return screen;
    } else if (QScreen* screen = activeScreen()) {
        return screen;
    }
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary;
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

bool WindowManager::isToldScreen(QScreen* screen) const
{
    return screen && pointerScreen_ && pointerScreen_->screen() == screen;
}

void WindowManager::useLayerSurface()
{
    // The layer shell takes the native window before its first show.
    window_->winId();
    QWindow* handle = window_->windowHandle();
    layerShell_->makeOverlay(*handle);
    window_->useLayerShellRules();
    new AboveOverlayWindows(*window_, *layerShell_);
    // On the output the compositor chose, the window's place follows it: what opens from the
    // overlay (menus, dialogs placed on its screen) is placed by it.
    connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
        if (!window_ || !screen)
            return;
        // Qt moves the window off an output that went, but its surface stays on that output,
        // where nothing shows it.
        const bool outputWent = surfaceScreen_ && surfaceScreen_ != screen
            && !QGuiApplication::screens().contains(surfaceScreen_);
        surfaceScreen_ = screen;
        window_->setGeometry(screen->geometry());
        logLayerSurfacePlace();
        if (outputWent && window_->isVisible())
            showAgainOnAnotherOutput();
    });
    // The compositor may close the surface when its output goes, instead.
    connect(window_, &OverlayWindow::dismissed, this, &WindowManager::showAgainOnAnotherOutput);
}

void WindowManager::showAgainOnAnotherOutput()
{
    // Out of the window system's event, which is still being handled.
    QTimer::singleShot(0, this, [this] {
        if (!window_ || !window_->isVisible())
            return;
        qCInfo(lcWindowManager) << "The overlay's output went: shown again on the output the "
                                   "compositor chooses";
        reshowOnCompositorsOutput();
    });
}

void WindowManager::reshowOnCompositorsOutput()
{
    // The surface is closed, or on an output that shows it no more: the next show makes another,
    // where the compositor puts it, since the output the program knew of may be the one that went.
    window_->hide();
    // Shown once the compositor has seen the old surface go, and the program has heard the
    // keyboard leave it: heard after the new surface took the keyboard, that leave would take
    // the keyboard from the overlay shown again.
    const auto show = [this] {
        QTimer::singleShot(0, this, [this] {
            isShowingOnCompositorsOutput_ = true;
            showWindow();
            isShowingOnCompositorsOutput_ = false;
            retakeKeyboardOnceExposed_ = !isPassthroughMode_;
        });
    };
    if (!WaylandRoundTrip::afterCompositorHasRead(this, show))
        show();
}

void WindowManager::retakeKeyboard()
{
    // The compositor, still settling the output that went, keeps the keyboard from the surface
    // shown again: asked for it once more, in a frame of its own, it gives it.
    if (!std::exchange(retakeKeyboardOnceExposed_, false) || !window_)
        return;
    QWindow* handle = window_->windowHandle();
    layerShell_->setTakesKeyboard(*handle, false);
    window_->update();
    WaylandRoundTrip::afterCompositorHasRead(this, [this, handle] {
        if (!window_ || isPassthroughMode_)
            return;
        layerShell_->setTakesKeyboard(*handle, true);
        window_->update();
    });
}

void WindowManager::prepareLayerSurface(QScreen* screen)
{
    QWindow* handle = window_->windowHandle();
    const bool told = isToldScreen(screen);
    if (told)
        handle->setScreen(screen);
    layerShell_->setOutputFromScreen(*handle, told);
    layerShell_->setTakesKeyboard(*handle, !isPassthroughMode_);
}

void WindowManager::logLayerSurfacePlace() const
{
    const QWindow* handle = window_ ? window_->windowHandle() : nullptr;
    if (!handle || !handle->screen())
        return;
    qCInfo(lcWindowManager).noquote()
        << "The overlay's layer surface covers" << frameText(window_->geometry()) << "on"
        << handle->screen()->name() << "at scale" << handle->devicePixelRatio();
}

QRectF WindowManager::screenFrame(QScreen* screen) const
{
    if (screenFrameSource_)
        return screenFrameSource_(screen);
    return screen ? QRectF(screen->geometry()) : fallbackFrame;
}

void WindowManager::setupWindow(QWidget* contentView)
{
    delete window_;
    window_ = new OverlayWindow();
    if (mutterRules_)
        window_->useMutterXWaylandRules();
    if (kwinRules_)
        window_->useKWinWaylandRules();
    if (layerShell_)
        useLayerSurface();
    connect(window_, &OverlayWindow::exposed, this, [this] {
        timeline_.exposed();
        if (layerShell_) {
            surfaceScreen_ = window_->windowHandle()->screen();
            logLayerSurfacePlace();
            retakeKeyboard();
        }
    });
    connect(window_, &OverlayWindow::framePainted, this, [this] {
        if (const std::optional<QString> timing = timeline_.frameSent())
            qCDebug(lcWindowManager).noquote() << "Overlay" << *timing;
    });
    connect(window_, &OverlayWindow::inputRegionSettled, this,
        [] { qCInfo(lcWindowManager) << "Pointer input follows passthrough"; });
    // The activation asked for before the map does not give the overlay the keyboard once mutter
    // has placed it on another monitor (GNOME 43): it asks again, mapped, and with the current
    // time (Qt's request carries the time of the last X event it saw, older than a click outside
    // X11 windows, and mutter refuses such a request).
    connect(window_, &OverlayWindow::enteredFullScreenOnceMapped, this, [this] {
        if (isPassthroughMode_)
            return;
        window_->activateWindow();
        X11WindowSystem::requestActivation(quint32(window_->winId()));
    });
    setFrame(screenFrame(chooseScreen()).toAlignedRect());
    if (layerShell_)
        prepareLayerSurface(chooseScreen());
    keepFullScreen();
    connect(window_, &OverlayWindow::resignedKey, this, [this] {
        if (window_)
            window_->unsetCursor();
        CustomCursor::clearCurrent();
        qCInfo(lcWindowManager) << "Window resigned key";
    });
    connect(window_, &OverlayWindow::becameKey, this,
        [] { qCInfo(lcWindowManager) << "Window became key"; });
    new DialogKeyboard(
        *window_, [](QWidget& dialog) { giveKeyboardTo(dialog); }, [this] { takeKeyboardBack(); });
    if (mutterRules_)
        lendFocusForCaptureQuestions();
    configureWindow();
    window_->setContentView(contentView);
    qCInfo(lcWindowManager) << "Window setup complete";
}

void WindowManager::configureWindow()
{
    if (!window_)
        return;
    window_->setTransparentForInput(isPassthroughMode_);
    window_->setMouseTracking(!isPassthroughMode_);
    if (launchedAtLogin_) {
        window_->hide();
        emit shownChanged(false);
        return;
    }
    orderFront();
    window_->activateWindow();
}

OverlayRoute WindowManager::overlayRoute() const
{
    if (kwinRules_)
        return OverlayRoute::kwinWaylandWindow;
    if (layerShell_)
        return OverlayRoute::layerShellSurface;
    return isWaylandSession_ ? OverlayRoute::xwaylandWindow : OverlayRoute::x11Window;
}

bool WindowManager::hasCompositor() const
{
    if (compositorCheck_)
        return compositorCheck_();
    // A Wayland compositor composites every window, XWayland's too.
    if (overlayRoute() != OverlayRoute::x11Window)
        return true;
    return !X11WindowSystem::isAvailable() || X11WindowSystem::hasCompositingManager();
}

void WindowManager::refreshBackdrop()
{
    if (hasCompositor()) {
        window_->setBackdrop(QImage());
        return;
    }
    if (!toldNoCompositor_) {
        toldNoCompositor_ = true;
        qCWarning(lcWindowManager) << "No compositing manager runs: the overlay cannot be "
                                      "see-through and shows a picture of the screen taken "
                                      "before it appears. Start one (xcompmgr, picom, or the "
                                      "desktop's own) to see the live screen below it.";
    }
    // A shown window already covers the screen: its picture would show only itself.
    if (window_->isVisible() || !screenCapture_)
        return;
    QPointer<OverlayWindow> window = window_;
    screenCapture_->captureBelow(
        window_->windowHandle(), window_->geometry(), [window](Expected<QImage> picture) {
            if (!window)
                return;
            if (picture) {
                window->setBackdrop(std::move(*picture));
            } else {
                qCWarning(lcWindowManager).noquote()
                    << "Could not capture the screen below the overlay:" << picture.error().message;
            }
        });
}

void WindowManager::orderFront()
{
    if (!window_->isVisible()) {
        refreshBackdrop();
        prepareToMap();
    }
    timeline_.showing();
    window_->show();
    window_->raise();
    // Qt hands the map to the X server only when the event loop next waits, after the work the
    // show posted (tens of milliseconds on a loaded machine): sent now, the window manager maps
    // the window meanwhile.
    X11WindowSystem::sendPending();
    timeline_.showReturned();
}

void WindowManager::prepareToMap()
{
    // Properties of an unmapped window: the window manager reads them when it maps it.
    window_->watchExposures();
    QWindow* handle = window_->windowHandle();
    X11WindowSystem::placeOnAllWorkspaces(handle);
    if (mutterRules_) {
        window_->enterFullScreenOnceMapped();
        // The show is the user's, and now: mutter takes a window stamped before the user's last
        // key in the focused window for one shown behind the user's back, and moves it off the
        // pointer's monitor to beside that window.
        X11WindowSystem::stampNextMapsWithTheCurrentTime();
    }
    // A capture below the overlay through the desktop portal unmaps it too: it comes back the same
    // way.
    if (!handle)
        return;
    CaptureHold::setShowAgain(*handle, [this] { showAfterCapture(); });
    // GNOME Shell eases a normal window out for 150 ms once it is unmapped, and a picture the
    // portal takes meanwhile holds the fading overlay; a splash screen goes at once. Shown again,
    // it asks to be normal once mapped, as at every show.
    if (mutterRules_) {
        CaptureHold::setBeforeHide(*handle, [handle] {
            X11WindowSystem::setWindowType(handle, X11WindowSystem::WindowType::splash);
        });
    }
}

void WindowManager::showAfterCapture()
{
    // Back where it was, with the backdrop it had: neither placed on the pointer's screen nor
    // captured again. Shown through its native window, which the capture hid: the widget, never
    // told it was hidden, would ignore a show of its own.
    if (!window_)
        return;
    prepareToMap();
    QWindow* handle = window_->windowHandle();
    handle->show();
    handle->raise();
    handle->requestActivate();
}

void WindowManager::keepFullScreen()
{
    // Placing a top-level window ends its full-screen state; under mutter and KWin it must keep
    // it, each time it is placed (mutter puts a shown window that is not in full screen below
    // its top bar). Under mutter a hidden window enters it once mapped (orderFront): asked
    // earlier, as the start shows the window and then places it again at once, mutter would
    // refuse the window, still a splash screen, and the later request would then change nothing.
    if ((mutterRules_ && window_->isVisible() && !window_->waitsToEnterFullScreen()) || kwinRules_)
        window_->setWindowState(window_->windowState() | Qt::WindowFullScreen);
}

void WindowManager::setFrame(const QRect& frame)
{
    if (!mutterRules_) {
        window_->setGeometry(frame);
        return;
    }
    // mutter puts a window that names no place of its own on the monitor that holds the
    // pointer, and full screen then covers that monitor: the program cannot know that monitor
    // itself (XWayland knows the pointer only over X11 windows). Qt names a place in every later
    // show once one was given, so the overlay is only ever sized there. mutter keeps a window
    // larger than that monitor within the screen, mostly over a larger neighbour, whose monitor
    // full screen then covers; sized to fit inside every monitor, the overlay maps wholly on the
    // pointer's. A shown overlay keeps the monitor mutter gave it.
    if (!window_->isVisible())
        window_->resize(sizeFittingEveryScreen(frame.size()));
}

QSize WindowManager::sizeFittingEveryScreen(QSize size) const
{
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRectF frame = screenFrame(screen);
        if (isUsableFrame(frame))
            size = size.boundedTo(frame.toAlignedRect().size());
    }
    return size;
}

void WindowManager::placeWindow(QScreen* screen)
{
    const QRectF frame = screenFrame(screen);
    if (isUsableFrame(frame)) {
        qCDebug(lcWindowManager).noquote() << "Setting window frame to screen:" << frameText(frame);
        setFrame(frame.toAlignedRect());
    } else {
        qCCritical(lcWindowManager).noquote() << "Invalid screen dimensions:" << frameText(frame);
        setFrame(fallbackFrame.toRect());
        QScreen* primary = QGuiApplication::primaryScreen();
        if (primary && !mutterRules_)
            window_->move(primary->geometry().center() - window_->rect().center());
        qCInfo(lcWindowManager).noquote() << "Using fallback frame:" << frameText(fallbackFrame);
    }
    const QRectF placed = window_->geometry();
    if (placed.width() <= 0 || placed.height() <= 0) {
        qCCritical(lcWindowManager).noquote()
            << "Window frame invalid after setting:" << frameText(placed);
        const QRectF emergency((frame.width() - fallbackFrame.width()) * 0.5,
            (frame.height() - fallbackFrame.height()) * 0.5, fallbackFrame.width(),
            fallbackFrame.height());
        setFrame(emergency.toAlignedRect());
        qCInfo(lcWindowManager).noquote()
            << "Applied emergency safe frame:" << frameText(emergency);
    }
    keepFullScreen();
}

void WindowManager::showWindow()
{
    qCDebug(lcWindowManager) << "showWindow called";
    if (!window_) {
        qCCritical(lcWindowManager) << "Window is nil, cannot show window";
        return;
    }
    QScreen* screen = chooseScreen();
    if (!screen) {
        qCCritical(lcWindowManager) << "No screens available";
        return;
    }
    placeWindow(screen);
    if (layerShell_)
        prepareLayerSurface(isShowingOnCompositorsOutput_ ? nullptr : screen);
    if (!isPassthroughMode_)
        capturePreviouslyActiveWindow();
    orderFront();
    if (!isPassthroughMode_) {
        window_->activateWindow();
        QTimer::singleShot(0, this, [this] {
            restoreWidgetActivation();
            if (onWindowBecameVisible)
                onWindowBecameVisible();
        });
    }
    if (!window_->isVisible()) {
        qCCritical(lcWindowManager) << "Window failed to become visible";
        orderFront();
        window_->activateWindow();
        return;
    }
    qCInfo(lcWindowManager).noquote()
        << "Window displayed successfully on screen:"
        << (layerShell_ && !isToldScreen(screen) ? QStringLiteral("the compositor's choice")
                                                 : screen->name());
    emit shownChanged(true);
}

void WindowManager::restoreWidgetActivation()
{
    // A show soon after a hide: the hide took the widgets' activation, but the window system's
    // focus had not yet left the overlay when it came back, so no activation follows. The
    // overlay then takes keys while its fields hear no focus: a value typed goes nowhere.
    if (!window_ || !window_->isVisible() || QApplication::activeWindow()
        || QGuiApplication::focusWindow() != window_->windowHandle())
        return;
    qCInfo(lcWindowManager) << "The overlay had the focus through its hide: activating it again";
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(window_);
    QT_WARNING_POP
}

void WindowManager::capturePreviouslyActiveWindow()
{
    const std::optional<quint32> active = X11WindowSystem::activeWindow();
    if (!active || isOwnWindow(*active)) {
        previouslyActiveWindow_.reset();
        return;
    }
    previouslyActiveWindow_ = active;
    qCDebug(lcWindowManager).noquote()
        << QStringLiteral("Captured previous app: 0x%1").arg(*active, 0, 16);
}

bool WindowManager::isOwnWindow(quint32 window) const
{
    // The overlay and the dialogs that open above it.
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [this, window](const QWidget* widget) {
        return (widget == window_ || widget->parentWidget() == window_) && widget->internalWinId()
            && quint32(widget->internalWinId()) == window;
    });
}

void WindowManager::hideWindow()
{
    // A value typed and not yet ended lands before the overlay goes.
    OpenFieldEdit::endOpenEdit();
    if (window_) {
        window_->hide();
        window_->unsetCursor();
        if (QWindow* handle = window_->windowHandle())
            CaptureHold::keepHidden(*handle);
    }
    CustomCursor::clearCurrent();
    qCInfo(lcWindowManager) << "Window hidden";
    emit shownChanged(false);
    if (const std::optional<QString> timing = timeline_.hidden())
        qCDebug(lcWindowManager).noquote() << "Overlay" << *timing;
    if (previouslyActiveWindow_ && X11WindowSystem::activeWindow() != previouslyActiveWindow_)
        X11WindowSystem::requestActivation(*previouslyActiveWindow_);
}

void WindowManager::toggleWindow()
{
    timeline_.asked();
    // On the wall clock, which the end-to-end cases share with the desktop: they tell the time
    // a hot key took to reach the program from the time the program took.
    qCDebug(lcWindowManager) << "Overlay toggle asked at"
                             << Clock::system().now().toMSecsSinceEpoch() << "ms";
    if (isVisible()) {
        hideWindow();
        return;
    }
    showWindow();
    // Flipped once the window covers its new screen: a toolbar left outside it is brought back.
    uiManager_.setFocusToggle(!uiManager_.focusToggle());
}

void WindowManager::activateWindow()
{
    if (!window_)
        return;
    // A launch at login keeps a hidden overlay hidden, but one already shown (for documents
    // handed over during the start) is activated, not hidden again under the user.
    if (launchedAtLogin_ && !window_->isVisible())
        return;
    orderFront();
    window_->activateWindow();
    window_->setFocus(Qt::OtherFocusReason);
}

void WindowManager::lendFocusForCaptureQuestions()
{
    if (!screenCapture_)
        return;
    if (!questionFocus_)
        questionFocus_ = new QuestionFocusWindow(this);
    screenCapture_->setQuestionFocus({
        .take =
            [holder = QPointer<QuestionFocusWindow>(questionFocus_)](std::function<void()> held) {
                if (holder)
                    holder->take(std::move(held));
                else
                    held();
            },
        .giveBack =
            [self = QPointer<WindowManager>(this)] {
                if (!self)
                    return;
                if (self->questionFocus_)
                    self->questionFocus_->giveBack();
                self->takeKeyboardBack();
            },
    });
}

void WindowManager::giveKeyboardTo(QWidget& dialog)
{
    // Off X11 the compositor hands the keyboard to the dialog itself.
    if (!X11WindowSystem::isAvailable())
        return;
    dialog.raise();
    dialog.activateWindow();
    // Asked as a pager would, as the overlay takes the keyboard back.
    X11WindowSystem::requestActivation(quint32(dialog.winId()));
}

void WindowManager::takeKeyboardBack()
{
    if (!window_ || !window_->isVisible() || isPassthroughMode_)
        return;
    window_->activateWindow();
    // Asked as a pager would: the window manager honours it whatever input it saw last.
    X11WindowSystem::requestActivation(quint32(window_->winId()));
}

void WindowManager::setIsPassthroughMode(bool passthrough)
{
    // A value typed and not yet ended lands before the pointer and keys go to other programs.
    if (passthrough)
        OpenFieldEdit::endOpenEdit();
    isPassthroughMode_ = passthrough;
    if (DragInProgress::isRunning()) {
        // A row still dragged: the window system's drag runs on the overlay's surface, which is
        // not changed under it (under Wayland that lost the drag's end, or the program). The
        // drag is cancelled where the window system lets it be, and passthrough follows its end.
        QDrag::cancel();
        DragInProgress::afterIt(this, [this] { updatePassthroughMode(); });
    } else {
        updatePassthroughMode();
    }
    emit isPassthroughModeChanged(passthrough);
}

void WindowManager::updatePassthroughMode()
{
    if (!window_)
        return;
    if (layerShell_)
        layerShell_->setTakesKeyboard(*window_->windowHandle(), !isPassthroughMode_);
    if (isPassthroughMode_) {
        window_->setTransparentForInput(true);
        window_->unsetCursor();
        CustomCursor::clearCurrent();
        // Giving the focus back to the window that had it takes it from the overlay.
        if (previouslyActiveWindow_)
            X11WindowSystem::requestActivation(*previouslyActiveWindow_);
        qCInfo(lcWindowManager) << "Passthrough on";
        return;
    }
    previouslyActiveWindow_ = X11WindowSystem::activeWindow();
    window_->setTransparentForInput(false);
    orderFront();
    window_->activateWindow();
    qCInfo(lcWindowManager) << "Passthrough off";
}
