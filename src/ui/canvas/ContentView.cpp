// The composition of the overlay's root view: its layers, the state its frames are painted
// from, the key monitor and notification observers it installs, and its reactions to the panels,
// the store and the window around it.

#include "ui/canvas/ContentView.h"

#include "models/AnnotationKind.h"

#include "platform/KWinSurfaceBlur.h"
#include "platform/NotificationCenter.h"
#include "platform/X11WindowSystem.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationPicker.h"
#include "store/CanvasEditing.h"
#include "store/GestureState.h"
#include "store/InteractionState.h"
#include "store/UIManager.h"
#include "store/ZoomManager.h"
#include "ui/canvas/CanvasView.h"
#include "ui/canvas/CoveredPanels.h"
#include "ui/canvas/HeldScreenPicture.h"
#include "ui/canvas/IndicatorView.h"
#include "ui/canvas/MagnifiedColorPicker.h"
#include "ui/canvas/PanelBlur.h"
#include "ui/canvas/PanelPlates.h"
#include "ui/canvas/TextView.h"
#include "ui/canvas/ZoomableView.h"
#include "ui/cursors/CursorTrackingView.h"
#include "ui/cursors/CustomCursor.h"
#include "ui/inspector/InspectorSectionTable.h"
#include "ui/inspector/RightToolbarView.h"
#include "ui/palette/CommandPaletteView.h"
#include "ui/toolbar/BottomToolbarView.h"
#include "ui/toolbar/LeftToolbarView.h"
#include "ui/widgets/AdaptiveBackground.h"
#include "ui/widgets/CanvasPanels.h"
#include "ui/widgets/TooltipOverlay.h"
#include "ui/window/OverlayWindow.h"
#include "ui/window/WindowManager.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMouseEvent>

Q_LOGGING_CATEGORY(lcContentView, "app.lumivo.ContentView")

namespace {

// The offset of the top chrome with and without a visible menu bar.
constexpr double kTopOffsetWithMenuBar = 50;
constexpr double kTopOffsetWithoutMenuBar = 25;

} // namespace

