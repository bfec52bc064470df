#pragma once

#include "appstate/BoardState.h"
#include "models/Board.h"

#include <QSizeF>
#include <QUuid>

#include <memory>
#include <optional>

class Clock;
class TextMeasurer;
class UndoManager;

// What the annotation store reads and tells of the managers around it. Each is a small interface
// that the real manager implements, so the store can be built and tested without them; an
// absent peer is simply not told (or, for the zoom, reads as unzoomed).

// The zoom of the canvas: scale 1 and offset (0, 0) when unzoomed.
class ZoomState {
public:
    virtual ~ZoomState() = default;
    virtual double zoomScale() const = 0;
    virtual QSizeF zoomOffset() const = 0;
    // Where the view comes to rest: the end of a change still shown moving, else where it is.
    virtual double settledZoomScale() const { return zoomScale(); }
    virtual QSizeF settledZoomOffset() const { return zoomOffset(); }
};

// The board store: the open board is mirrored into its selection.
class BoardSelection {
public:
    virtual ~BoardSelection() = default;
    virtual void setSelectedBoardId(const std::optional<QUuid>& boardId) = 0;
    // The first board with that id, or nothing.
    virtual std::optional<Board> boardWithId(const QUuid& boardId) const = 0;
};

// The board open on the canvas, as the board store reaches it: the annotation store.
class OpenBoard {
public:
    virtual ~OpenBoard() = default;
    virtual std::optional<QUuid> openBoardId() const = 0;
    // Writes the open board's unsaved changes and returns once they are on disk.
    virtual void flushOpenBoard() = 0;
    // Opens the board at once, after writing the one left: no undo step.
    virtual void openBoardDirectly(const QUuid& boardId) = 0;
    // Opens the board as one undo step.
    virtual void switchBoard(const QUuid& boardId) = 0;
};

// The stored board states as the store opens them (the persistence layer provides it).
class BoardStates {
public:
    virtual ~BoardStates() = default;
    // Opens the board's stored state on the store (empty when it has none); the state opened.
    virtual std::optional<BoardState> loadState(const QUuid& boardId) = 0;
    // Puts a stored state on the store's current board.
    virtual void restoreFromBoardState(const BoardState& state) = 0;
    // Puts a board as it was left on the store's current board: the items as they were copied
    // (the state's own items are not read), then the rest of the state.
    virtual void restoreItems(std::vector<Annotation> items, const BoardState& state) = 0;
    // The open board in its stored form.
    virtual BoardState captureBoardState() const = 0;
};

// The board explorer's keyboard navigation, kept on the open board.
class ExplorerNavigation {
public:
    virtual ~ExplorerNavigation() = default;
    virtual void setNavigationFocus(const Board& board) = 0;
};

// What the store asks of the command palette.
class CommandPaletteState {
public:
    virtual ~CommandPaletteState() = default;
    virtual bool isShowingColorSelector() const = 0;
    // Shows the colour selector page for the store's colour change.
    virtual void showColorSelector() = 0;
};

// The peers handed to the store when it is made; everything given must outlive it.
struct AnnotationManagerPeers {
    UndoManager& undoManager;
    const Clock* clock = nullptr; // the system clock when absent
    std::shared_ptr<const TextMeasurer> textMeasurer {}; // Qt's text layout when absent
    // Null: the view counts as unzoomed.
    const ZoomState* zoom = nullptr;
    // Null: a board switch is told to no board store, and no board is found by its id.
    BoardSelection* boardSelection = nullptr;
    // Null: the explorer's keyboard focus does not follow a board switch.
    ExplorerNavigation* explorerNavigation = nullptr;
    // Null: the colour selector counts as closed and is never opened.
    CommandPaletteState* commandPalette = nullptr;
};
