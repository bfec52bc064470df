#pragma once

#include "models/Annotation.h"
#include "models/AnnotationType.h"
#include "models/Color.h"
#include "platform/Error.h"
#include "store/InPlaceTextEdit.h"
#include "ui/canvas/ChromeContainer.h"
#include "ui/canvas/ColorSampler.h"
#include "ui/canvas/CustomDragValue.h"
#include "utils/DroppedImageReader.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class AnnotationManager;
class AnnotationReader;
class AnnotationPicker;
class BoardManager;
class LeftToolbarManager;
class CanvasEditing;
class CanvasPanels;
class CanvasView;
class ClipboardOperations;
class GestureState;
class HeldScreenPicture;
class TextView;
class Clock;
class CommandPaletteManager;
class CommandRegistry;
class CursorTrackingView;
class IndicatorView;
class KeybindingsSource;
class MagnifiedColorPicker;
class CoveredPanels;
class PanelBlur;
class PanelPlates;
class QKeyEvent;
class QMimeData;
class ScreenCapture;
class UIManager;
class WindowManager;
class ZoomManager;
class ZoomableView;

// What the canvas view is made with; everything must outlive the view.
struct ContentViewPeers {
    AnnotationManager& annotationManager;
    ZoomManager& zoomManager;
    const Clock& clock; // times the end of a wheel pan and the toolbar's spring
    CanvasPanels& panels;
    CanvasEditing& editing; // handles, marquee, gradients, colour
    WindowManager* windowManager = nullptr; // none: never in passthrough mode
    UIManager* uiManager = nullptr; // none: the indicator is shown
    const CommandRegistry* commandRegistry = nullptr; // "toggle_ui"; none: no commands
    // The shortcuts the bottom toolbar's tooltips show; none: the commands' built-in ones. The
    // bottom toolbar exists when the UI manager and the command registry are given.
    const KeybindingsSource* keybindings = nullptr;
    // The left sidebar exists when this, the UI manager and the command registry are given.
    LeftToolbarManager* leftToolbarManager = nullptr;
    BoardManager* boardManager = nullptr; // none: the sidebar moves no boards
    // The board explorer of the sidebar's upper pane; none: the pane stays empty.
    std::function<QWidget*(QWidget* parent, double height)> boardExplorer {};
    ColorSampler::Grab grabScreen {}; // none: the screen itself
    // Where a look at the screen is a picture of the whole desktop (the desktop portal's, under
    // Wayland): the loupe samples one picture of it for each time colour picking is on
    // (HeldScreenPicture) instead of grabScreen. Not owned; none: grabScreen.
    ScreenCapture* colorPickCapture = nullptr;
    // The page the palette shows, which the inspector's sections follow; none: hidden. The
    // inspector exists when the UI manager and the command registry are given.
    CommandPaletteManager* commandPaletteManager = nullptr;
};

// The root view of the overlay: it stacks the zoomable canvas (which paints the board and
// receives the pointer through its event bridge), the toolbars, the command palette, the colour
// loupe and the status indicator, and it holds the canvas's interaction state (the drag in
// progress, the marquee, the modifier keys, the item under the pointer, the sampled colours,
// the tool to restore after the temporary hand).
//
// The cursor over the canvas is chosen by CustomCursor after each event that asks for it
// (updateCursor()); the canvas's tracking view reports the pointer's moves without a button.
//
// It routes what the user does to the store and decides nothing the store can decide:
// - ContentView_Drag.cpp: what a press starts with each tool, what each drag change and the
//   release do, double clicks, and the reset that ends every drag;
// - ContentView_Move.cpp: moving, duplicating (Alt) and marquee selection with the move tool;
// - ContentView_Keys.cpp: the modifier keys, Space and the middle button as a temporary hand
//   tool, Esc with a modifier, Ctrl with the wheel;
// - ContentView_Hover.cpp: the item and handles under the pointer, and colour sampling;
// - ContentView_Drop.cpp: pictures, files and texts dropped on the canvas;
// - ContentView_ContextMenu.cpp: the right-click menu.
// Canvas points are view points minus the zoom offset, divided by the zoom scale. Main thread.
class ContentView : public QWidget {
    Q_OBJECT
public:
    // Where the colour loupe stands: its centre 100 points from the left and bottom edges.
    static constexpr double magnifierInset = 100;
    // Bytes read at most from a dropped file or dropped picture data.
    static constexpr qint64 maximumDroppedBytes = DroppedImageReader::maximumBytes;

