#pragma once

// A map of the store, in the order a reader needs it. Each group below is a "---- Name ----"
// section of the class, implemented in the file named beside it (AnnotationManager_<Concern>.cpp
// unless said otherwise); private helpers follow the same groups at the end of the class.
//
//   The store and its state
//     Construction and peers, items of the open board ..... AnnotationManager.cpp
//     Published state (one signal per property) ............ _Properties.cpp
//     Plain state shared with the canvas ................... InteractionState, a part of
//                                                            its own (interaction())
//     Lookups of items by id, kind and place ............... _Lookups.cpp
//     Tools, selection ..................................... _Tools.cpp, _Selection.cpp
//   Making items
//     Drawing .............................................. ItemDrawing, a part of its own
//     Text creation ........................................ TextItemCreation, a part of its own
//     Snips and their image files .......................... SnipCreation and SnipImageFiles,
//                                                            parts of their own
//     Duplication .......................................... ItemDuplication, a part of its own
//     Copy and paste ....................................... ClipboardOperations, a part of its own
//   Changing items
//     Value setters ........................................ SelectionValueSetters,
//                                                            a part of its own
//     Edits of the selection ............................... _SelectionEdits.cpp
//     Colours, the backdrop, gradient controls and stops ... parts of their own: ItemColouring,
//                                                            BoardBackdrop, GradientControlEditing,
//                                                            GradientStopEditing
//     The in-place edit of texts ........................... InPlaceTextEdit, a part of its own
//     Character style, alignment and font family of texts .. TextStyling, a part of its own
//     Box sizing and line height of texts .................. TextBoxLayout, a part of its own
//   The selection's geometry: moving, resizing, rotation,
//   alignment, flips and scales, layer order, marquee ...... SelectionGeometry, a part of its own
//                                                            (selectionGeometry(); its map heads
//                                                            SelectionGeometry.h)
//   Removal ................................................ ItemRemoval, a part of its own
//   History: undo and redo, the edit steps ................. _Undo.cpp, _EditUndo.cpp
//   Keeping the board
//     Save trigger, boards ................................. _Save.cpp, _Boards.cpp
//     State validation ..................................... _Validation.cpp
//     Repair of items stored by earlier versions ........... LegacyItemRepair, a part of its own
//     Pictures of the selection ............................ SelectionPictures, a part of its own

#include "models/Annotation.h"
#include "models/AnnotationLimits.h"
#include "models/AnnotationType.h"
#include "models/Color.h"
#include "models/ColorStyle.h"
#include "models/SnapGuide.h"
#include "models/TextProperties.h"
#include "store/AnnotationManagerPeers.h"
#include "store/AnnotationReader.h"
#include "store/AnnotationSaveSink.h"
#include "store/BoardChanges.h"
#include "store/LayerEditing.h"
#include "store/RecentCommandList.h"
#include "store/UndoStep.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class AnnotationPicker;
class SelectionGeometry;
class Clipboard;
struct SaveContext;
class Clock;
class InteractionState;
class TextMeasurer;
class UndoManager;
// Text creation, snips, duplication, copy and paste.
class ClipboardOperations;
class PendingPictures;
class ItemDrawing;
class ItemDuplication;
class SelectionValueSetters;
class QWindow;
class ScreenCapture;
class SerialQueue;
class TextItemCreation;

// The style new items take until the user picks another: solid yellow.
struct Constants {
    static const ColorStyle& defaultStyle();
};