// Creates the layers, then the connections, and calls refreshChrome() last, because that uses the
// indicator, the plates and the loupe made here. Setting a toolbar's builder builds nothing yet:
// the containers have no inputs until that final call.
ContentView::ContentView(ContentViewPeers peers, QWidget* parent)
    : QWidget(parent)
    , peers_(std::move(peers))
    , store_(peers_.annotationManager)
    , board_(store_)
    , zoom_(peers_.zoomManager)
    , panels_(peers_.panels)
    , editing_(peers_.editing)
    , gesture_(editing_.gesture())
    , picker_(&store_.annotationPicker())
    , clipboardOperations_(store_.clipboardOperations())
    , textEdit_(store_)
    , sampler_(std::make_unique<ColorSampler>(
          peers_.grabScreen ? peers_.grabScreen : ColorSampler::screenGrab()))
    , tooltipOverlay_(*this)
    , leftToolbar_(*this)
    , rightToolbar_(*this)
    , bottomToolbar_(*this)
    , commandPalette_(*this)
{
    // Qt then does not fill the view's background before it is painted, so what the layers leave
    // transparent stays so.
    setAttribute(Qt::WA_NoSystemBackground);

    zoomableView_ = new ZoomableView(zoom_, peers_.clock, this);
    zoomableView_->setAnnotationManager(&store_);
    canvasView_ = new CanvasView(store_, store_.changes(), store_.clock(), *zoomableView_);
    zoomableView_->setContent(canvasView_);
    // The canvas calls this to get a snapshot by value of the state kept here, so a change to that
    // state needs a requestFrame() to be seen. textView_ is assigned further down, so the canvas
    // must not call this before the constructor gets there.
    canvasView_->interaction = [this] {
        CanvasInteraction interaction;
        if (hoveredAnnotation_)
            interaction.hoveredAnnotation = hoveredAnnotation_->id;
        interaction.isDrawingSelectionRect = isDrawingSelectionRect_;
        interaction.selectionRect = selectionRect_;
        interaction.isMoving = isMoving();
        interaction.isShiftKeyPressed = isShiftKeyPressed_;
        interaction.isCommandKeyPressed = isCommandKeyPressed_;
        interaction.isRotating = gesture_.isRotating();
        interaction.hoveredGradientControl = editing_.hoveredGradientControl();
        interaction.textCaret = textView_->caret();
        return interaction;
    };
    // The text view gets its transform as a function, so each call follows the current zoom and
    // pan. Going through CanvasViewport applies the same scale limits as the rest of the canvas
    // code.
    textView_ = new TextView(store_, textEdit_, peers_.clock, *canvasView_, [this] {
        CanvasViewport viewport;
        viewport.zoomScale = zoomableView_->scale();
        viewport.zoomOffset = zoomableView_->offset();
        return viewport.canvasToView();
    });
    // The caret and the rotation state are both read by the interaction snapshot above, so a
    // change to either has to ask for a frame.
    connect(textView_, &TextView::caretChanged, canvasView_, &CanvasView::requestFrame);
    connect(&gesture_, &GestureState::isRotatingChanged, canvasView_, &CanvasView::requestFrame);
    canvasView_->surroundings = [this] {
        CanvasSurroundings surroundings;
        surroundings.capturedBackgroundImage = zoom_.capturedBackgroundImage();
        surroundings.isPassthroughMode = isPassthroughMode();
        surroundings.windowFrameSize = window() ? QSizeF(window()->size()) : QSizeF(size());
        surroundings.isPerformanceModeActive = zoom_.isPerformanceModeActive();
        return surroundings;
    };

    CanvasEventBridge& bridge = canvasView_->bridge();
    bridge.handleDragChanged = [this](const CustomDragValue& value) { handleDragChanged(value); };
    bridge.handleDragEnded = [this](const CustomDragValue& value) { handleDragEnded(value); };
    bridge.handleDoubleTap = [this] { handleDoubleTap(); };
    bridge.handlePress = [this] { pointerOnCanvas(); };
    // While the pointer rests on the text being edited, presses belong to its editor.
    bridge.passesPressOn = [this](QPointF) {
        // Decided by the annotation last recorded as hovered, not by the point passed in, so the
        // answer is as recent as the last update of hoveredAnnotation_.
        const std::optional<QUuid>& editing = store_.currentlyEditingTextAnnotation();
        return editing && hoveredAnnotation_ && hoveredAnnotation_->id == *editing;
    };
    cursorTracking_ = new CursorTrackingView(*canvasView_);
    cursorTracking_->updateCursor = [this] { updateCursor(); };
    cursorTracking_->onMouseMoved
        = [this](const QMouseEvent& event) { handleMouseMoved(event.position()); };
    canvasView_->acceptsDrop = [](const QMimeData& dropped) { return acceptsDrop(dropped); };
    canvasView_->onDrop = [this](const QMimeData& dropped, QPointF viewPoint) {
        return handleDropOutsideToolbar(dropped, viewPoint);
    };
    canvasView_->onContextMenu
        = [this](QPoint globalPoint) { return showContextMenu(globalPoint); };
    canvasView_->tracesPath = [this] { return traitsOf(store_.currentTool()).tracesPath; };

    // Without these peers the builder stays unset and the container stays empty whatever its
    // inputs. The make functions dereference the peers without testing them, so these conditions
    // must cover each pointer they dereference.
    if (peers_.uiManager && peers_.commandRegistry)
        bottomToolbar_.setContentBuilder([this](QWidget* host) { return makeBottomToolbar(host); });
    if (peers_.uiManager && peers_.commandRegistry && peers_.leftToolbarManager)
        leftToolbar_.setContentBuilder([this](QWidget* host) { return makeLeftToolbar(host); });
    if (peers_.uiManager && peers_.commandRegistry)
        rightToolbar_.setContentBuilder([this](QWidget* host) { return makeRightToolbar(host); });

    coveredPanels_ = new CoveredPanels(CommandPaletteView::cornerRadius, this);
    plates_ = new PanelPlates(this);
    connect(plates_, &PanelPlates::changed, this, &ContentView::refreshMaterial);
    panelBlur_ = new PanelBlur(std::make_unique<KWinSurfaceBlur>(), this);
    magnifier_ = new MagnifiedColorPicker(this);
    indicator_ = new IndicatorView(store_, peers_.commandRegistry, this);
    if (peers_.colorPickCapture) {
        heldPicture_ = new HeldScreenPicture(*peers_.colorPickCapture, this);
        // Replaces the sampler made in the initialiser list. This has to come before the
        // connection to sampled() below, which would otherwise be made to the sampler destroyed
        // here.
        sampler_ = std::make_unique<ColorSampler>(heldPicture_->grab());
        connect(heldPicture_, &HeldScreenPicture::failed, this, [this](const QString& why) {
            emit userWarning(
                QStringLiteral("The color picker has no picture of the screen. %1.").arg(why));
        });
    }
    connect(sampler_.get(), &ColorSampler::sampled, this, &ContentView::colorsSampled);

    // The store, the zoom and the window around the canvas.
    connect(&store_.changes(), &BoardChanges::isInColorPickModeChanged, this, [this] {
        // Each time colour picking is on, the loupe reads the screen as it is then.
        if (heldPicture_)
            heldPicture_->forget();
        if (store_.isInColorPickMode()) {
            // Fills the loupe at once instead of waiting for the pointer to move. The last cursor
            // position is in canvas coordinates and is turned back into a view point: (10, 20) at
            // zoom 2 with offset (5, 5) gives (25, 45).
            const QSizeF offset = zoom_.zoomOffset();
            updateColorsAtPoint(store_.interaction().lastCursorPosition() * zoom_.zoomScale()
                + QPointF(offset.width(), offset.height()));
        }
        refreshChrome();
    });
    connect(&store_.changes(), &BoardChanges::boardLeaving, this, &ContentView::cutDragShort);
    // These three values are part of the bottom toolbar's inputs, so a change rebuilds that
    // toolbar, while the other containers receive equal inputs and keep their panels.
    for (auto changed : { &BoardChanges::currentToolChanged, &BoardChanges::isFilledChanged,
             &BoardChanges::currentStyleChanged })
        connect(&store_.changes(), changed, this, &ContentView::refreshChrome);
    connect(&zoom_, &ZoomManager::capturedBackgroundImageChanged, this, &ContentView::requestFrame);
    connect(&zoom_, &ZoomManager::isPerformanceModeActiveChanged, this, &ContentView::requestFrame);
    if (peers_.windowManager) {
        // Passthrough is an input of the panels and also part of the surroundings the canvas
        // paints from, so both are refreshed.
        connect(peers_.windowManager, &WindowManager::isPassthroughModeChanged, this, [this] {
            refreshChrome();
            requestFrame();
        });
    }
    if (peers_.uiManager) {
        connect(peers_.uiManager, &UIManager::isIndicatorVisibleChanged, this,
            &ContentView::refreshChrome);
    }
    connect(&panels_, &CanvasPanels::isUIHoveredChanged, this, &ContentView::uiHoverChanged);
    connect(&panels_, &CanvasPanels::isUIVisibleChanged, this, &ContentView::refreshChrome);
    connect(
        &panels_, &CanvasPanels::focusedElementChanged, this, &ContentView::focusedElementChanged);
    connect(&panels_, &CanvasPanels::isAnnotatingChanged, this, &ContentView::annotatingChanged);
    connect(&panels_, &CanvasPanels::paletteChanged, this, &ContentView::paletteChanged);

    // The key monitor and the observers live as long as the view.
    QCoreApplication::instance()->installEventFilter(this);
    NotificationCenter& center = NotificationCenter::instance();
    center.observe(QString(NotificationName::dragOperationEnded), this,
        [this](const QVariantMap&) { resetDragState(); });
    center.observe(QString(NotificationName::middleMouseDown), this,
        [this](const QVariantMap& userInfo) { handleMiddleMouseDown(userInfo); });
    center.observe(QString(NotificationName::middleMouseUp), this,
        [this](const QVariantMap&) { handleMiddleMouseUp(); });
    center.observe(QString(NotificationName::commandScrollWheel), this,
        [this](const QVariantMap& userInfo) { handleCommandScrollWheel(userInfo); });

    refreshChrome();
}