    explicit ContentView(ContentViewPeers peers, QWidget* parent = nullptr);
    ~ContentView() override;

    ZoomableView& zoomableView() const { return *zoomableView_; }
    CanvasView& canvasView() const { return *canvasView_; }
    TextView& textView() const { return *textView_; }
    IndicatorView* indicatorView() const { return indicator_; }
    MagnifiedColorPicker* magnifier() const { return magnifier_; }
    CursorTrackingView& cursorTracking() const { return *cursorTracking_; }

    // ---- The toolbars layer (absent in passthrough mode) ----
    ChromeContainer<ToolbarInputs>& tooltipOverlay() { return tooltipOverlay_; }
    ChromeContainer<ToolbarInputs>& leftToolbar() { return leftToolbar_; }
    ChromeContainer<ToolbarInputs>& rightToolbar() { return rightToolbar_; }
    ChromeContainer<BottomToolbarInputs>& bottomToolbar() { return bottomToolbar_; }
    ChromeContainer<CommandPaletteInputs>& commandPalette() { return commandPalette_; }

    // ---- Interaction state ----
    bool isMiddleMousePressed() const { return isMiddleMousePressed_; }
    const std::optional<QPointF>& dragStartLocation() const { return dragStartLocation_; }
    const std::optional<QPointF>& initialDragOffset() const { return initialDragOffset_; }
    bool isOptionKeyPressed() const { return isOptionKeyPressed_; }
    bool isSpaceKeyPressed() const { return isSpaceKeyPressed_; }
    bool isShiftKeyPressed() const { return isShiftKeyPressed_; }
    bool isControlKeyPressed() const { return isControlKeyPressed_; }
    bool isCommandKeyPressed() const { return isCommandKeyPressed_; }
    const std::optional<Annotation>& hoveredAnnotation() const { return hoveredAnnotation_; }
    bool isDrawingSelectionRect() const { return isDrawingSelectionRect_; }
    const std::optional<QRectF>& selectionRect() const { return selectionRect_; }
    const Color& colorUnderCursor() const { return colorUnderCursor_; }
    const ColorGrid& surroundingColors() const { return surroundingColors_; }
    bool isMenuBarVisible() const { return isMenuBarVisible_; }
    double topOffset() const { return topOffset_; }
    const std::optional<AnnotationType>& savedToolBeforeSpacePress() const
    {
        return savedToolBeforeSpacePress_;
    }

    // ---- Coordinates ----
    // The canvas point of a view point (origin top left, y down).
    QPointF transformedPoint(QPointF viewPoint) const;
    // The topmost item under a canvas point, as a copy; answered at once from the bounds index.
    std::optional<Annotation> annotationUnderCursor(QPointF point) const;

    // ---- Drags (ContentView_Drag.cpp) ----
    void handleDragChanged(const CustomDragValue& value);
    void handleDragEnded(const CustomDragValue& value);
    void handleDoubleTap();
    // The pointer is on the canvas view itself: no panel lies under it.
    void pointerOnCanvas();
    // Ends whatever drag the canvas holds; a drawing still in progress is committed.
    void resetDragState();
    // Ends a drag cut short (the overlay hidden, the focus taken, another board opened, the
    // program ending) as its release would: a move, resize, turn or drag of a gradient's control
    // becomes its one undo step.
    void endGestureInProgress();
    // The same, where the button's release will not reach the canvas as the drag's end (the
    // overlay hidden, another board opened): the pointer's next press starts afresh.
    void cutDragShort();
    // A key's command comes while the button is still down on the canvas: the drag ends there,
    // on what it was begun for, and the rest of the press does nothing. A drawing under way is
    // left to the command (a tool's key takes it away) unless it is to end too; a snip under way
    // then is left out, and the command is not to run (false).
    enum class DrawingUnderWay { isLeft, ends };
    bool endDragBeforeCommand(DrawingUnderWay drawing);
    void updateSelectionRect(const CustomDragValue& value);

