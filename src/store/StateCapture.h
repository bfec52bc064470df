#pragma once

#include "appstate/BoardState.h"
#include "appstate/GlobalState.h"
#include "appstate/LoadResult.h"
#include "models/Annotation.h"
#include "store/AnnotationManager.h"
#include "store/RestoredAnnotations.h"

#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>
#include <set>
#include <vector>

class StatePersistence;
class TextMeasurer;

// The bridge between the live state (the annotation store, the UI manager, the zoom manager) and
// the stored board and global states: capture for saving, restore when a board is opened or the
// program starts. Main thread only, like the state it reads and writes, but for readBoardState.

// What the UI manager and the zoom manager keep of the global state.
struct ViewSettings {
    bool isUIVisible = true;
    bool isRightToolbarPinned = true;
    bool isLeftToolbarPinned = true;
    bool isBottomToolbarPinned = true;
    std::set<QString> expandedSections;
    std::set<QString> expandedFolders;
    bool isIndicatorVisible = true;
    bool isZoomOutDisabled = false;

    bool operator==(const ViewSettings&) const = default;
};

// The UI manager and the zoom manager, as far as saving and restoring reach them. When absent,
// capturing reads the defaults above and restoring tells no one.
class ViewStatePeer {
public:
    virtual ~ViewStatePeer() = default;
    virtual ViewSettings viewSettings() const = 0;
    virtual void setViewSettings(const ViewSettings& settings) = 0;
    // The zoom manager keeps the level within its bounds.
    virtual void setZoomLevel(double scale, const QSizeF& offset) = 0;
};

// The open board's stored form: its items, backdrop (always written), board colour and zoom.
BoardState captureBoardState(const AnnotationManager& store);
// The same without its items, which a saver converts from its copies off the main thread
// (storedBoardState): converting a large board would hold up the overlay.
BoardState captureBoardStateWithoutItems(const AnnotationManager& store);
// Every member present, read from the store and the view.
GlobalState captureGlobalState(const AnnotationManager& store, const ViewStatePeer* view);
// The store's snapshot hook: fills a save context's board state (without its items, which stay
// as the context's copies) and global state.
AnnotationManager::StateCapture makeStateCapture(const ViewStatePeer* view);

// Opens a stored board state on the store's current board (which must be set): items
// (restoredAnnotations, repaired where earlier versions stored them otherwise), then the backdrop
// (left as it is when the state has none), board colour, backdrop switch and zoom.
void restoreFromBoardState(AnnotationManager& store, const BoardState& state, ViewStatePeer* view);
// Applies a stored global state; what older files lack takes its default, a tool name that names
// no tool keeps the current tool, and the expanded folders are left to the UI manager.
void restoreFromGlobalState(
    AnnotationManager& store, const GlobalState& state, ViewStatePeer* view);

// A board's stored state as read, with its items rebuilt from it (restoredAnnotations).
struct ReadBoardState {
    LoadResult<BoardState> loaded;
    RestoredAnnotations restored;
};
// Reads the board's stored state and rebuilds its items. Any thread: the file is read on the
// persistence object's queue, and nothing of a store is touched, so that a large board is read
// and parsed while the main thread goes on.
ReadBoardState readBoardState(StatePersistence& persistence, const QUuid& boardId,
    const TextMeasurer& measurer, PictureLookup lookup = PictureLookup::read);
// Opens a state that readBoardState gave on the store, as loadState does. Main thread.
std::optional<BoardState> openReadBoardState(AnnotationManager& store,
    StatePersistence& persistence, const QUuid& boardId, ViewStatePeer* view, ReadBoardState read);

// Loads the board's stored state and opens it, keeping the file as it was and telling the user
// when its reader or restoredAnnotations left items out; without a readable one (an unreadable file
// has been set aside by the persistence object) the board opens empty: no items, a hidden backdrop
// of black at half opacity, zoom 1 at (0, 0). The store's current board must be the board.
// Returns the state that was opened.
std::optional<BoardState> loadState(AnnotationManager& store, StatePersistence& persistence,
    const QUuid& boardId, ViewStatePeer* view);
// The stored board states of the persistence object, opened on the store and the view; all must
// outlive it. A board is opened with the pictures held in memory; those that must be read from
// its files (a large one takes seconds) come into its items once read off the main thread
// (PendingPictures::readMissingPictures).
class PersistedBoardStates final : public BoardStates {
public:
    PersistedBoardStates(
        AnnotationManager& store, StatePersistence& persistence, ViewStatePeer* view);
    std::optional<BoardState> loadState(const QUuid& boardId) override;
    void restoreFromBoardState(const BoardState& state) override;
    void restoreItems(std::vector<Annotation> items, const BoardState& state) override;
    BoardState captureBoardState() const override;

private:
    AnnotationManager& store_;
    StatePersistence& persistence_;
    ViewStatePeer* view_;
};

// Restores the stored global state, or that of a first start when there is none or it cannot
// be read.
void loadGlobalState(AnnotationManager& store, StatePersistence& persistence, ViewStatePeer* view);