ContentView::~ContentView()
{
    // At exit the application object may be destroyed before this view, and instance() is then
    // null.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // QWidget's destructor, which runs after this view's own part is gone, hides the panels:
    // their plates must no longer refresh this view.
    plates_->disconnect(this);
}

QPointF ContentView::transformedPoint(QPointF viewPoint) const
{
    return zoomableView_->mapToCanvas(viewPoint);
}

std::optional<Annotation> ContentView::annotationUnderCursor(QPointF point) const
{
    return picker_->annotationAt(point);
}

bool ContentView::isPassthroughMode() const
{
    return peers_.windowManager && peers_.windowManager->isPassthroughMode();
}

void ContentView::requestFrame()
{
    canvasView_->requestFrame();
}

// Brings the panels into line with the current state. It can be called often, because a container
// given equal inputs does nothing. The stacking is redone on each call, since a rebuilt panel
// raises itself: the palette goes above the toolbars, the tooltips above the palette, and the
// loupe and the indicator on top.
void ContentView::refreshChrome()
{
    const bool passthrough = isPassthroughMode();
    // Passthrough hides the toolbars even while the interface is set to be visible.
    const bool uiVisible = panels_.isUIVisible() && !passthrough;
    tooltipOverlay_.setInputs({ uiVisible });
    leftToolbar_.setInputs({ uiVisible });
    rightToolbar_.setInputs({ uiVisible });
    bottomToolbar_.setInputs({ uiVisible, store_.isInColorPickMode(), store_.currentTool(),
        store_.isFilled(), store_.currentStyle() });
    // The palette does not depend on uiVisible: it can be open while the toolbars are hidden, and
    // only passthrough or its own state removes it.
    commandPalette_.setInputs({ panels_.isPaletteShown(), passthrough });

    indicator_->setState(passthrough, topOffset_);
    // Without a UI manager there is nothing to turn the indicator off, so it is shown.
    indicator_->setVisible(!peers_.uiManager || peers_.uiManager->isIndicatorVisible());
    // The palette stays above the toolbars, whichever was built last.
    if (QWidget* palette = commandPalette_.content())
        palette->raise();
    // The palette's plate is translucent: the toolbars under it are masked off, or they would
    // show through it as if drawn over it.
    coveredPanels_->track(commandPalette_.content(),
        { leftToolbar_.content(), rightToolbar_.content(), bottomToolbar_.content() });
    // The panels are read after the inputs above are set: a changed input replaces its panel, and
    // a pointer taken earlier would name one already hidden and due for deletion. A container that
    // shows nothing gives null here.
    plates_->track({ { leftToolbar_.content(), LeftToolbarView::cornerRadius },
        { rightToolbar_.content(), RightToolbarView::cornerRadius },
        { bottomToolbar_.content(), BottomToolbarView::cornerRadius },
        { commandPalette_.content(), CommandPaletteView::cornerRadius } });
    // The tooltip stays above the panels that show it.
    for (TooltipOverlay* tooltips : findChildren<TooltipOverlay*>(Qt::FindDirectChildrenOnly))
        tooltips->raise();
    // The loupe gives way while the pointer is over a panel or the palette, which is why
    // uiHoverChanged() also ends in this method.
    magnifier_->setVisible(
        store_.isInColorPickMode() && !panels_.isUIHovered() && !panels_.isPaletteHovered());
    // The loupe and the dot stay above every panel.
    magnifier_->raise();
    indicator_->raise();
}