// The one observable store of the open board: its items in paint order (the first at the
// bottom), the selection, the tool and style for new items, the recents, the view switches, the
// undo history and the save trigger. Everything else reads it and changes it through its
// operations, on the main thread. The plain state of an interaction in progress, which the
// canvas and the editing operations share, is a part it owns (InteractionState).
//
// Every published property has a <name>Changed() signal, emitted on every assignment, also of an
// equal value. Writing the items publishes them once per operation and then runs their change
// handling once: the selection bounds are recomputed and a save is requested.
//
// The class is defined in one file per concern: AnnotationManager.cpp (construction, the items
// and their index), _Properties (published state and its observers), _Save, _Lookups, _Undo,
// _Validation, _Tools, _Selection, _EditUndo, _SelectionEdits and _Boards. The
// selection's geometry (moving, resizing, rotating, lining up, flipping and scaling
// it, the layer order and the marquee) is a part of its own, SelectionGeometry, which the store
// owns and which works through the store's operations. The repair of items stored by earlier
// versions (LegacyItemRepair), the box sizing and line height of texts (TextBoxLayout), their
// style (TextStyling) and their in-place edit (InPlaceTextEdit), the colours (ItemColouring,
// BoardBackdrop) and the gradients' controls and stops (GradientControlEditing,
// GradientStopEditing) work through them too. So do parts the store owns: drawing (ItemDrawing),
// text creation (TextItemCreation), duplication (ItemDuplication), the value setters of the
// selection (SelectionValueSetters) and copy and paste (ClipboardOperations). So do parts made
// for a call: removal (ItemRemoval), snips (SnipCreation), the moves of their picture files
// (SnipImageFiles) and the pictures of the selection (SelectionPictures).
//
// It provides the board store the open board (OpenBoard). The canvas reaches its handles, its
// marquee, its gradient controls and its colour change through StoreCanvasEditing.
class AnnotationManager : public QObject,
                          public OpenBoard,
                          public AnnotationReader,
                          public LayerEditing,
                          public RecentCommandList {
    Q_OBJECT
public:
    // ---- Construction and peers (AnnotationManager.cpp) ----

    // Opens the given board (none: no board is open, and nothing is saved until one is).
    explicit AnnotationManager(AnnotationManagerPeers peers,
        std::optional<QUuid> initialBoardId = std::nullopt, QObject* parent = nullptr);
    // Saves what is still unsaved before the store goes away.
    ~AnnotationManager() override;

    // The signals of the board's changes.
    const BoardChanges& changes() const override { return changes_; }

    UndoManager& undoManager() const { return *undoManager_; }
    const Clock& clock() const { return *clock_; }
    const TextMeasurer& textMeasurer() const { return *textMeasurer_; }
    // The canvas zoom, 1 and (0, 0) while no zoom manager is attached.
    double zoomScale() const override;
    QSizeF zoomOffset() const override;
    // The zoom the view comes to rest at, which is what a board keeps.
    double settledZoomScale() const;
    QSizeF settledZoomOffset() const;
    // The size of the overlay window the canvas is shown in; nothing without one.
    std::optional<QSizeF> overlayWindowSize() const;
    // The command palette, as far as the colour changes ask it; none without one.
    CommandPaletteState* commandPalette() const { return commandPalette_; }

    // ---- Items of the open board (AnnotationManager.cpp) ----

    // An item and where it lies in the paint order.
    struct IndexedAnnotation {
        Annotation annotation;
        qsizetype index = 0;
    };

    const std::vector<Annotation>& annotations() const override { return annotations_; }
    // Every write below publishes the list once and runs its change handling once; inside an
    // AnnotationsBatch that happens once, when the outermost batch ends.
    void setAnnotations(std::vector<Annotation> annotations);
    // Edits the list in place; the edit may insert, remove, reorder and change items.
    template <typename Edit> void mutateAnnotations(Edit&& edit);
    // Edits the item with that id in place (its id must stay); false, publishing nothing, when
    // no item has it. Constant time apart from the publication.
    template <typename Edit> bool updateAnnotation(const QUuid& id, Edit&& edit);
    // Edits the items with those ids in place, large sets on several threads at once, and
    // publishes once: the edit must touch nothing but the item it is given (nor its id). The
    // number of items edited.
    qsizetype updateAnnotationsConcurrently(
        const QSet<QUuid>& ids, const std::function<void(Annotation&)>& edit);
    void appendAnnotation(Annotation annotation);
    // Inserts at the index, kept within 0 … count.
    void insertAnnotation(qsizetype index, Annotation annotation);
    // Removes the item with that id and hands it back with its former index.
    std::optional<IndexedAnnotation> takeAnnotation(const QUuid& id);
    // Plain list edits without an undo step: an index outside the list is refused with a
    // warning; an insertion index is kept within 0 … count.
    void removeAnnotation(qsizetype index);
    void addAnnotation(const Annotation& annotation, qsizetype index);
    // Removes every item whose id is in the set, keeping the order of the rest; the count removed.
    qsizetype removeAnnotations(const QSet<QUuid>& ids);

    // Makes the writes made while it lives one publication: an operation on k of n items costs
    // one pass over the list, not k. Batches nest.
    class AnnotationsBatch {
    public:
        explicit AnnotationsBatch(AnnotationManager& manager);
        ~AnnotationsBatch();
        AnnotationsBatch(const AnnotationsBatch&) = delete;
        AnnotationsBatch& operator=(const AnnotationsBatch&) = delete;

    private:
        AnnotationManager& manager_;
    };

    // Revisions, for views that follow the store: a view that read it at one revision need not
    // read it again while the revision stays. The items' revision is raised by every write to
    // the items. The store's is raised by those writes and by every publication of its state,
    // except a refresh counter raised inside a batch, which only announces the batch's writes:
    // an operation that raises several counters thus changes the revision once.
    quint64 annotationsRevision() const override { return annotationWrites_; }
    quint64 revision() const override { return revision_; }
    // Whether a batch is open: its writes are published when it ends.
    bool isInBatch() const { return batchDepth_ > 0; }
    // Gives the item the name as it stands, without an undo step; false when no item has the id.
    bool renameAnnotation(const QUuid& id, const QString& name) override;

    // Which item lies under a canvas point, through a bounds index that follows the items.
    const AnnotationPicker& annotationPicker() const { return *picker_; }

    // The selection's geometry: moving, resizing, rotating, lining up, flipping and scaling it,
    // the layer order and the marquee.
    SelectionGeometry& selectionGeometry() override { return *selectionGeometry_; }
    const SelectionGeometry& selectionGeometry() const { return *selectionGeometry_; }

    // ---- Lookups (AnnotationManager_Lookups.cpp) ----

    // The first item with that id, as a copy.
    std::optional<Annotation> getAnnotationById(const QUuid& id) const override;
    // The one selected item when it is a line or an arrow.
    std::optional<Annotation> getSingleLineOrArrow() const;
    // The paint-order index of the first item with that id.
    std::optional<qsizetype> indexOfAnnotation(const QUuid& id) const override;
    // Whether no two items share an id.
    bool hasUniqueIds() const override;
    // Copies of the board's items whose id is selected, in paint order.
    std::vector<Annotation> selectedAnnotationsInPaintOrder() const;
    // Copies of the selected text items, in paint order.
    std::vector<Annotation> selectedTextAnnotations() const;

    // ---- Save trigger (AnnotationManager_Save.cpp) ----

    bool appStateNeedsUpdate() const { return appStateNeedsUpdate_; }
    // Setting true asks the saver to save the open board once the edits pause; with no open
    // board, or false, it only stores the flag.
    void setAppStateNeedsUpdate(bool needsUpdate);
    // The store takes ownership of its saver.
    void setSaveSink(std::unique_ptr<AnnotationSaveSink> saveSink);
    AnnotationSaveSink* saveSink() const { return saveSink_.get(); }
    // Fills the stored forms of a snapshot (the persistence layer provides it).
    using StateCapture = std::function<void(const AnnotationManager&, SaveContext&)>;
    void setStateCapture(StateCapture capture);
    // A snapshot for saving the given board; nothing when it is no longer the open board.
    std::optional<SaveContext> captureStateContext(const QUuid& boardId) const;
    // Writes anything unsaved now (the program's end, deletion); whether everything is written.
    bool flushPendingSave();
    // Writes anything unsaved without waiting; `done` hears on the main thread that everything is
    // written, or why not (quit).
    void saveAllPending(std::function<void(Expected<void>)> done);
    // Forgets everything unsaved (a quit without saving).
    void discardUnsavedChanges();
    // The open board's zoom or pan moved: the next save or flush writes it, but it asks for no
    // save of its own.
    void noteZoomChanged();

    std::optional<QUuid> currentBoardId() const override { return currentBoardId_; }
    // Mirrors the id into the board store and moves the explorer's focus onto the board.
    void setCurrentBoardId(const std::optional<QUuid>& boardId);
    // The board store's record of the board; nothing without a board store or such a board.
    std::optional<Board> boardWithId(const QUuid& boardId) const;

    // ---- Boards (AnnotationManager_Boards.cpp) ----

    // How stored board states are read and applied; the store takes ownership.
    void setBoardStates(std::unique_ptr<BoardStates> boardStates);
    // Opens another listed board as one undo step: the selection is emptied, the target's stored
    // state is opened (empty when it has none; then there is no undo step), and the board left
    // is written as it was at the switch, zoom and pan included, without waiting for the write.
    // Undo opens the board left as it was at the switch, redo the target as it was read; each
    // writes the board it leaves in the same way. Refused, changing nothing (logged), for the
    // open board, an id that no listed board has, or without an open board.
    void switchBoard(const QUuid& boardId) override;
    // Opens the board's stored state, or the state it was left in while the saver has not
    // written that yet; nothing without board states.
    std::optional<BoardState> loadState(const QUuid& boardId);
    std::optional<QUuid> openBoardId() const override { return currentBoardId_; }
    void flushOpenBoard() override { flushPendingSave(); }
    void openBoardDirectly(const QUuid& boardId) override;
    // Ends a text edit in progress as Return does (a text left empty goes away), so that what
    // a board switch, a hide or the end of the program leaves behind is the edit's result.
    void endTextEditing(bool selectEditedAnnotation);

    // ---- Undo and redo (AnnotationManager_Undo.cpp) ----

    // Run the newest undo (redo) step and then validateState(); with nothing to run, only log.
    void undo();
    void redo();
    // Makes the commit of the newly added item with that id one step: undo removes that item,
    // wherever it lies by then, and redo puts it back at its place.
    void registerUndo(const QUuid& annotationId);
    void registerRedo(const Annotation& annotation, qsizetype index);

    // ---- State validation (AnnotationManager_Validation.cpp) ----

    // Brings the selection, the drawing in progress and the text edit in line with the items
    // after an undo or redo; drops items without points.
    void validateState();
    // The highlighted items, in paint order.
    std::vector<Annotation> getHighlightedAnnotations() const override;

    // ---- Tools (AnnotationManager_Tools.cpp) ----

    // Switches the tool, tidying what belonged to the one being left (colour pick, the
    // selection of the move tool, the text edit, the drawing in progress).
    void setCurrentTool(AnnotationType tool, bool filled) override;
    void togglePresentationMode();

    // ---- Selection (AnnotationManager_Selection.cpp) ----

    void updateSelectedAnnotationsBounds();
    void selectAnnotation(const Annotation& annotation) override;
    void addToSelectedAnnotations(const Annotation& annotation) override;
    void toggleAnnotationSelection(const Annotation& annotation) override;
    void selectAllAnnotations();
    void selectAnnotationsByType(const std::vector<AnnotationType>& types);
    void clearSelection() override;
    void selectNextAnnotation();
    void selectPreviousAnnotation();
    // One undoable selection change; undo restores the old set (minus items gone since).
    void registerUndoForSelection(
        const QSet<QUuid>& oldSelection, const QSet<QUuid>& newSelection) override;

    // ---- Drawing: ItemDrawing, a part of its own ----

    ItemDrawing& itemDrawing() { return *itemDrawing_; }
    const ItemDrawing& itemDrawing() const { return *itemDrawing_; }

    // ---- EditUndo (AnnotationManager_EditUndo.cpp) ----

    // One undo step for an edit already made to existing items, given their values before and
    // after it. Items are put back by id, wherever they lie; items gone since are skipped. The
    // action name only goes to the log. Undo keeps the selection of that moment and redo
    // selects it again.
    void registerUndoForGroupChanges(std::vector<Annotation> originalItems,
        std::vector<Annotation> modifiedItems, const QString& actionName);
    // The same for an edit of the selection's properties; neither side touches the selection.
    void registerUndoForSelectedAnnotations(const std::vector<Annotation>& oldAnnotations,
        const std::vector<Annotation>& newAnnotations);
    void registerRedoForSelectedAnnotations(const std::vector<Annotation>& oldAnnotations,
        const std::vector<Annotation>& newAnnotations);

    // ---- SelectionEdits (AnnotationManager_SelectionEdits.cpp) ----

    // Changes one item value in place.
    using AnnotationEdit = std::function<void(Annotation&)>;
    // Applies the edit to each of the given items (absent: the selected ones; an id listed
    // twice counts once) with one publication, recomputes their geometry when asked (a text is
    // measured again), records one undo step when asked, and then raises each flagged refresh
    // counter by one. Ids not on the board are skipped; with no ids at all nothing happens.
    void applyToSelectedAnnotations(const AnnotationEdit& edit, bool needsBoundsRecalculation,
        const std::optional<std::vector<QUuid>>& annotationIds, bool registerUndo,
        bool updateTextCounter, bool updateShapeCounter, bool updateColorCounter);
    // Edits the items at the positions, which must be exactly the selected items (each within
    // the list, once, in ascending order), in one pass per item and, for large selections, on
    // several threads, publishing once. Each item gets the edit (with its rank among the
    // positions), then, when asked, the geometry applyToSelectedAnnotations gives it (a text is
    // measured on this thread), then the test. Its share of the selection's box is taken while
    // it is at hand, so that the publication need not walk the items again. The edit must
    // touch nothing but the item it is given (nor its id). Whether every item passed the test
    // (true without one).
    using PositionedEdit = std::function<void(Annotation&, size_t rank)>;
    using ItemTest = std::function<bool(const Annotation&)>;
    bool updateSelectionAtPositions(const std::vector<size_t>& positions,
        const PositionedEdit& edit, bool needsBoundsRecalculation, const ItemTest& test);
    // The same, with the whole edit of a text made on this thread when the edit measures texts.
    bool editSelectionAtPositions(const std::vector<size_t>& positions, const PositionedEdit& edit,
        bool needsBoundsRecalculation, const ItemTest& test, bool editMeasuresTexts);
    // The given ids (absent: the selection), each once, in their first order.
    std::vector<QUuid> editTargets(const std::optional<std::vector<QUuid>>& annotationIds) const;
    // The items an edit went through: before it in paint order, after it in target order.
    struct EditedVersions {
        std::vector<Annotation> oldVersions;
        std::vector<Annotation> newVersions;
    };
    // Applies the edit to the targets found on the board, with one publication; the versions
    // are gathered only when asked for.
    EditedVersions editAnnotations(const std::vector<QUuid>& targetIds, const AnnotationEdit& edit,
        bool needsBoundsRecalculation, bool keepVersions = true);
    // Raises each flagged refresh counter by one.
    void raiseRefreshCounters(bool text, bool shape, bool color);
    // The corner radius of every selected item one up, or one down but never below 0.
    void increaseCornerRadius();
    void decreaseCornerRadius();

    // ---- Setters of values: SelectionValueSetters, a part of its own ----

    SelectionValueSetters& selectionValueSetters() { return *valueSetters_; }

    // ---- Removal: ItemRemoval, a part of its own ----

    // Removes the selected items as one step (ItemRemoval::deleteSelectedAnnotations).
    void deleteSelectedAnnotations() override;

    // ---- Snip image files: SnipImageFiles, a part of its own ----

    // The serial queue SnipImageFiles moves the files on (and waits for), so that the moves
    // keep their order with the saves; without one they run on the calling thread.
    void setImageFileQueue(SerialQueue* queue) { imageFileQueue_ = queue; }
    SerialQueue* imageFileQueue() const { return imageFileQueue_; }

    // ---- Snips: SnipCreation, a part of its own; what it captures (AnnotationManager.cpp) ----

    // The screen capture and the overlay window that shows the canvas. Neither is owned; the
    // capture must outlive the store, the overlay may go first.
    void setScreenCapture(ScreenCapture* capture, QWindow* overlay);
    ScreenCapture* screenCapture() const { return screenCapture_; }
    // The overlay window that shows the canvas, if there is one.
    QWindow* overlayWindow() const;

    // ---- Copy and paste: ClipboardOperations, a part of its own; the clipboard it uses ----

    // The system clipboard the copy writes and the paste reads: the one set (not owned, it must
    // outlive the store), else one the store makes over the application's clipboard.
    void setClipboard(Clipboard* clipboard);
    Clipboard& clipboard();
    ClipboardOperations& clipboardOperations() { return *clipboardOperations_; }

    // ---- Pictures from outside: PendingPictures, a part of its own ----

    // The pictures being made ready off the main thread for a board, and placed on it.
    PendingPictures& pendingPictures() { return *pendingPictures_; }
    // A drag, a drawing or a text edit is under way: an item arriving now must not take the
    // selection from it.
    bool isGestureUnderway() const;

    // ---- Text creation: TextItemCreation, a part of its own ----

    TextItemCreation& textItemCreation() { return *textItemCreation_; }

    // ---- Duplication: ItemDuplication, a part of its own ----

    ItemDuplication& itemDuplication() { return *itemDuplication_; }
    const ItemDuplication& itemDuplication() const { return *itemDuplication_; }

    // ---- Published state (AnnotationManager_Properties.cpp) ----

    const std::optional<Annotation>& currentAnnotation() const { return currentAnnotation_; }
    // Emptying it ends the drawing, however it ends: the drag state is reset with it.
    void setCurrentAnnotation(std::optional<Annotation> annotation);
    // Edits the item being drawn in place (publishing once); nothing while none is drawn.
    template <typename Edit> void updateCurrentAnnotation(Edit&& edit);
    // Moves the item being drawn, and the corner it grows from, by the offset.
    void moveCurrentAnnotation(QPointF offset);

    const QSet<QUuid>& selectedAnnotations() const override { return selectedAnnotations_; }
    void setSelectedAnnotations(QSet<QUuid> ids) override;
    QRectF selectedAnnotationsBounds() const override { return selectedAnnotationsBounds_; }
    void setSelectedAnnotationsBounds(const QRectF& bounds);
    const QSet<QUuid>& highlightedAnnotations() const override { return highlightedAnnotations_; }
    void setHighlightedAnnotations(QSet<QUuid> ids) override;

    AnnotationType currentTool() const override { return currentTool_; }
    // A plain assignment of the tool (the canvas's temporary hand tool): only the observer runs.
    void assignCurrentTool(AnnotationType tool);
    bool isFilled() const { return isFilled_; }
    void setIsFilled(bool filled);
    const ColorStyle& currentStyle() const override { return currentStyle_; }
    void setCurrentStyle(ColorStyle style);
    double currentStrokeThickness() const override { return currentStrokeThickness_; }
    void setCurrentStrokeThickness(double thickness);
    const QString& currentFontFamily() const { return currentFontFamily_; }
    void setCurrentFontFamily(QString family);
    TextAlignment currentTextAlignment() const { return currentTextAlignment_; }
    void setCurrentTextAlignment(TextAlignment alignment);

    // Kept here to be saved with the global state; CommandRunner decides what enters them.
    const QStringList& recentCommands() const override { return recentCommands_; }
    void setRecentCommands(QStringList commandIds) override;
    const std::vector<ColorStyle>& recentColors() const override { return recentColors_; }
    void setRecentColors(std::vector<ColorStyle> styles);
    const QStringList& recentFontFamilies() const { return recentFontFamilies_; }
    void setRecentFontFamilies(QStringList families);
    const std::vector<Annotation>& copiedAnnotations() const { return copiedAnnotations_; }
    void setCopiedAnnotations(std::vector<Annotation> annotations);

    const ColorStyle& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(ColorStyle style);
    const std::optional<Color>& blackboardColor() const override { return blackboardColor_; }
    void setBlackboardColor(std::optional<Color> color);
    bool isBackgroundEnabled() const override { return isBackgroundEnabled_; }
    void setIsBackgroundEnabled(bool enabled);
    bool areSnapGuidesEnabled() const override { return areSnapGuidesEnabled_; }
    void setAreSnapGuidesEnabled(bool enabled);
    bool areDimensionLabelsEnabled() const override { return areDimensionLabelsEnabled_; }
    void setAreDimensionLabelsEnabled(bool enabled);
    bool isPresentationModeEnabled() const override { return isPresentationModeEnabled_; }
    void setIsPresentationModeEnabled(bool enabled);
    const std::vector<SnapGuide>& activeSnapGuides() const { return activeSnapGuides_; }
    void setActiveSnapGuides(std::vector<SnapGuide> guides);
    double snapThreshold() const { return snapThreshold_; }
    void setSnapThreshold(double threshold);

    const std::optional<QUuid>& currentlyEditingTextAnnotation() const override
    {
        return currentlyEditingTextAnnotation_;
    }
    void setCurrentlyEditingTextAnnotation(std::optional<QUuid> id);
    bool isInColorPickMode() const { return isInColorPickMode_; }
    void setIsInColorPickMode(bool enabled);

    int colorNeedsUpdateCounter() const { return colorNeedsUpdateCounter_; }
    void setColorNeedsUpdateCounter(int value);
    int textNeedsUpdateCounter() const { return textNeedsUpdateCounter_; }
    void setTextNeedsUpdateCounter(int value);
    int shapeNeedsUpdateCounter() const { return shapeNeedsUpdateCounter_; }
    void setShapeNeedsUpdateCounter(int value);
    int unfinalizeCornerRadiusChange() const { return unfinalizeCornerRadiusChange_; }
    void setUnfinalizeCornerRadiusChange(int value);
    bool textFocusToggle() const { return textFocusToggle_; }
    void setTextFocusToggle(bool value);

    // ---- Plain state: InteractionState, a part of its own; the value limits ----

    // Stroke and text limits of the value steps.
    static constexpr double minimumTextSize = AnnotationLimits::minimumTextSize;
    static constexpr double maximumTextSize = AnnotationLimits::maximumTextSize;
    static constexpr double minimumLineWidth = AnnotationLimits::minimumLineWidth;
    static constexpr double maximumLineWidth = AnnotationLimits::maximumLineWidth;

    // The interaction in progress: the last cursor position, the copies a drag or value edit
    // starts from, the text being edited in place, the size of new texts and the colour change.
    InteractionState& interaction() { return *interaction_; }
    const InteractionState& interaction() const { return *interaction_; }

signals:
    void recentCommandsChanged();
    // Something the user must hear of (a picture scaled down to be kept); logged too.
    void userWarning(const QString& message);

private:
    // Stores the value and announces it (every assignment, also of an equal value), by a
    // signal of the board's changes or of the store.
    template <typename T> void publish(T& field, T value, void (BoardChanges::*changed)());
    template <typename T> void publish(T& field, T value, void (AnnotationManager::*changed)());
    // The same for a refresh counter (see revision()).
    void announce(int& counter, int value, void (BoardChanges::*changed)());
    // After every write of the items: one publication and the change handling, or, inside a
    // batch, a note to do so when it ends.
    void annotationsWritten();
    void rebuildIndex() const;
    // Selects exactly these ids and records the change as one undoable step.
    void changeSelection(QSet<QUuid> newSelection);

    // ---- Boards: private helpers ----

    // The open board as the saver would write it now; nothing without a saver.
    std::optional<SaveContext> snapshotOfOpenBoard() const;
    // Hands the snapshot of the board just left to the saver.
    void saveBoardLeft(std::optional<SaveContext> snapshot);

    // ---- SelectionEdits: private helpers ----

    // An edited item's bounds and turned box laid out again from its points (a text measured
    // again, keeping its anchor, when it was one before the edit).
    void layOutEditedGeometry(Annotation& edited, bool wasText) const;

    // ---- Plain state: a part of its own ----

    std::unique_ptr<InteractionState> interaction_;

    // ---- Snips, copy and paste: their peers; parts of their own ----

    ScreenCapture* screenCapture_ = nullptr;
    QPointer<QWindow> overlayWindow_;
    QPointer<Clipboard> clipboard_;
    SerialQueue* imageFileQueue_ = nullptr;
    std::unique_ptr<ItemDrawing> itemDrawing_;
    std::unique_ptr<ItemDuplication> itemDuplication_;
    std::unique_ptr<SelectionValueSetters> valueSetters_;
    std::unique_ptr<TextItemCreation> textItemCreation_;
    std::unique_ptr<ClipboardOperations> clipboardOperations_;
    std::unique_ptr<PendingPictures> pendingPictures_;

    BoardChanges changes_;

    // Peers.
    UndoManager* undoManager_ = nullptr;
    const Clock* clock_ = nullptr;
    std::shared_ptr<const TextMeasurer> textMeasurer_;
    const ZoomState* zoom_ = nullptr;
    BoardSelection* boardSelection_ = nullptr;
    ExplorerNavigation* explorerNavigation_ = nullptr;
    CommandPaletteState* commandPalette_ = nullptr;
    std::unique_ptr<AnnotationSaveSink> saveSink_;
    StateCapture stateCapture_;

    std::unique_ptr<AnnotationPicker> picker_;
    std::unique_ptr<SelectionGeometry> selectionGeometry_;

    // Items, their id index (rebuilt lazily after writes that move items) and batching.
    std::vector<Annotation> annotations_;
    mutable QHash<QUuid, qsizetype> indexById_;
    mutable bool indexIsStale_ = false;
    int batchDepth_ = 0;
    bool batchWroteAnnotations_ = false;
    // Raised by every write to the items, so that a run of previews can tell cheaply whether
    // anything else wrote to them since its last preview.
    quint64 annotationWrites_ = 0;
    quint64 revision_ = 0;

    std::optional<QUuid> currentBoardId_;
    std::unique_ptr<BoardStates> boardStates_;
    bool appStateNeedsUpdate_ = false;

    std::optional<Annotation> currentAnnotation_;
    QSet<QUuid> selectedAnnotations_;
    QRectF selectedAnnotationsBounds_;
    // The selection's box gathered by updateSelectionAtPositions, and the write count it
    // holds for: the publication of that write takes it instead of walking the items again.
    struct GatheredSelectionBounds {
        QRectF bounds;
        quint64 atWrite = 0;
    };
    std::optional<GatheredSelectionBounds> gatheredSelectionBounds_;
    QSet<QUuid> highlightedAnnotations_;
    AnnotationType currentTool_ = AnnotationType::pen;
    bool isFilled_ = false;
    ColorStyle currentStyle_;
    double currentStrokeThickness_ = 8.0;
    QString currentFontFamily_ = QStringLiteral("System Font");
    TextAlignment currentTextAlignment_ = TextAlignment::leading;
    QStringList recentCommands_;
    std::vector<ColorStyle> recentColors_;
    QStringList recentFontFamilies_;
    std::vector<Annotation> copiedAnnotations_;
    ColorStyle backgroundColor_;
    std::optional<Color> blackboardColor_;
    bool isBackgroundEnabled_ = false;
    bool areSnapGuidesEnabled_ = true;
    bool areDimensionLabelsEnabled_ = false;
    bool isPresentationModeEnabled_ = false;
    std::vector<SnapGuide> activeSnapGuides_;
    double snapThreshold_ = 5.0;
    std::optional<QUuid> currentlyEditingTextAnnotation_;
    bool isInColorPickMode_ = false;
    int colorNeedsUpdateCounter_ = 0;
    int textNeedsUpdateCounter_ = 0;
    int shapeNeedsUpdateCounter_ = 0;
    int unfinalizeCornerRadiusChange_ = 0;
    bool textFocusToggle_ = false;
};

