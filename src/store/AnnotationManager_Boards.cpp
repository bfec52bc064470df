#include "store/AnnotationManager.h"

#include "appstate/BoardPaths.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/ValueSteps.h"

namespace {

// A side of a switch: the board left as it was at the switch, or the board opened as it was
// read.
struct OpenedBoard {
    QUuid id;
    BoardState state;
};

} // namespace

void AnnotationManager::setBoardStates(std::unique_ptr<BoardStates> boardStates)
{
    boardStates_ = std::move(boardStates);
}

std::optional<BoardState> AnnotationManager::loadState(const QUuid& boardId)
{
    if (!boardStates_)
        return std::nullopt;
    return boardStates_->loadState(boardId);
}

void AnnotationManager::openBoardDirectly(const QUuid& boardId)
{
    if (currentBoardId_ != boardId)
        flushPendingSave();
    setCurrentBoardId(boardId);
    loadState(boardId);
}

void AnnotationManager::switchBoard(const QUuid& boardId)
{
    if (currentBoardId_ == boardId)
        return;
    if (!boardStates_ || !currentBoardId_) {
        qCWarning(lcAnnotationManager) << "No board is open to switch from";
        return;
    }
    if (!boardWithId(boardId)) {
        qCWarning(lcAnnotationManager).noquote()
            << QStringLiteral("Refused to open board %1: no listed board has that id")
                   .arg(boardIdText(boardId));
        return;
    }
    // The board left is on disk as it is now before anything else is read.
    flushPendingSave();
    const QUuid fromBoardId = *currentBoardId_;
    const BoardState fromState = boardStates_->captureBoardState();
    setSelectedAnnotations({});
    setCurrentBoardId(boardId);
    const std::optional<BoardState> toState = loadState(boardId);
    if (!toState)
        return; // an empty board: nothing to go back to but what the history holds already

    const auto open = [this](const OpenedBoard& board) {
        if (!boardWithId(board.id)) {
            qCWarning(lcAnnotationManager).noquote()
                << QStringLiteral("Did not reopen board %1: it is no longer listed")
                       .arg(boardIdText(board.id));
            return;
        }
        flushPendingSave();
        setCurrentBoardId(board.id);
        boardStates_->restoreFromBoardState(board.state);
    };
    registerUndoStep(*undoManager_, this,
        replacedValueStep(
            open, OpenedBoard { fromBoardId, fromState }, OpenedBoard { boardId, *toState }));
}
