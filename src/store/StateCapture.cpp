/*
 * Translates between the live store, with its optional view, and the board and global states kept
 * on disk. Capturing reads the store into plain state values; restoring pushes such values back
 * through the store's setters and then the view's. Opening a board has two steps: readBoardState
 * loads and rebuilds the items without touching the store, and openReadBoardState then puts the
 * result in place, or a blank board when loading failed. PersistedBoardStates goes the same way
 * but lets pictures be read later, so it asks for the missing ones once the items are in the
 * store. A null view is accepted throughout, and the view's part is then left out or taken from
 * defaults.
 */
#include "store/StateCapture.h"

#include "appstate/BoardPaths.h"
#include "appstate/SerializableAnnotation.h"
#include "appstate/SerializableColorStyle.h"
#include "appstate/StatePersistence.h"
#include "extensions/ColorExtensions.h"
#include "models/AnnotationLimits.h"
#include "store/LegacyItemRepair.h"
#include "store/PendingPictures.h"
#include "store/SaveContext.h"
#include "utils/AnnotationGeometry.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStateCapture, "app.lumivo.AnnotationManager.state")

namespace {

std::vector<QString> toVector(const QStringList& list)
{
    return { list.begin(), list.end() };
}

QStringList toStringList(const std::vector<QString>& values)
{
    return QStringList(values.begin(), values.end());
}

// The next save writes the board without the items its reader left out: keep the file as it
// was first, and say so.
void keepFileWithItemsLeftOut(const AnnotationManager& store, StatePersistence& persistence,
    const QUuid& boardId, std::size_t itemsLeftOut)
{
    // The board is looked up only for its name; if the store does not know it, the id stands in
    // for the name in the user's message.
    const std::optional<Board> board = store.boardWithId(boardId);
    const QString items = itemsLeftOut == 1 ? QStringLiteral("1 item")
                                            : QStringLiteral("%1 items").arg(itemsLeftOut);
    // The 'f' format with no decimals writes the limit out in full; the default format would turn
    // a value such as 1000000 into 1e+06.
    const QString why
        = QStringLiteral("%1 left out, lying farther than %2 points from the origin.")
              .arg(items, QString::number(AnnotationLimits::maximumCoordinate, 'f', 0));
    // The user is told the board's name; the log names it by its id.
    const QString id = boardIdText(boardId);
    qCWarning(lcStateCapture).noquote() << QStringLiteral("Board %1: %2").arg(id, why);
    persistence.keepOriginalBoardState(
        boardId, QStringLiteral("Board \"%1\": %2").arg(board ? board->name : id, why));
}

} // namespace

BoardState captureBoardState(const AnnotationManager& store)
{
    BoardState state = captureBoardStateWithoutItems(store);
    state.annotations = storedItems(store.annotations());
    return state;
}

// Leaves the items to the caller: captureBoardState adds them itself, while makeStateCapture hands
// on the state without them.
BoardState captureBoardStateWithoutItems(const AnnotationManager& store)
{
    BoardState state;
    state.backgroundColor = toSerializable(store.backgroundColor());
    state.isBackgroundEnabled = store.isBackgroundEnabled();
    // A quit or a board switch in the middle of a zoom's animation keeps the zoom it was going
    // to, not a point it was passing.
    state.zoomScale = store.settledZoomScale();
    state.zoomOffset = store.settledZoomOffset();
    if (store.blackboardColor())
        state.blackboardColor = hexString(*store.blackboardColor());
    return state;
}

GlobalState captureGlobalState(const AnnotationManager& store, const ViewStatePeer* view)
{
    // The settings are copied once, so all the view's flags below come from the same moment;
    // without a view they are those of a default ViewSettings.
    const ViewSettings settings = view ? view->viewSettings() : ViewSettings {};
    GlobalState state;
    state.currentTool = rawValue(store.currentTool());
    state.currentStyle = toSerializable(store.currentStyle());
    state.lineThickness = store.currentStrokeThickness();
    state.recentCommands = toVector(store.recentCommands());
    state.isUIVisible = settings.isUIVisible;
    state.isRightToolbarPinned = settings.isRightToolbarPinned;
    state.isLeftToolbarPinned = settings.isLeftToolbarPinned;
    state.isBottomToolbarPinned = settings.isBottomToolbarPinned;
    state.expandedSections = settings.expandedSections;
    state.expandedFolders = settings.expandedFolders;
    state.currentFontFamily = store.currentFontFamily();
    state.recentFontFamilies = toVector(store.recentFontFamilies());
    std::vector<SerializableColorStyle> recentColors;
    recentColors.reserve(store.recentColors().size());
    for (const ColorStyle& style : store.recentColors())
        recentColors.push_back(toSerializable(style));
    state.recentColors = std::move(recentColors);
    state.currentTextAlignment = textAlignmentToString(store.currentTextAlignment());
    state.areSnapGuidesEnabled = store.areSnapGuidesEnabled();
    state.areDimensionLabelsEnabled = store.areDimensionLabelsEnabled();
    state.isIndicatorVisible = settings.isIndicatorVisible;
    state.isPresentationModeEnabled = store.isPresentationModeEnabled();
    state.isZoomOutDisabled = settings.isZoomOutDisabled;
    return state;
}