template <typename T>
void AnnotationManager::publish(T& field, T value, void (BoardChanges::*changed)())
{
    field = std::move(value);
    ++revision_;
    emit(changes_.*changed)();
}

template <typename T>
void AnnotationManager::publish(T& field, T value, void (AnnotationManager::*changed)())
{
    field = std::move(value);
    ++revision_;
    emit(this->*changed)();
}

template <typename Edit> void AnnotationManager::mutateAnnotations(Edit&& edit)
{
    std::forward<Edit>(edit)(annotations_);
    indexIsStale_ = true;
    annotationsWritten();
}

template <typename Edit> bool AnnotationManager::updateAnnotation(const QUuid& id, Edit&& edit)
{
    const std::optional<qsizetype> index = indexOfAnnotation(id);
    if (!index)
        return false;
    Annotation& annotation = annotations_[size_t(*index)];
    std::forward<Edit>(edit)(annotation);
    if (annotation.id != id)
        indexIsStale_ = true; // not meant to happen, but the index must not lie
    annotationsWritten();
    return true;
}

template <typename Edit> void AnnotationManager::updateCurrentAnnotation(Edit&& edit)
{
    if (!currentAnnotation_)
        return;
    std::forward<Edit>(edit)(*currentAnnotation_);
    ++revision_;
    emit changes_.currentAnnotationChanged();
}