// Hands the plates' rectangles on in two coordinate systems: the canvas's for the frosted areas
// and the overlay window's for the blur behind it. The canvas part runs even before there is a
// native window; the window part is skipped until then and caught up by showEvent().
void ContentView::refreshMaterial()
{
    // Mapping this view's origin gives the translation for all plates: if the canvas began at x 10
    // in this view, the result would be x -10, and a plate at x 30 would lie at x 20 of the
    // canvas.
    const QPoint toCanvas = canvasView_->mapFrom(this, QPoint(0, 0));
    std::vector<FrostedCanvas::Area> areas;
    QRegion behind;
    for (const PanelPlates::Plate& plate : plates_->plates()) {
        areas.push_back({ plate.rect.translated(toCanvas), plate.cornerRadius });
        // A region holds whole points, so the plate is rounded outwards: one 20 wide from x 10.5
        // becomes 21 wide from x 10. The corner radius is not part of this region.
        behind += plate.rect.toAlignedRect();
    }
    canvasView_->setFrostedAreas(std::move(areas));
    QWidget* overlay = window();
    if (!overlay || !overlay->windowHandle())
        return;
    const QPoint toWindow = mapTo(overlay, QPoint(0, 0));
    // The window is set before its plates, and again on each refresh, since the overlay's native
    // window may have been replaced.
    panelBlur_->setWindow(overlay->windowHandle());
    panelBlur_->setPlates(plates_->plates(), toWindow);
    // Each show and hide of the overlay shows and hides every panel; the region stays the same
    // and the window keeps it, so the X server is not asked again (a round trip each time).
    behind.translate(toWindow);
    // The window's id is compared as well as the region: a new native window has no region yet,
    // even when the panels have not moved. internalWinId() reads the id without creating a native
    // window, as winId() would.
    if (behind == blurredBehind_ && overlay->internalWinId() == blurredBehindWindow_)
        return;
    X11WindowSystem::setBlurBehindRegion(overlay->windowHandle(), behind);
    // Remembered only after the region was sent, together with the window it was sent to, so that
    // the test above compares like with like.
    blurredBehind_ = behind;
    blurredBehindWindow_ = overlay->internalWinId();
}

