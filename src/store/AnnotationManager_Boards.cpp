#include "store/AnnotationManager.h"

#include "appstate/BoardPaths.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/InPlaceTextEdit.h"
#include "store/SaveContext.h"
#include "store/ValueSteps.h"

#include <memory>

namespace {

// A side of a switch: the board left as it was at the switch (its items as they were copied,
// which the state leaves out), or the board opened as it was read. Shared, not copied: the undo
// step holds them for as long as the history does, and a large board is costly to copy.
struct OpenedBoard {
    QUuid id;
    std::shared_ptr<const BoardState> state;
    std::shared_ptr<const std::vector<Annotation>> items;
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
    // The board as it was left is newer than its file while that save has not been written.
    if (std::optional<BoardState> unsaved
        = saveSink_ ? saveSink_->unsavedBoardState(boardId) : std::nullopt) {
        qCInfo(lcAnnotationManager).noquote()
            << QStringLiteral("Opening board %1 as it was left: its save is not written yet")
                   .arg(boardIdText(boardId));
        boardStates_->restoreFromBoardState(*unsaved);
        return unsaved;
    }
    return boardStates_->loadState(boardId);
}

void AnnotationManager::endTextEditing(bool selectEditedAnnotation)
{
    if (currentlyEditingTextAnnotation_)
        InPlaceTextEdit(*this).stopEditingText(selectEditedAnnotation);
}

void AnnotationManager::openBoardDirectly(const QUuid& boardId)
{
    if (currentBoardId_ != boardId) {
        emit changes_.boardLeaving();
        endTextEditing(false);
        flushPendingSave();
    }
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
    const QUuid fromBoardId = *currentBoardId_;
    emit changes_.boardLeaving();
    endTextEditing(false);
    std::optional<SaveContext> left = snapshotOfOpenBoard();
    // The items are kept as they are, not converted: a large board is left at once.
    OpenedBoard from { fromBoardId, nullptr, nullptr };
    if (left) {
        from.state = std::make_shared<const BoardState>(left->boardState);
        from.items = std::make_shared<const std::vector<Annotation>>(left->annotations);
    } else {
        from.state = std::make_shared<const BoardState>(boardStates_->captureBoardState());
    }
    setSelectedAnnotations({});
    setCurrentBoardId(boardId);
    std::optional<BoardState> toState = loadState(boardId);
    // Queued behind the read of the target, so that the switch does not wait for the write.
    saveBoardLeft(std::move(left));
    if (!toState)
        return; // an empty board: nothing to go back to but what the history holds already
    OpenedBoard to { boardId, std::make_shared<const BoardState>(std::move(*toState)), nullptr };

    const auto open = [this](const OpenedBoard& board) {
        if (!boardWithId(board.id)) {
            qCWarning(lcAnnotationManager).noquote()
                << QStringLiteral("Did not reopen board %1: it is no longer listed")
                       .arg(boardIdText(board.id));
            return;
        }
        std::optional<SaveContext> leaving = snapshotOfOpenBoard();
        setCurrentBoardId(board.id);
        if (board.items)
            boardStates_->restoreItems(*board.items, *board.state);
        else
            boardStates_->restoreFromBoardState(*board.state);
        saveBoardLeft(std::move(leaving));
    };
    registerUndoStep(*undoManager_, this, replacedValueStep(open, std::move(from), std::move(to)));
}

std::optional<SaveContext> AnnotationManager::snapshotOfOpenBoard() const
{
    if (!saveSink_ || !stateCapture_ || !currentBoardId_)
        return std::nullopt;
    return captureStateContext(*currentBoardId_);
}

void AnnotationManager::saveBoardLeft(std::optional<SaveContext> snapshot)
{
    if (snapshot && saveSink_)
        saveSink_->saveBoardLeft(std::move(*snapshot));
}