    // ---- Moving by drag (ContentView_Move.cpp) ----
    void handleMoveDragStart(const CustomDragValue& value);
    void handleMoveDragEnded(const CustomDragValue& value);
    // The selection follows a drag that has left its start by more than two canvas units.
    bool isMoving() const;
    // A drag of the selection itself: not a handle's resize or turn, a marquee or a gradient
    // control's drag.
    bool isMovingByDrag() const;
    bool isSignificantDraggingCursor() const;

    // ---- Keys (ContentView_Keys.cpp) ----
    // Each answers whether the key was consumed.
    bool handleKeyDown(const QKeyEvent& event);
    bool handleKeyUp(const QKeyEvent& event);
    void handleFlagsChanged(Qt::KeyboardModifiers modifiers);
    void resetKeyPresses();
    void handleMiddleMouseDown(const QVariantMap& userInfo);
    void handleMiddleMouseUp();
    void handleCommandScrollWheel(const QVariantMap& userInfo);
    // Asks for the cursor to be chosen again once the current event has been handled; the
    // choice reads the pointer's last canvas position and the colour sampled under it.
    void updateCursor();
    int cursorUpdates() const { return cursorUpdates_; }

    // ---- Hover (ContentView_Hover.cpp) ----
    void handleMouseMoved(QPointF viewPoint);
    // Samples the screen around a view point for the loupe.
    void updateColorsAtPoint(QPointF viewPoint);

    // ---- Drops (ContentView_Drop.cpp) ----
    // Whether the data holds something the canvas takes: files or links, a picture or text, and
    // is not the board explorer's drag of its rows.
    static bool acceptsDrop(const QMimeData& dropped);
    // Takes the drop at a view point: true when the data holds something the canvas takes;
    // the work finishes later on the main thread and ends with "DragOperationEnded".
    bool handleDropOutsideToolbar(const QMimeData& dropped, QPointF viewPoint);
    // The end of a layer drag out of the layers list: the id leaves the dragged ids.
    void handleLayerDrop(const QString& id);

    void checkMenuBarVisibility();

    // ---- The right-click menu (ContentView_ContextMenu.cpp) ----
    // Opens the right-click menu at a global point: the hovered item's, else the selection's,
    // else the canvas's. None while the pointer is over a panel or without a command registry;
    // whether one opened.
    bool showContextMenu(QPoint globalPoint);

signals:
    // The cursor should be chosen again (after the event that asked has been handled).
    void cursorUpdateRequested();
    // Something the user must hear of (a drop that could not be taken); logged too.
    void userWarning(const QString& message);
    // A drop has been handled to its end.
    void dropCompleted();

public slots:
    // Changes of the panels around the canvas.
    void uiHoverChanged(bool hovered);
    void focusedElementChanged();
    void annotatingChanged(bool annotating);
    void paletteChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ContentView.cpp
    void setupOnFirstShow();
    void layoutChrome();
    void refreshChrome();
    // The canvas blurs what it draws under the panels' plates, and the compositor is asked to
    // blur what lies behind them.
    void refreshMaterial();
    void requestFrame();
    bool isPassthroughMode() const;
    void chooseCursor();
    QWidget* makeBottomToolbar(QWidget* parent);
    QWidget* makeLeftToolbar(QWidget* parent);
    QWidget* makeRightToolbar(QWidget* parent);

    // ContentView_Drag.cpp
    // One drag change, without the cursor update and the frame that end every change.
    void handleDragStep(const CustomDragValue& value);
    void handleDragStart(const CustomDragValue& value);
    void createOrExtend(QPointF point, double time);
    // Commits colorUnderCursor through the colour change in progress and leaves colour-pick
    // mode; the colour joins the recent colours with a colour change, or always when asked.
    void commitPickedColor(bool recordsWithoutContext);
    void setHoveredAnnotation(std::optional<Annotation> annotation);
    void dragEndCleanUp();
    void endDrawingInProgress();
    // Places the text a click of the text tool asked for, if it waits: at its moment, or at
    // once when a key comes first, so that the keys typed right after the click go into it.
    void placePendingText();

    // ContentView_Move.cpp
    void captureInitialDragOffset(const CustomDragValue& value);
    void startMarquee(QPointF point);
    void restoreSnapshotPositions();