// Places the children whose position depends on this view's size. The toolbars and the palette are
// not handled here, as hosted panels place themselves.
void ContentView::layoutChrome()
{
    zoomableView_->setGeometry(rect());
    const QSize loupe = magnifier_->sizeHint();
    // Half the width is used for both axes, so the square at the top of the loupe is centred
    // magnifierInset from the left and bottom edges, and any extra height hangs below it. With an
    // inset of 100, a width of 120 and a view 800 high, the loupe starts at (40, 640) and the
    // square's centre is (100, 700).
    magnifier_->setGeometry(int(magnifierInset - loupe.width() / 2.0),
        int(height() - magnifierInset - loupe.width() / 2.0), loupe.width(), loupe.height());
    indicator_->setState(isPassthroughMode(), topOffset_);
}

void ContentView::checkMenuBarVisibility()
{
    const QWidget* overlay = window();
    // For a view that is not inside another widget, window() returns the view itself, whose state
    // says nothing about an overlay. The offset then keeps its earlier value.
    if (!overlay || overlay == this)
        return;
    // The desktop's panels stay visible unless the overlay is in full-screen state.
    isMenuBarVisible_ = !overlay->isFullScreen();
    topOffset_ = isMenuBarVisible_ ? kTopOffsetWithMenuBar : kTopOffsetWithoutMenuBar;
    qCDebug(lcContentView).noquote()
        << "is menu bar visible:" << (isMenuBarVisible_ ? "true" : "false");
    // Passes the new offset on to the indicator.
    refreshChrome();
}

void ContentView::uiHoverChanged(bool hovered)
{
    // While a panel is hovered the cursor may be the panel's concern; once the pointer leaves, it
    // is chosen again from the canvas state.
    if (!hovered)
        updateCursor();
    refreshChrome();
}

void ContentView::focusedElementChanged()
{
    // The palette's colour selector is the exception: focus may move while it shows without ending
    // the gesture in progress. The recorded key presses are cleared in either case.
    if (!panels_.isPaletteShowingColorSelector())
        endGestureInProgress();
    resetKeyPresses();
}

void ContentView::annotatingChanged(bool annotating)
{
    if (!annotating)
        return;
    // Working on the canvas takes the keyboard focus from the panels.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The focus is looked up when the queued call runs, so a change made while the current
            // event was being handled is taken into account. Focus held outside this view is left
            // alone.
            if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
                focused->clearFocus();
        },
        Qt::QueuedConnection);
}

void ContentView::paletteChanged()
{
    // Closing the palette uncovers the canvas, so the cursor is chosen again; refreshChrome() runs
    // both on opening and on closing.
    if (!panels_.isPaletteShown())
        updateCursor();
    refreshChrome();
}

void ContentView::updateCursor()
{
    if (isPassthroughMode() || zoom_.isPerformanceModeActive())
        return;
    // Counts requests, not choices: three calls within one event add 3 here and lead to one
    // chooseCursor().
    ++cursorUpdates_;
    // Chosen from the state after the current event: several requests make one choice.
    if (isCursorUpdatePending_)
        return;
    isCursorUpdatePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the cursor is chosen, so that a request made during the choice queues
            // another turn instead of being dropped.
            isCursorUpdatePending_ = false;
            chooseCursor();
            // Emitted even when chooseCursor() returned early because passthrough or performance
            // mode began after the request.
            emit cursorUpdateRequested();
        },
        Qt::QueuedConnection);
}

void ContentView::chooseCursor()
{
    // The state may have changed since the request.
    if (isPassthroughMode() || zoom_.isPerformanceModeActive())
        return;
    // The ratio is set on the class, not passed with the call, so it must be current before the
    // cursor is created.
    CustomCursor::setDevicePixelRatio(devicePixelRatioF());
    CustomCursor::createAndSetCursor(panels_, store_, gesture_, zoom_,
        store_.interaction().lastCursorPosition(), colorUnderCursor_,
        editing_.hoveredGradientControl());
}

