/*
 * Moves a folder or a board to another parent and registers a step that undoes and redoes it.
 * moveFolder checks the request first, then either passes it to mergeFolder, when the destination
 * has another folder of that name, or runs performFolderMove. That method rewrites folder records,
 * board paths and stored casings together, because all three spell the folder's full path. The
 * perform methods also serve undo and redo, so they take everything they need as arguments and do
 * no checking of names.
 */
#include "store/BoardManager.h"

#include "platform/Clock.h"
#include "store/BoardManagerLogging.h"
#include "store/UndoStep.h"
#include "store/ValueSteps.h"

#include <algorithm>

namespace {

// The message names the folders; the log gets only the reason.
Error refusal(const char* reason, const QString& message)
{
    qCInfo(lcBoardManager) << "Refused a move:" << reason;
    return Error { QStringLiteral("BoardManager"), 4, message };
}

// The slash keeps "Workshop" from counting as being under "Work". Letter case matters here, so a
// caller that wants to ignore it lowers both sides.
bool isUnder(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QString destinationOf(const QString& path, const QString& newParentPath)
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return joinedPath(newParentPath, parts.isEmpty() ? QString() : parts.last());
}

} // namespace

Expected<void> BoardManager::moveFolder(const QString& path, const QString& newParentPath)
{
    // performFolderMove compares paths with exact case, so the path is put in its canonical
    // spelling first.
    const QString canonical = getCanonicalPath(path);
    QStringList parts = canonical.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return refusal("no such folder", QStringLiteral("There is no folder \"%1\".").arg(path));
    const QString name = parts.takeLast();
    const QString oldParent = parts.join(QLatin1Char('/'));
    // Looks in the folder structure and not in the records, since a folder may have no record of
    // its own.
    if (!getSubfolders(oldParent).contains(name, Qt::CaseInsensitive))
        return refusal("no such folder", QStringLiteral("There is no folder \"%1\".").arg(path));
    const QString destination = getCanonicalPath(newParentPath);
    // Covers the folder itself and everything below it: "Work" can go neither into "Work" nor into
    // "Work/Plans".
    if (isUnder(destination.toLower(), canonical.toLower()))
        return refusal("into itself",
            QStringLiteral("The folder \"%1\" cannot be moved into itself.").arg(canonical));
    // Parents that do not exist yet are created by the move, so every component of the path must
    // be an allowed name.
    for (const QString& component : newParentPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (const std::optional<QString> problem = nameProblem(component))
            return refusal("the name is not allowed", *problem);
    }
    // A folder moved to the parent it already has finds itself here; the second condition keeps it
    // from being merged into itself.
    if (const std::optional<QString> existing = subfolderNamed(destination, name);
        existing && joinedPath(destination, *existing).toLower() != canonical.toLower())
        return mergeFolder(canonical, joinedPath(destination, *existing));

    const Change change(*this);
    const FolderMoveState state { canonical, oldParent, destination };
    performFolderMove(state);
    // The reverse state starts from where the folder lands. Moving "Work/Plans" to "Archive" is
    // undone by moving "Archive/Plans" from "Archive" back to "Work".
    registerUndoStep(undoManager_, this,
        replacedValueStep([this](const FolderMoveState& move) { performFolderMove(move); },
            FolderMoveState { destinationOf(state.path, state.newParentPath), state.newParentPath,
                state.oldParentPath },
            state));
    invalidateCaches();
    return {};
}