// The returned function keeps the bare view pointer, so a view that is given must outlive it. The
// store is not captured but passed in at each call.
AnnotationManager::StateCapture makeStateCapture(const ViewStatePeer* view)
{
    return [view](const AnnotationManager& store, SaveContext& context) {
        context.boardState = captureBoardStateWithoutItems(store);
        context.globalState = captureGlobalState(store, view);
    };
}

namespace {

// The shared last step of every restore. The items go in first, then the board's colours and
// background, and the zoom last.
void openRestored(AnnotationManager& store, std::vector<Annotation> items, const BoardState& state,
    ViewStatePeer* view)
{
    // One publication for the whole board, however many items it holds.
    store.setAnnotations(std::move(items));
    // The repair is given only the store, so it has to run after the items have been set.
    LegacyItemRepair(store).repairOpenedBoard();
    // A state without a background colour keeps the one the store has, whereas a missing
    // blackboard colour clears the store's.
    if (state.backgroundColor)
        store.setBackgroundColor(colorStyleFromSerializable(*state.backgroundColor));
    store.setBlackboardColor(state.blackboardColor
            ? std::optional<Color>(colorFromHex(*state.blackboardColor))
            : std::nullopt);
    store.setIsBackgroundEnabled(state.isBackgroundEnabled);
    if (view)
        view->setZoomLevel(state.zoomScale, state.zoomOffset);
}

} // namespace

// The board id is needed to rebuild the items, so without an open board nothing is changed.
void restoreFromBoardState(AnnotationManager& store, const BoardState& state, ViewStatePeer* view)
{
    const std::optional<QUuid> boardId = store.currentBoardId();
    if (!boardId) {
        qCWarning(lcStateCapture) << "No open board to restore a board state into";
        return;
    }
    openRestored(
        store, restoredAnnotations(state, *boardId, store.textMeasurer()).items, state, view);
}

void restoreFromGlobalState(AnnotationManager& store, const GlobalState& state, ViewStatePeer* view)
{
    // When the stored tool gives no known type, the store keeps its current tool.
    if (const std::optional<AnnotationType> tool = state.currentToolType())
        store.assignCurrentTool(*tool);
    store.setCurrentStyle(colorStyleFromSerializable(state.currentStyle));
    // A stored width outside what the store allows would be unusable; keep it within.
    store.setCurrentStrokeThickness(AnnotationLimits::boundedLineWidth(state.lineThickness));
    store.setRecentCommands(toStringList(state.recentCommands));
    store.setCurrentFontFamily(state.fontFamilyOrDefault());
    // A state without this list empties the store's list instead of keeping it; the recent colours
    // below are treated the same way.
    store.setRecentFontFamilies(
        toStringList(state.recentFontFamilies.value_or(std::vector<QString> {})));
    std::vector<ColorStyle> recentColors;
    for (const SerializableColorStyle& style :
        state.recentColors.value_or(std::vector<SerializableColorStyle> {}))
        recentColors.push_back(colorStyleFromSerializable(style));
    store.setRecentColors(std::move(recentColors));
    store.setCurrentTextAlignment(state.textAlignmentOrDefault());
    store.setAreSnapGuidesEnabled(state.snapGuidesEnabledOrDefault());
    store.setAreDimensionLabelsEnabled(state.dimensionLabelsEnabledOrDefault());
    store.setIsPresentationModeEnabled(state.presentationModeEnabledOrDefault());
    if (!view)
        return;
    // Starts from the view's present settings, so whatever is not assigned here survives
    // setViewSettings, such as the expanded sections when the state has none.
    ViewSettings settings = view->viewSettings();
    settings.isZoomOutDisabled = state.zoomOutDisabledOrDefault();
    settings.isUIVisible = state.isUIVisible;
    settings.isRightToolbarPinned = state.rightToolbarPinnedOrDefault();
    settings.isLeftToolbarPinned = state.leftToolbarPinnedOrDefault();
    settings.isBottomToolbarPinned = state.bottomToolbarPinnedOrDefault();
    if (state.expandedSections)
        settings.expandedSections = *state.expandedSections;
    settings.isIndicatorVisible = state.indicatorVisibleOrDefault();
    view->setViewSettings(settings);
}

