#include "store/AutoSaveManager.h"

#include "appstate/StatePersistence.h"
#include "store/AnnotationManager.h"
#include "store/SnipImageFiles.h"
#include "store/StateCapture.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcAutoSaveManager, "app.lumivo.AutoSaveManager")

AutoSaveManager::AutoSaveManager(AnnotationManager& store, StatePersistence& persistence,
    const Clock& clock, const ViewStatePeer* view, double debounceInterval, QObject* parent)
    : QObject(parent)
    , store_(store)
    , persistence_(persistence)
    , debounceInterval_(debounceInterval)
    , scheduler_(
          clock, debounceInterval,
          [this](const QUuid& boardId) { return captureStateContext(boardId); },
          [this](const SaveContext& context) { return performSave(context); },
          persistence.writeQueue())
{
    store_.setStateCapture(makeStateCapture(view));
}

void AutoSaveManager::triggerSave(const QUuid& boardId)
{
    scheduler_.requestSave(boardId);
}

void AutoSaveManager::saveBoardLeft(SaveContext snapshot)
{
    snapshot.sequence = persistence_.nextSnapshotSequence();
    scheduler_.saveBoardLeft(std::move(snapshot));
}

bool AutoSaveManager::flush()
{
    return scheduler_.flush();
}

void AutoSaveManager::forceSave(const QUuid& boardId)
{
    qCDebug(lcAutoSaveManager) << "Forcing immediate save";
    // For a board that is not open there is nothing to write, but a change of the open board
    // that was waiting is written rather than dropped, so that ending with nothing pending
    // loses nothing.
    if (store_.currentBoardId() == boardId)
        scheduler_.requestSave(boardId);
    scheduler_.flush();
    qCDebug(lcAutoSaveManager) << "Forced save completed";
}

std::optional<SaveContext> AutoSaveManager::captureStateContext(const QUuid& boardId)
{
    std::optional<SaveContext> context = store_.captureStateContext(boardId);
    if (context)
        context->sequence = persistence_.nextSnapshotSequence();
    return context;
}

Expected<void> AutoSaveManager::performSave(const SaveContext& context)
{
    SnipImageFiles::ensureImagesStored(context.boardId, context.annotations);
    // A board list or folder list that could not be written goes with every save.
    const Expected<void> lists = persistence_.writeFailedListsAgain();
    // Both files are written whatever became of the other; a newer snapshot already on disk
    // makes an older one a no-op, never a failure.
    const Expected<SaveOutcome> board
        = persistence_.saveBoardState(storedBoardState(context), context.boardId, context.sequence);
    const Expected<SaveOutcome> global
        = persistence_.saveGlobalState(context.globalState, context.sequence);
    // A board deleted meanwhile has nothing left to write to: keeping its snapshot would only
    // fail again.
    if (!board && !StatePersistence::isBoardFolderMissing(board.error()))
        return board.error();
    if (!global)
        return global.error();
    if (!lists)
        return lists.error();
    return {};
}