void BoardManager::performFolderMove(const FolderMoveState& state)
{
    const QString& from = state.path;
    const QString to = destinationOf(from, state.newParentPath);
    qCDebug(lcBoardManager) << "Moving a folder";
    const Change change(*this);
    std::vector<Folder> folders = folders_;

    // The destination's folders exist as records.
    QString walked;
    // Once one segment is missing, all those below it are missing too, so the flag stays set and
    // each of them gets a record and a casing.
    bool creating = false;
    for (const QString& segment : state.newParentPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString parent = walked;
        walked = walked.isEmpty() ? segment : walked + QLatin1Char('/') + segment;
        creating = creating || !getSubfolders(parent).contains(segment, Qt::CaseInsensitive);
        if (!creating)
            continue;
        Folder record;
        record.path = parent;
        record.name = segment;
        record.createdAt = clock_.now();
        folders.push_back(record);
        canonicalCases_.insert(walked.toLower(), walked);
    }

    const QString fromLower = from.toLower();
    // Copied out before the entries are renamed further down. They include folders below that have
    // no record and would not be reached through the renamed pairs.
    QStringList casingsBelow;
    for (auto it = canonicalCases_.cbegin(); it != canonicalCases_.cend(); ++it) {
        if (it.key().startsWith(fromLower + QLatin1Char('/')))
            casingsBelow.append(it.value());
    }
    const bool hasRecord = std::any_of(folders.cbegin(), folders.cend(),
        [&](const Folder& f) { return f.fullPath().toLower() == fromLower; });
    // A folder without a record gets one at its old place, so that the loop below has something to
    // move.
    if (!hasRecord) {
        const qsizetype slash = from.lastIndexOf(QLatin1Char('/'));
        Folder record;
        record.path = slash < 0 ? QString() : from.left(slash);
        record.name = from.mid(slash + 1);
        record.createdAt = clock_.now();
        folders.push_back(record);
        canonicalCases_.insert(fromLower, from);
    }

    std::vector<std::pair<QString, QString>> renamed;
    for (Folder& folder : folders) {
        const QString oldFull = folder.fullPath();
        // The moved folder keeps its name and only changes parent; records below it have the front
        // of their path replaced.
        if (oldFull == from) {
            folder.path = state.newParentPath;
        } else if (isUnder(folder.path, from)) {
            // With from "Work/Plans" and to "Archive/Plans", the path "Work/Plans/2024" keeps
            // "/2024" and becomes "Archive/Plans/2024". A direct child keeps nothing and gets the
            // new path alone.
            folder.path = to + folder.path.mid(from.size());
        } else {
            continue;
        }
        renamed.emplace_back(oldFull, folder.fullPath());
    }
    setFolders(std::move(folders));
    std::vector<Board> boards = boards_;
    for (Board& board : boards) {
        if (isUnder(board.path, from))
            board.path = to + board.path.mid(from.size());
    }
    setBoards(std::move(boards));
    // remove returns how many entries went, so a folder that had no stored casing does not gain
    // one here.
    for (const auto& [oldFull, newFull] : renamed) {
        if (canonicalCases_.remove(oldFull.toLower()) > 0)
            canonicalCases_.insert(newFull.toLower(), newFull);
    }
    for (const QString& casing : casingsBelow) {
        const QString moved = casing.startsWith(from) ? to + casing.mid(from.size()) : casing;
        if (!moved.isEmpty())
            canonicalCases_.insert(moved.toLower(), moved);
    }
    updateFolderStructure();
    markBoardsForWriting();
    markFoldersForWriting();
}

Expected<void> BoardManager::moveBoard(QUuid boardId, const QString& newPath)
{
    const std::optional<Board> board = getBoard(boardId);
    if (!board)
        return refusal("no such board", QStringLiteral("No board has that id."));
    const Change change(*this);
    const QString oldPath = board->path;
    performBoardMove(boardId, newPath);
    registerUndoStep(undoManager_, this,
        replacedValueStep([this, boardId](const QString& path) { performBoardMove(boardId, path); },
            oldPath, newPath));
    invalidateCaches();
    return {};
}

void BoardManager::performBoardMove(const QUuid& boardId, const QString& newPath)
{
    // Undo and redo call this without going through moveBoard, so it opens a Change of its own.
    const Change change(*this);
    std::vector<Board> boards = boards_;
    const auto found = std::find_if(
        boards.begin(), boards.end(), [&](const Board& b) { return b.id == boardId; });
    // The board may be gone by the time a step is undone or redone; nothing is changed then.
    if (found == boards.end())
        return;
    found->path = newPath;
    setBoards(std::move(boards));
    updateFolderStructure();
}