// Takes no store, so the open board stays as it is until openReadBoardState is called with the
// result. When loading fails, the restored part stays empty.
ReadBoardState readBoardState(StatePersistence& persistence, const QUuid& boardId,
    const TextMeasurer& measurer, PictureLookup lookup)
{
    ReadBoardState read { persistence.loadBoardState(boardId), {} };
    if (read.loaded.isLoaded())
        read.restored = restoredAnnotations(read.loaded.value(), boardId, measurer, lookup);
    return read;
}

// Uses up the read result: its items move into the store and its state moves out to the caller. An
// empty return means that a blank board was opened instead.
std::optional<BoardState> openReadBoardState(AnnotationManager& store,
    StatePersistence& persistence, const QUuid& boardId, ViewStatePeer* view, ReadBoardState read)
{
    if (read.loaded.isLoaded()) {
        const BoardState& state = read.loaded.value();
        // Adds the items dropped while the state was read to those dropped while they were
        // rebuilt: 2 and 1 give "3 items" in the message. The file is kept before the store
        // changes, ahead of a save that would replace it.
        if (const std::size_t leftOut = state.itemsLeftOut + read.restored.leftOut; leftOut > 0)
            keepFileWithItemsLeftOut(store, persistence, boardId, leftOut);
        openRestored(store, std::move(read.restored.items), state, view);
        // The state above is a reference into this result, so it may be moved out only here, after
        // its last use.
        return std::move(read.loaded).value();
    }
    // Clears out the items of the board shown before, so they cannot pass for the content of the
    // one that failed to load.
    store.setAnnotations({});
    store.setBackgroundColor(ColorStyle(Color { 0, 0, 0, 0.5 }));
    store.setIsBackgroundEnabled(false);
    if (view)
        view->setZoomLevel(1, QSizeF(0, 0));
    return std::nullopt;
}

std::optional<BoardState> loadState(AnnotationManager& store, StatePersistence& persistence,
    const QUuid& boardId, ViewStatePeer* view)
{
    return openReadBoardState(store, persistence, boardId, view,
        readBoardState(persistence, boardId, store.textMeasurer()));
}

// A failed load still goes through the restore, with the default state, so the store and view are
// set up either way.
void loadGlobalState(AnnotationManager& store, StatePersistence& persistence, ViewStatePeer* view)
{
    const LoadResult<GlobalState> loaded = persistence.loadGlobalState();
    restoreFromGlobalState(
        store, loaded.isLoaded() ? loaded.value() : StatePersistence::defaultGlobalState(), view);
}

// Keeps references and a bare pointer, so the store, the persistence and any view must outlive
// this object.
PersistedBoardStates::PersistedBoardStates(
    AnnotationManager& store, StatePersistence& persistence, ViewStatePeer* view)
    : store_(store)
    , persistence_(persistence)
    , view_(view)
{
}

std::optional<BoardState> PersistedBoardStates::loadState(const QUuid& boardId)
{
    std::optional<BoardState> opened = openReadBoardState(store_, persistence_, boardId, view_,
        readBoardState(persistence_, boardId, store_.textMeasurer(), PictureLookup::ownFilesLater));
    // Must follow the opening, because the request names no items and relies on those the store
    // now holds.
    store_.pendingPictures().readMissingPictures();
    return opened;
}

void PersistedBoardStates::restoreFromBoardState(const BoardState& state)
{
    const std::optional<QUuid> boardId = store_.currentBoardId();
    // The free function logs the missing board and changes nothing. The leading :: is needed
    // because the member of the same name hides it.
    if (!boardId) {
        ::restoreFromBoardState(store_, state, view_);
        return;
    }
    openRestored(store_,
        restoredAnnotations(state, *boardId, store_.textMeasurer(), PictureLookup::ownFilesLater)
            .items,
        state, view_);
    store_.pendingPictures().readMissingPictures();
}

// The items come ready made, so nothing is rebuilt and no pictures are asked for; the state
// supplies only colours, background and zoom, and its own item list is ignored.
void PersistedBoardStates::restoreItems(std::vector<Annotation> items, const BoardState& state)
{
    openRestored(store_, std::move(items), state, view_);
}

BoardState PersistedBoardStates::captureBoardState() const
{
    return ::captureBoardState(store_);
}