// Runs each time the bottom toolbar's inputs change to a shown state, so a change of tool or style
// makes a new view. State that must survive this belongs in the store or the managers, not in the
// toolbar. The widget belongs to its parent, and the container schedules its deletion when it is
// replaced.
QWidget* ContentView::makeBottomToolbar(QWidget* parent)
{
    // Made only with the UI manager and the command registry.
    BottomToolbarPeers peers {
        .annotationManager = store_,
        .uiManager = *peers_.uiManager,
        .commandRegistry = *peers_.commandRegistry,
        .clock = peers_.clock,
        .keybindings = peers_.keybindings,
    };
    // A function rather than a value: the overlay window may be resized or replaced while the
    // toolbar lives, so each call reads the size at that moment, or gives nothing when there is no
    // window.
    peers.windowSize = [this]() -> std::optional<QSizeF> {
        const OverlayWindow* overlay
            = peers_.windowManager ? peers_.windowManager->window() : nullptr;
        if (!overlay)
            return std::nullopt;
        return QSizeF(overlay->size());
    };
    return new BottomToolbarView(std::move(peers), parent);
}

QWidget* ContentView::makeLeftToolbar(QWidget* parent)
{
    // Made only with the UI manager, the command registry and the sidebar's manager.
    LeftToolbarPeers peers {
        .annotationManager = store_,
        .uiManager = *peers_.uiManager,
        .commandRegistry = *peers_.commandRegistry,
        .leftToolbarManager = *peers_.leftToolbarManager,
        .clock = peers_.clock,
    };
    // These are handed on as they stand; the constructor does not test them as it does the peers
    // dereferenced above.
    peers.boardManager = peers_.boardManager;
    peers.keybindings = peers_.keybindings;
    peers.boardExplorer = peers_.boardExplorer;
    // The sidebar shares the gesture state that the canvas works with, not a copy of it.
    peers.gesture = &gesture_;
    peers.windowSize = [this]() -> std::optional<QSizeF> {
        const OverlayWindow* overlay
            = peers_.windowManager ? peers_.windowManager->window() : nullptr;
        if (!overlay)
            return std::nullopt;
        return QSizeF(overlay->size());
    };
    return new LeftToolbarView(std::move(peers), parent);
}

// The one store is passed both as the annotation manager and as the board. Here the UI manager
// goes on as a pointer, so the command registry is the only peer dereferenced, though the
// constructor asks for both before it sets this builder.
QWidget* ContentView::makeRightToolbar(QWidget* parent)
{
    RightToolbarPeers peers {
        .sections = { .annotationManager = store_,
            .board = store_,
            .valueSetters = store_.selectionValueSetters(),
            .interaction = store_.interaction(),
            .commandRegistry = *peers_.commandRegistry },
        .clock = peers_.clock,
    };
    peers.sections.uiManager = peers_.uiManager;
    peers.sections.commandPaletteManager = peers_.commandPaletteManager;
    peers.sections.zoomManager = &zoom_;
    peers.sections.keybindings = peers_.keybindings;
    // The list of sections comes from the inspector's own table, so this view does not need to
    // know which sections there are.
    peers.sectionBuilders = inspectorSectionBuilders();
    peers.windowSize = [this]() -> std::optional<QSizeF> {
        const OverlayWindow* overlay
            = peers_.windowManager ? peers_.windowManager->window() : nullptr;
        if (!overlay)
            return std::nullopt;
        return QSizeF(overlay->size());
    };
    return new RightToolbarView(std::move(peers), parent);
}

// Held back until the view is shown, because checkMenuBarVisibility() does nothing until the view
// lies inside an overlay window.
void ContentView::setupOnFirstShow()
{
    if (hasBeenShown_)
        return;
    // Set before the work, so that a show event caused by the steps below does not repeat them.
    hasBeenShown_ = true;
    updateCursor();
    checkMenuBarVisibility();
}

void ContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The compositor may have changed since the overlay was last shown.
    AdaptiveBackground::setBehindIsBlurred(
        X11WindowSystem::offersBlurBehind() || panelBlur_->isOffered());
    // The window shown may be a new one, with no blur yet.
    refreshMaterial();
    // Runs after the material is refreshed; on the first show it ends in refreshChrome(), which
    // tracks the plates again with the new offset in place.
    setupOnFirstShow();
}

void ContentView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Keys released and drags ended while the overlay is away must not stay recorded: the
    // release of a drag comes to another window, and the pointer's next move over the overlay
    // would carry the drag on from its old start.
    resetKeyPresses();
    cutDragShort();
}

void ContentView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Without this the canvas would keep its old size, and the loupe, which is placed from the
    // bottom edge, would drift away from its corner.
    layoutChrome();
}
