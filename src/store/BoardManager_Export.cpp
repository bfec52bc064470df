/*
 * Collects boards and folder trees with their pictures into in-memory results for export, and
 * gives access to stored board states by id. The collectors flush unsaved edits, load each state
 * from storage and pass it to collectImages. That fills a map per board from picture ids to
 * content keys, and a shared map from those keys to bytes, so a picture used on several boards is
 * held once. An unreadable board fails a single export but is only reported as left out of a
 * folder export. ChangeBatch holds back list writes until the last live batch ends.
 */
#include "store/BoardManager.h"

#include "appstate/BoardPaths.h"
#include "appstate/ImageHandler.h"
#include "appstate/ImageHasher.h"
#include "store/BoardListStorage.h"
#include "store/BoardManagerLogging.h"

#include <algorithm>
#include <set>

namespace {

// A picture's content id: 64 lower-case hexadecimal digits.
bool isContentId(const QString& id)
{
    return id.size() == 64 && std::all_of(id.cbegin(), id.cend(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

} // namespace

void BoardManager::collectImages(const BoardState& state, const QUuid& boardId,
    std::map<QString, QString>& imageHashes, std::map<QString, QByteArray>& sharedImages)
{
    // A set, so that a picture used by several annotations is loaded only once.
    std::set<QString> ids;
    for (const SerializableAnnotation& annotation : state.annotations) {
        if (annotation.backgroundImageID)
            ids.insert(*annotation.backgroundImageID);
    }
    for (const QString& id : ids) {
        if (isContentId(id)) {
            // A stored picture is kept under the hash of its PNG bytes: those bytes are its
            // stored form already, once they are checked.
            if (sharedImages.count(id)) {
                // The bytes were collected earlier, perhaps for another board, so only this
                // board's mapping is added.
                imageHashes[id] = id;
                continue;
            }
            // An id that looks like a hash is accepted only if the loaded bytes hash to it.
            // Otherwise the picture is decoded and converted below, and may get a different key.
            if (std::optional<QByteArray> bytes = storage_->loadImageBytes(id, boardId);
                bytes && ImageHasher::hash(*bytes) == id) {
                imageHashes[id] = id;
                sharedImages[id] = std::move(*bytes);
                continue;
            }
        }
        const std::optional<QImage> image = storage_->loadImage(id, boardId);
        if (!image)
            continue; // logged by the storage; the item keeps its id
        // The stored form's bytes: the same pixels always give the same key.
        const Expected<QByteArray> bytes = ImageHandler::convertToPreferredFormat(*image);
        if (!bytes)
            continue;
        const QString key = ImageHasher::hash(bytes.value());
        // Two ids whose pictures convert to the same bytes get the same key and share one entry.
        imageHashes[id] = key;
        sharedImages[key] = bytes.value();
    }
}

Expected<BoardCollectionResult> BoardManager::collectBoardForExport(const Board& board)
{
    // What the user sees is what is exported: unsaved edits first.
    flushOpenBoardIfAmong({ board.id });
    const LoadResult<BoardState> state = storage_->loadBoardState(board.id);
    if (!state.isLoaded()) {
        const QString why
            = state.isMissing() ? QStringLiteral("it has no saved state") : state.error().message;
        qCWarning(lcBoardManager).noquote()
            << QStringLiteral("Failed to collect board data for export of %1: %2")
                   .arg(boardIdText(board.id), why);
        return Error { QStringLiteral("BoardManager"), 5,
            QStringLiteral("The board \"%1\" could not be read: %2").arg(board.name, why) };
    }
    BoardCollectionResult result;
    result.boardData.board = board;
    result.boardData.state = state.value();
    collectImages(state.value(), board.id, result.boardData.imageHashes, result.sharedImages);
    return result;
}

// Calls itself for each subfolder and merges the child's pictures and left-out boards into its own
// result. An empty path stands for the root.
FolderCollectionResult BoardManager::collectFolderHierarchy(const QString& path)
{
    // The open board may lie anywhere below this path, so it is flushed without checking which one
    // it is.
    if (openBoard_)
        openBoard_->flushOpenBoard();
    FolderCollectionResult result;
    result.folder.path = path;
    // Without a slash lastIndexOf gives -1, so mid starts at 0: "Work/Plans" becomes "Plans" and
    // "Work" stays whole.
    result.folder.name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    for (const Board& board : getBoardsInFolder(path)) {
        const LoadResult<BoardState> state = storage_->loadBoardState(board.id);
        if (!state.isLoaded()) {
            qCWarning(lcBoardManager).noquote()
                << QStringLiteral("Left board %1 out of the export: its state cannot be read")
                       .arg(boardIdText(board.id));
            result.leftOut.push_back(board);
            continue;
        }
        BoardExportData data;
        data.board = board;
        data.state = state.value();
        collectImages(state.value(), board.id, data.imageHashes, result.sharedImages);
        result.folder.boards.push_back(std::move(data));
    }
    for (const QString& name : getSubfolders(path)) {
        FolderCollectionResult child
            = collectFolderHierarchy(path.isEmpty() ? name : path + QLatin1Char('/') + name);
        result.folder.subfolders.push_back(std::move(child.folder));
        // The key is the hash of the bytes, so overwriting an entry with the same key loses
        // nothing.
        for (auto& [key, bytes] : child.sharedImages)
            result.sharedImages[key] = std::move(bytes);
        result.leftOut.insert(result.leftOut.end(), child.leftOut.begin(), child.leftOut.end());
    }
    return result;
}

LoadResult<BoardState> BoardManager::loadStoredState(const QUuid& boardId)
{
    // If this board is open, its unsaved edits reach storage before the state is read.
    flushOpenBoardIfAmong({ boardId });
    return storage_->loadBoardState(boardId);
}

Expected<void> BoardManager::saveStoredState(const BoardState& state, const QUuid& boardId)
{
    return storage_->saveBoardState(state, boardId);
}

BoardManager::ChangeBatch::ChangeBatch(BoardManager& manager)
    : manager_(manager)
{
    // A counter rather than a flag, so that batches can nest: an inner one ending takes it from 2
    // to 1 and writes nothing, and the outer one reaches 0.
    ++manager_.listWritesHeld_;
}

BoardManager::ChangeBatch::~ChangeBatch()
{
    // An empty change writes what the batch held.
    if (--manager_.listWritesHeld_ == 0)
        const Change change(manager_);
}