    // ContentView_Keys.cpp
    void setOptionKeyPressed(bool pressed);
    void setModifierStates(Qt::KeyboardModifiers modifiers);
    void startTemporaryHandTool();
    void restoreTemporaryHandTool(bool updatesCursor);

    // ContentView_Hover.cpp
    void clearHandleHover();
    void trackHoveredAnnotation(QPointF point);
    void colorsSampled(const ColorGrid& grid, const Color& centre);

    // ContentView_Drop.cpp
    // A picture to read, and the file the user dropped it from (none for dropped bytes), which
    // the log leaves out of a refusal.
    struct PictureRead {
        std::function<Expected<PreparedPicture>()> read;
        QString userFile;
    };
    // Local files dropped at a canvas point: the pictures inserted, then the documents imported.
    void dropFiles(const QStringList& files, QPointF point);
    // Runs the reads on a worker thread, one after another; each picture read is inserted at
    // the canvas point of the board the drop was made on (PendingPictures), each failure told.
    // Then `then` runs on the main thread.
    void takeDroppedPictures(
        QPointF point, std::deque<PictureRead> reads, std::function<void()> then);
    void insertDroppedImage(const PreparedPicture& image, QPointF point);
    // Tells the user (and the log) why a drop was not taken; ends the drop when asked.
    void refuseDrop(const QString& message, bool endsDrop, const QString& userFile = {});
    // Empties the sidebars' dragged ids when asked and posts "DragOperationEnded".
    void finishDrop(bool clearsDragState);

    ContentViewPeers peers_;
    AnnotationManager& store_;
    const AnnotationReader& board_; // the store's read side
    ZoomManager& zoom_;
    CanvasPanels& panels_;
    CanvasEditing& editing_;
    GestureState& gesture_; // the editing's
    const AnnotationPicker* picker_; // the store's
    ClipboardOperations& clipboardOperations_; // the store's: drops of texts and pictures
    InPlaceTextEdit textEdit_; // what the in-place text editor changes
    std::unique_ptr<ColorSampler> sampler_;
    HeldScreenPicture* heldPicture_ = nullptr; // a child, with colorPickCapture only

    ZoomableView* zoomableView_ = nullptr;
    CanvasView* canvasView_ = nullptr;
    TextView* textView_ = nullptr; // the in-place text editor, a child of the canvas
    CursorTrackingView* cursorTracking_ = nullptr;
    IndicatorView* indicator_ = nullptr;
    MagnifiedColorPicker* magnifier_ = nullptr;
    CoveredPanels* coveredPanels_ = nullptr;
    PanelPlates* plates_ = nullptr;
    PanelBlur* panelBlur_ = nullptr;
    // The region behind the plates last given to the compositor, and the window it was given to.
    QRegion blurredBehind_;
    WId blurredBehindWindow_ = 0;
    ChromeContainer<ToolbarInputs> tooltipOverlay_;
    ChromeContainer<ToolbarInputs> leftToolbar_;
    ChromeContainer<ToolbarInputs> rightToolbar_;
    ChromeContainer<BottomToolbarInputs> bottomToolbar_;
    ChromeContainer<CommandPaletteInputs> commandPalette_;

    bool isMiddleMousePressed_ = false;
    std::optional<QPointF> dragStartLocation_;
    std::optional<QPointF> initialDragOffset_;
    bool isOptionKeyPressed_ = false;
    bool isSpaceKeyPressed_ = false;
    bool isShiftKeyPressed_ = false;
    bool isControlKeyPressed_ = false;
    bool isCommandKeyPressed_ = false;
    std::optional<Annotation> hoveredAnnotation_;
    bool isDrawingSelectionRect_ = false;
    Color colorUnderCursor_ = Color::clear();
    ColorGrid surroundingColors_ = ColorSampler::transparentGrid(ColorSampler::gridSize);
    std::optional<QRectF> selectionRect_;
    bool isMenuBarVisible_ = true;
    double topOffset_ = 30;
    std::optional<AnnotationType> savedToolBeforeSpacePress_;
    std::optional<QPointF> pendingTextLocation_; // where the text tool's click places a text

    bool hasBeenShown_ = false;
    bool isCursorUpdatePending_ = false;
    int cursorUpdates_ = 0;
};
