/*
 * Renames boards and folders after checking the new name, and registers an undo step for each
 * rename. The checks come before any change, so a refused name leaves the store as it was. Both
 * kinds of rename share a pattern: one method applies a given value, is called once directly, and
 * is then registered with the old and the new value so that undo and redo run the same code. A
 * folder rename carries its value in a FolderRenameState, which can be turned around.
 */
#include "store/BoardManager.h"

#include "platform/Clock.h"
#include "platform/UuidText.h"
#include "store/BoardManagerLogging.h"
#include "store/UndoStep.h"
#include "store/ValueSteps.h"

#include <algorithm>

namespace {

// The message names the board or folder; the log gets only the reason.
Error refusal(const char* reason, const QString& message)
{
    qCInfo(lcBoardManager) << "Refused a rename:" << reason;
    return Error { QStringLiteral("BoardManager"), 3, message };
}

// Cuts by length alone, so the caller must first know that isUnder(path, oldPrefix) holds.
// "Work/Old/A" with "Work/Old" replaced by "Work/New" becomes "Work/New/A".
QString replacedPrefix(const QString& path, const QString& oldPrefix, const QString& newPrefix)
{
    return newPrefix + path.mid(oldPrefix.size());
}

// The added slash keeps similar names apart: "Work/Old/A" is under "Work/Old", but "Work/Older" is
// not. The comparison is case-sensitive, so both paths need the same casing.
bool isUnder(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

// The undo record of one folder rename: the boards move exactly as recorded; the records and
// casings are recomputed by each run.
struct BoardManager::FolderRenameState {
    struct AffectedBoard {
        QUuid boardId;
        QString oldPath;
        QString newPath;
    };
    QUuid folderId;
    QString oldName;
    QString newName;
    QString path;
    std::vector<AffectedBoard> affectedBoards;
    bool wasExpanded = false;
    QSet<QString> expandedPaths;

    // Swaps the names and each board's two paths. The parent path stays, since a rename never
    // moves the folder to another parent.
    FolderRenameState reversed() const
    {
        FolderRenameState back = *this;
        std::swap(back.oldName, back.newName);
        for (AffectedBoard& board : back.affectedBoards)
            std::swap(board.oldPath, board.newPath);
        return back;
    }
};

Expected<void> BoardManager::renameBoard(QUuid boardId, const QString& newName)
{
    const std::optional<Board> board = getBoard(boardId);
    if (!board)
        return refusal("no such board", QStringLiteral("No board has that id."));
    if (const std::optional<QString> problem = nameProblem(newName))
        return refusal("the name is not allowed", *problem);
    if (!isNameAvailable(newName, board->path, NameType::board, boardId))
        return refusal("the name is taken there",
            QStringLiteral("Another board in this folder is named \"%1\".").arg(newName));

    const Change change(*this);
    const QString oldName = board->name;
    setBoardName(boardId, newName);
    // The step holds the board's id, not the board, so each run looks it up afresh. If the board
    // is gone by then, setBoardName returns false and changes nothing.
    registerUndoStep(undoManager_, this,
        replacedValueStep(
            [this, boardId](const QString& name) { return setBoardName(boardId, name); }, oldName,
            newName));
    return {};
}

bool BoardManager::setBoardName(const QUuid& boardId, const QString& name)
{
    // Undo and redo call this method directly, outside renameBoard, so it needs a Change of its
    // own.
    const Change change(*this);
    std::vector<Board> boards = boards_;
    const auto found = std::find_if(
        boards.begin(), boards.end(), [&](const Board& b) { return b.id == boardId; });
    if (found == boards.end())
        return false;
    found->name = name;
    setBoards(std::move(boards));
    sortBoards();
    updateFolderStructure();
    return true;
}

std::optional<QString> BoardManager::folderNameClash(
    const QString& parentPath, const QString& name, const QString& ownPath)
{
    const QString wanted = joinedPath(getCanonicalPath(parentPath), name).toLower();
    // A change of casing alone, such as "work" to "Work", names the folder itself and is no clash.
    // Without this test the sibling loop would find the folder and refuse it.
    if (wanted == ownPath.toLower())
        return std::nullopt;
    for (const QString& sibling : getSubfolders(parentPath)) {
        if (sibling.toLower() == name.toLower())
            return QStringLiteral("A folder named \"%1\" exists there already.").arg(sibling);
    }
    return std::nullopt;
}

Expected<void> BoardManager::renameFolderPath(const QString& path, const QString& newName,
    const QSet<QString>& expandedPaths, bool wasExpanded)
{
    if (const std::optional<QString> problem = nameProblem(newName))
        return refusal("the name is not allowed", *problem);
    const QString canonical = getCanonicalPath(path);
    // "Work/Old" splits at 4 into parent "Work" and name "Old". A top-level "Old" gives -1, hence
    // an empty parent, and mid(0) takes the whole text as the name.
    const qsizetype slash = canonical.lastIndexOf(QLatin1Char('/'));
    const QString parentPath = slash < 0 ? QString() : canonical.left(slash);
    const QString oldName = canonical.mid(slash + 1);
    if (oldName.isEmpty() || !getSubfolders(parentPath).contains(oldName, Qt::CaseInsensitive))
        return refusal("no such folder", QStringLiteral("There is no folder \"%1\".").arg(path));
    if (const std::optional<QString> clash = folderNameClash(parentPath, newName, canonical))
        return refusal("the name is taken there", *clash);

    const Change change(*this);
    // A folder can be listed among the subfolders without having a record. It gets one here,
    // because the state below needs a record's id.
    if (!folderRecord(canonical))
        createFolder(oldName, parentPath);
    const std::optional<Folder> record = folderRecord(canonical);
    if (!record) {
        qCCritical(lcBoardManager) << "Failed to create explicit folder during rename";
        return refusal("no folder record",
            QStringLiteral("The folder \"%1\" could not be renamed.").arg(path));
    }

    FolderRenameState state;
    state.folderId = record->id;
    state.oldName = oldName;
    state.newName = newName;
    state.path = parentPath;
    state.wasExpanded = wasExpanded;
    state.expandedPaths = expandedPaths;
    const QString newFull = joinedPath(parentPath, newName);
    // Collected before the rename, while the boards still have their old paths. Both paths are
    // kept for each board, so undo can restore them without computing anything.
    for (const Board& board : boards_) {
        if (isUnder(board.path, canonical))
            state.affectedBoards.push_back(
                { board.id, board.path, replacedPrefix(board.path, canonical, newFull) });
    }
    performFolderRename(state);
    // The reversed state is the old value and the state itself the new one.
    registerUndoStep(undoManager_, this,
        replacedValueStep([this](const FolderRenameState& rename) { performFolderRename(rename); },
            state.reversed(), state));
    invalidateCaches();
    return {};
}

// Runs for the first rename and again for each undo and redo, so it reads everything about the
// direction from the state and opens its own Change.
void BoardManager::performFolderRename(const FolderRenameState& state)
{
    qCDebug(lcBoardManager).noquote() << "Renaming folder" << uuidString(state.folderId);
    const Change change(*this);
    const QString oldFull = joinedPath(state.path, state.oldName);
    const QString newFull = joinedPath(state.path, state.newName);
    const QString oldLower = oldFull.toLower();

    std::vector<Folder> folders = folders_;
    std::vector<QString> inside; // new full paths of the folders below
    // Old casings must go before the new ones are inserted below: renaming "work" to "Work" uses
    // the key "work" for both, and erasing afterwards would remove the new entry.
    for (auto it = canonicalCases_.begin(); it != canonicalCases_.end();) {
        if (it.key() == oldLower || it.key().startsWith(oldLower + QLatin1Char('/')))
            it = canonicalCases_.erase(it);
        else
            ++it;
    }
    // The renamed folder's own records give way to one new explicit record.
    folders.erase(std::remove_if(folders.begin(), folders.end(),
                      [&](const Folder& f) { return f.fullPath() == oldFull; }),
        folders.end());
    Folder renamed;
    renamed.path = state.path;
    renamed.name = state.newName;
    renamed.createdAt = clock_.now();
    renamed.isExplicitlyCreated = true;
    folders.push_back(renamed);
    for (Folder& folder : folders) {
        // A folder's path is that of its parent, so direct children match by equality and deeper
        // ones by prefix. The record just added has the parent path, which is not under the old
        // folder, and stays untouched.
        if (isUnder(folder.path, oldFull)) {
            folder.path = replacedPrefix(folder.path, oldFull, newFull);
            inside.push_back(folder.fullPath());
        }
    }
    setFolders(std::move(folders));

    std::vector<Board> boards = boards_;
    for (const FolderRenameState::AffectedBoard& affected : state.affectedBoards) {
        // Boards are found by id; one that no longer exists is skipped.
        const auto found = std::find_if(
            boards.begin(), boards.end(), [&](const Board& b) { return b.id == affected.boardId; });
        if (found != boards.end())
            found->path = affected.newPath;
    }
    setBoards(std::move(boards));
    raiseFolderUpdateCounter();
    if (!newFull.isEmpty())
        canonicalCases_.insert(newFull.toLower(), newFull);
    for (const QString& path : inside)
        canonicalCases_.insert(path.toLower(), path);
    updateFolderStructure();
    sortedBoardsNeedUpdate_ = true;
}
