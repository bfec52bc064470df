/*
 * Serves the board store's list, folder and picture requests from the persistence object's files.
 * Most calls are passed straight on. The folder listing and the picture reads run here as blocking
 * jobs on the write queue, so they see what earlier queued writes left on disk. The jobs fill
 * local variables by reference, which holds because sync() returns only once the job has run.
 */
#include "store/BoardListStorage.h"

#include "appstate/StatePersistence.h"
#include "platform/Paths.h"
#include "utils/DroppedImageReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// The id a board folder is named with: a UUID in its 36-character form, in either case.
QUuid boardIdOfFolderName(const QString& name)
{
    // QUuid::fromString also takes a UUID in braces, 38 characters long, and the length check
    // turns such a name away. A 36-character name that is no UUID parses to the null id, which the
    // listing skips.
    if (name.size() != 36)
        return {};
    return QUuid::fromString(name);
}

} // namespace

PersistedBoardLists::PersistedBoardLists(StatePersistence& persistence)
    : persistence_(persistence)
{
}

LoadResult<std::vector<Board>> PersistedBoardLists::loadBoards()
{
    return persistence_.loadBoards();
}

LoadResult<FolderData> PersistedBoardLists::loadFolders()
{
    return persistence_.loadFolders();
}

void PersistedBoardLists::saveBoards(std::vector<Board> boards)
{
    persistence_.saveBoards(std::move(boards));
}

void PersistedBoardLists::saveFolders(FolderData data)
{
    persistence_.saveFolders(std::move(data));
}

Expected<void> PersistedBoardLists::createBoardState(const QUuid& boardId)
{
    return persistence_.createBoardState(boardId);
}

std::vector<BoardFolderEntry> PersistedBoardLists::listBoardFolders()
{
    std::vector<BoardFolderEntry> entries;
    // On the persistence queue, after every write asked for so far.
    persistence_.writeQueue().sync([&entries] {
        const QFileInfoList found = QDir(Paths::boardsDir())
                                        .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot
                                            | QDir::Hidden | QDir::NoSymLinks);
        for (const QFileInfo& folder : found) {
            const QUuid id = boardIdOfFolderName(folder.fileName());
            if (id.isNull())
                continue;
            // The time comes from the state file where there is one, since rewriting a file in
            // place need not move the time of the folder around it.
            const QFileInfo state(folder.filePath() + QStringLiteral("/state.json"));
            entries.push_back(
                { id, state.exists() ? state.lastModified() : folder.lastModified() });
        }
    });
    // Boards with equal times keep the order of the directory listing.
    std::stable_sort(entries.begin(), entries.end(),
        [](const auto& a, const auto& b) { return a.lastModified < b.lastModified; });
    return entries;
}

bool PersistedBoardLists::boardDataExists(const QUuid& boardId)
{
    return persistence_.boardDataExists(boardId);
}

void PersistedBoardLists::deleteBoardData(const QUuid& boardId)
{
    persistence_.deleteBoardData(boardId);
}

Expected<void> PersistedBoardLists::restoreBoardData(const QUuid& boardId)
{
    return persistence_.restoreBoardData(boardId);
}

LoadResult<BoardState> PersistedBoardLists::loadBoardState(const QUuid& boardId)
{
    return persistence_.loadBoardState(boardId);
}

Expected<void> PersistedBoardLists::saveBoardState(const BoardState& state, const QUuid& boardId)
{
    // The sequence number is taken at the call, so snapshots numbered earlier count as older than
    // this state. Which outcome a successful save had is dropped; only a failure reaches the
    // caller.
    const Expected<SaveOutcome> saved
        = persistence_.saveBoardState(state, boardId, persistence_.nextSnapshotSequence());
    if (!saved)
        return saved.error();
    return {};
}

std::optional<QImage> PersistedBoardLists::loadImage(const QString& imageId, const QUuid& boardId)
{
    std::optional<QImage> image;
    persistence_.writeQueue().sync([&] { image = persistence_.loadImage(imageId, boardId); });
    return image;
}

std::optional<QByteArray> PersistedBoardLists::loadImageBytes(
    const QString& imageId, const QUuid& boardId)
{
    const QString path = StatePersistence::getImageFilePath(imageId, boardId);
    // A path with another ending gives nothing, before the queue is waited for.
    if (!path.endsWith(QStringLiteral(".png")))
        return std::nullopt;
    std::optional<QByteArray> bytes;
    persistence_.writeQueue().sync([&] {
        QFile file(path);
        // A picture file larger than any picture read is left to the decoding path.
        if (file.open(QIODevice::ReadOnly) && file.size() <= DroppedImageReader::maximumBytes)
            bytes = file.readAll();
    });
    return bytes;
}
