// The save trigger: every change of the open board or of a saved setting ends by setting
// appStateNeedsUpdate, which asks the saver for a save once the edits pause.

#include "store/AnnotationManager.h"

#include "store/AnnotationManagerLogging.h"
#include "store/PendingPictures.h"
#include "store/SaveContext.h"

void AnnotationManager::setAppStateNeedsUpdate(bool needsUpdate)
{
    // The flag is stored even when no board is open, but a save is asked for only with a true
    // flag, an open board and a sink. Passing false sends nothing to the sink.
    appStateNeedsUpdate_ = needsUpdate;
    if (!needsUpdate || !currentBoardId_)
        return;
    if (saveSink_)
        saveSink_->requestSave(*currentBoardId_);
}

void AnnotationManager::setSaveSink(std::unique_ptr<AnnotationSaveSink> saveSink)
{
    saveSink_ = std::move(saveSink);
}

void AnnotationManager::setStateCapture(StateCapture capture)
{
    stateCapture_ = std::move(capture);
}

std::optional<SaveContext> AnnotationManager::captureStateContext(const QUuid& boardId) const
{
    // Only the open board can be captured: another id gives nothing, so the current items are
    // never handed out under the wrong board.
    if (!currentBoardId_ || *currentBoardId_ != boardId)
        return std::nullopt;
    SaveContext context;
    context.annotations = annotations_;
    context.boardId = boardId;
    if (stateCapture_)
        stateCapture_(*this, context);
    return context;
}

bool AnnotationManager::flushPendingSave()
{
    return saveSink_ ? saveSink_->flush() : true;
}

// Without a sink, done is called with success before this returns, so it must hold a callable.
void AnnotationManager::saveAllPending(std::function<void(Expected<void>)> done)
{
    if (saveSink_)
        saveSink_->saveAll(std::move(done));
    else
        done({});
}

void AnnotationManager::discardUnsavedChanges()
{
    if (saveSink_)
        saveSink_->discardUnsaved();
}

void AnnotationManager::noteZoomChanged()
{
    // Marks the board without requesting a save, and leaves appStateNeedsUpdate_ alone.
    if (saveSink_ && currentBoardId_)
        saveSink_->markUnsaved(*currentBoardId_);
}

void AnnotationManager::setCurrentBoardId(const std::optional<QUuid>& boardId)
{
    // Set first, so that the calls below already find the new id here.
    currentBoardId_ = boardId;
    if (pendingPictures_)
        pendingPictures_->boardOpened();
    if (boardSelection_)
        boardSelection_->setSelectedBoardId(boardId);
    // With no board the steps above still run, but the navigation focus stays where it was.
    if (!boardId || !boardSelection_ || !explorerNavigation_)
        return;
    if (const std::optional<Board> board = boardSelection_->boardWithId(*boardId))
        explorerNavigation_->setNavigationFocus(*board);
}

std::optional<Board> AnnotationManager::boardWithId(const QUuid& boardId) const
{
    return boardSelection_ ? boardSelection_->boardWithId(boardId) : std::nullopt;
}
