/*
 * Adds boards and folders to the store, undoes and redoes both, and checks the lists against the
 * board folders on disk. List changes are made inside a Change: a copy of the list is edited,
 * handed back through setBoards() or setFolders(), and updateFolderStructure() then brings casings
 * and the folder tree into line; the files are written when the outermost Change ends. The undo
 * steps hold a copy of the new record and find it in the lists by its id. The check settles the
 * boards first, because the folder records are derived from their paths.
 */
#include "store/BoardManager.h"

#include "appstate/BoardPaths.h"
#include "appstate/StoredFileLogging.h"
#include "platform/Clock.h"
#include "store/BoardListStorage.h"
#include "store/BoardManagerLogging.h"
#include "store/UndoStep.h"

#include <QLocale>

#include <algorithm>

namespace {

// Compared with letter case: "Untitled sketch" gets the dated name, "untitled sketch" keeps its
// own.
const QString untitledPrefix = QStringLiteral("Untitled");

// Without a "/" lastIndexOf() gives -1, so mid(0) returns the whole string; "Work/Notes" gives
// "Notes".
QString lastComponent(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

// Replaces the list through setBoards() instead of pushing to boards_, because the indexes and the
// search index have to be dropped with every change of the records. The file is only marked here;
// the caller's Change writes it.
void BoardManager::appendBoard(const Board& board)
{
    std::vector<Board> boards = boards_;
    boards.push_back(board);
    setBoards(std::move(boards));
    markBoardsForWriting();
}

// Takes out every row with one of the ids, so a board listed twice goes entirely. An id no board
// has is passed over.
void BoardManager::removeBoardRecords(const QSet<QUuid>& ids)
{
    std::vector<Board> boards = boards_;
    boards.erase(std::remove_if(boards.begin(), boards.end(),
                     [&ids](const Board& board) { return ids.contains(board.id); }),
        boards.end());
    setBoards(std::move(boards));
    markBoardsForWriting();
}

// Exact to the minute only, as in "Untitled 03-07 14:05", so two boards made within one minute get
// the same name; createBoard() numbers the later one. The format holds no "/", which a board name
// could not carry through a path.
QString BoardManager::defaultBoardName() const
{
    return QStringLiteral("Untitled ")
        + QLocale().toString(clock_.now().toLocalTime(), QStringLiteral("MM-dd HH:mm"));
}

// Works out folder and name, creates the stored state, and only then touches the list, so both
// early returns leave the lists as they were. With "Work" existing, "work/Ideas/Sketch" gives the
// folder "Work/Ideas" and the name "Sketch"; without a "/" the folder is "", the root.
std::optional<Board> BoardManager::createBoard(const QString& fullPath)
{
    QStringList components = fullPath.split(QLatin1Char('/'));
    const QString requestedName = components.takeLast();

    // Each folder level takes the casing of an existing folder of that name.
    QString folderPath;
    // Resolved from the top down, since each lookup needs the parent in its final form. Below a
    // level that does not exist yet there are no sub-folders to match, so the remaining levels
    // keep the casing given.
    for (qsizetype i = 0; i < components.size(); ++i) {
        QString level = components[i];
        for (const QString& existing : getSubfolders(folderPath)) {
            if (existing.toLower() == level.toLower()) {
                level = existing;
                break;
            }
        }
        folderPath = i == 0 ? level : folderPath + QLatin1Char('/') + level;
    }

    QString name = requestedName;
    if (requestedName.startsWith(untitledPrefix)) {
        const QString untitled = defaultBoardName();
        name = untitled;
        // Numbering starts at 2 because the plain name counts as the first: "Untitled 03-07
        // 14:05", then "Untitled 03-07 14:05 (2)". Names are checked within this folder only, so
        // another folder may hold the same one.
        for (int counter = 2; !isNameAvailable(name, folderPath); ++counter)
            name = QStringLiteral("%1 (%2)").arg(untitled).arg(counter);
    } else if (!isNameAvailable(name, folderPath)) {
        qCDebug(lcBoardManager) << "Refused a new board: its name is taken in its folder";
        return std::nullopt;
    }

    Board board;
    board.id = QUuid::createUuid();
    board.name = name;
    board.path = folderPath;
    board.createdAt = clock_.now();
    // The state first: a listed board always has its folder.
    if (const Expected<void> created = storage_->createBoardState(board.id); !created) {
        qCWarning(lcBoardManager).noquote()
            << QStringLiteral("Failed to create the state of board %1:").arg(boardIdText(board.id))
            << loggedReason(created.error());
        return std::nullopt;
    }

    // Opened only once the state exists; from here to the return, all list changes and signals
    // form one operation.
    const Change change(*this);
    appendBoard(board);
    sortBoards();
    updateFolderStructure();
    // Both actions capture the board by value, so a redo brings back the same id and with it the
    // state left on disk.
    registerUndoStep(undoManager_, this,
        { [this, board] {
             undoCreateBoard(board);
             return true;
         },
            [this, board] {
                redoCreateBoard(board);
                return true;
            } });
    invalidateCaches();
    // Returns the listed copy, not the local one: updateFolderStructure() may have rewritten its
    // path to the canonical casing.
    return getBoard(board.id);
}

// Takes the board out of the list but leaves its stored state alone, which is what lets
// redoCreateBoard() bring back the drawing as well.
void BoardManager::undoCreateBoard(const Board& board)
{
    const Change change(*this);
    // The selected board and the open board are tested separately, as either may be the one going.
    // The switch to the first other board in list order comes before the removal, while the board
    // being left is still listed for openDirectly() to write.
    if (selectedBoardId_ == board.id || (openBoard_ && openBoard_->openBoardId() == board.id)) {
        const auto other = std::find_if(boards_.cbegin(), boards_.cend(),
            [&board](const Board& candidate) { return candidate.id != board.id; });
        if (other != boards_.cend())
            openDirectly(other->id);
    }
    // The board's folder stays on disk for the redo; the next start removes it.
    removeBoardRecords({ board.id });
    sortBoards();
    updateFolderStructure();
}

void BoardManager::redoCreateBoard(const Board& board)
{
    // Normally the state is still there from before the undo, so a new one is created only when it
    // has gone.
    if (!storage_->boardDataExists(board.id)) {
        if (const Expected<void> created = storage_->createBoardState(board.id); !created)
            qCWarning(lcBoardManager).noquote()
                << "Failed to create the state of the board brought back:"
                << loggedReason(created.error());
    }
    const Change change(*this);
    appendBoard(board);
    sortBoards();
    updateFolderStructure();
}

// Returns the first problem found, or nothing for a usable name. Trimming serves the blank test
// only: a name with spaces around it passes and keeps them. A "/" is refused because paths are
// split at it, so "a/b" would read as folder "a" holding "b".
std::optional<QString> BoardManager::nameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("A name cannot be blank.");
    if (name.contains(QLatin1Char('/')))
        return QStringLiteral("A name cannot contain \"/\".");
    if (std::any_of(name.cbegin(), name.cend(),
            [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("A name cannot contain control characters.");
    return std::nullopt;
}

// Works on a copy of the folder records: first those missing along the parent path, then the new
// folder itself. With only "Work" existing, creating "Q1" in "Work/2024" adds a record for "2024"
// under "Work" and one for "Q1" under "Work/2024".
Expected<void> BoardManager::createFolder(const QString& name, const QString& path)
{
    if (const std::optional<QString> problem = nameProblem(name))
        return Error { QStringLiteral("BoardManager"), 1, *problem };

    const Change change(*this);
    std::vector<Folder> folders = folders_;
    // Records for the folders on the way, as the path spells them.
    QString running;
    // Empty parts are skipped, so a doubled or trailing "/" makes no nameless folder.
    for (const QString& component : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QString parent = running;
        running = running.isEmpty() ? component : running + QLatin1Char('/') + component;
        const QStringList existing = getSubfolders(parent);
        const bool found = std::any_of(existing.cbegin(), existing.cend(),
            [&component](const QString& n) { return n.toLower() == component.toLower(); });
        if (found)
            continue;
        Folder record;
        record.path = parent;
        record.name = component;
        record.createdAt = clock_.now();
        record.isExplicitlyCreated = true;
        folders.push_back(record);
        // Stored at once, so that getCanonicalPath() below already finds the casing of the folders
        // just added.
        canonicalCases_.insert(running.toLower(), running);
    }

    const QString parentPath = getCanonicalPath(path);
    QString fullPath = joinedPath(parentPath, name);
    QString folderName = name;
    // A casing already stored for this path wins over the one typed: with "Work/Notes" stored,
    // "notes" in "Work" becomes "Notes".
    if (const auto stored = canonicalCases_.constFind(fullPath.toLower());
        stored != canonicalCases_.cend())
        folderName = lastComponent(*stored);
    // Compares against records, including those added above, and not against the tree. A folder
    // known only from a board's path can therefore still be given its explicit record.
    const bool exists = std::any_of(folders.cbegin(), folders.cend(),
        [&fullPath](const Folder& f) { return f.fullPath().toLower() == fullPath.toLower(); });
    if (exists) {
        if (folders.size() != folders_.size()) {
            setFolders(std::move(folders));
            updateFolderStructure();
        }
        return Error { QStringLiteral("BoardManager"), 2,
            QStringLiteral("The folder \"%1\" exists already.").arg(fullPath) };
    }
    Folder record;
    record.path = parentPath;
    record.name = folderName;
    record.createdAt = clock_.now();
    record.isExplicitlyCreated = true;
    folders.push_back(record);
    setFolders(std::move(folders));
    // Joined anew, since the record's name may now differ in letter case from the path checked
    // above.
    fullPath = record.fullPath();
    if (!fullPath.isEmpty())
        canonicalCases_.insert(fullPath.toLower(), fullPath);
    updateFolderStructure();
    registerUndoStep(undoManager_, this,
        { [this, record] {
             undoCreateFolder(record);
             return true;
         },
            [this, record] {
                redoCreateFolder(record);
                return true;
            } });
    invalidateCaches();
    return {};
}

// The stored casing goes before the tree is rebuilt, so the removed folder does not impose its
// spelling on a later one. The record is matched by id, which validateFolderStructure() carries
// over when it makes the records afresh.
void BoardManager::undoCreateFolder(const Folder& folder)
{
    const Change change(*this);
    canonicalCases_.remove(folder.fullPath().toLower());
    std::vector<Folder> folders = folders_;
    folders.erase(std::remove_if(folders.begin(), folders.end(),
                      [&folder](const Folder& f) { return f.id == folder.id; }),
        folders.end());
    setFolders(std::move(folders));
    updateFolderStructure();
}

void BoardManager::redoCreateFolder(const Folder& folder)
{
    const Change change(*this);
    if (!folder.fullPath().isEmpty())
        canonicalCases_.insert(folder.fullPath().toLower(), folder.fullPath());
    // A record the folder was given meanwhile (a board kept it) makes way for the redone one,
    // whose id the undo step looks for: one record per folder.
    const QString key = folder.fullPath().toLower();
    std::vector<Folder> folders = folders_;
    std::erase_if(folders,
        [&](const Folder& f) { return f.id == folder.id || f.fullPath().toLower() == key; });
    folders.push_back(folder);
    setFolders(std::move(folders));
    updateFolderStructure();
}

// Keeps the first row of each board that still has its folder on disk, in the list's order. The
// selection is looked up in the new list and moves to the first board, or to none, only when its
// board was dropped. Folder records come last, as they are derived from the boards that remain.
void BoardManager::validateBoards()
{
    const Change change(*this);
    // The disk is listed once for all boards; the single lookup further down runs only for ids the
    // listing lacks.
    QSet<QUuid> onDisk;
    for (const BoardFolderEntry& entry : storage_->listBoardFolders())
        onDisk.insert(entry.id);
    std::vector<Board> kept;
    kept.reserve(boards_.size());
    QSet<QUuid> listed;
    for (const Board& board : boards_) {
        // A second row of one board would share its folder: deleting that row would take the
        // drawing of the first with it.
        if (listed.contains(board.id)) {
            qCWarning(lcBoardManager).noquote()
                << QStringLiteral("Dropped board %1 from the board list: it is listed twice")
                       .arg(boardIdText(board.id));
            continue;
        }
        listed.insert(board.id);
        // The listing leaves out links; a board folder reached through one still holds the board.
        if (onDisk.contains(board.id) || storage_->boardDataExists(board.id))
            kept.push_back(board);
        else
            qCWarning(lcBoardManager).noquote()
                << QStringLiteral("Dropped board %1 from the board list: its folder is missing")
                       .arg(boardIdText(board.id));
    }
    setBoards(std::move(kept));
    const bool selectionListed = selectedBoardId_
        && std::any_of(boards_.cbegin(), boards_.cend(),
            [this](const Board& b) { return b.id == *selectedBoardId_; });
    if (!selectionListed)
        setSelectedBoardId(boards_.empty() ? std::nullopt : std::optional(boards_.front().id));
    validateFolderStructure();
    markBoardsForWriting();
    markFoldersForWriting();
}

// Changes nest, so the end of the one inside validateBoards() writes nothing yet; both files are
// written when this outer one ends.
void BoardManager::rebuildAndPersistFolderStructure()
{
    const Change change(*this);
    validateBoards();
    markBoardsForWriting();
    markFoldersForWriting();
}

// Builds the folder records anew in three steps: gather every path that boards or records name,
// decide which of them stay, and make one record for each, reusing the id and date of an earlier
// record. It reads boards_, so the board list must be settled first.
void BoardManager::validateFolderStructure()
{
    qCDebug(lcBoardManager) << "Starting folder structure validation";
    // Candidate folder paths: every level of every board path and every record, each in its
    // stored casing; a set of lower-cased keys keeps one form per folder.
    QHash<QString, QString> candidates; // lower-cased → as met first
    // The form comes from canonicalCases_, so gathering has to finish before the stored casings
    // are pruned below.
    const auto addCandidate = [&](const QString& path) {
        const auto stored = canonicalCases_.constFind(path.toLower());
        const QString form = stored != canonicalCases_.cend() ? *stored : path;
        if (!candidates.contains(form.toLower()))
            candidates.insert(form.toLower(), form);
    };
    QSet<QString> boardPaths; // lower-cased
    for (const Board& board : boards_) {
        boardPaths.insert(board.path.toLower());
        QString running;
        const QStringList components = board.path.split(QLatin1Char('/'));
        // "Work/2024/Q1" adds "Work", "Work/2024" and "Work/2024/Q1". A root board's empty path
        // splits into one empty part and adds "", which is skipped when the records are made.
        for (qsizetype i = 0; i < components.size(); ++i) {
            running = i == 0 ? components[i] : running + QLatin1Char('/') + components[i];
            addCandidate(running);
        }
    }
    QHash<QString, bool> explicitFlags; // lower-cased full path → flag of the last record
    for (const Folder& folder : folders_) {
        addCandidate(folder.fullPath());
        explicitFlags.insert(folder.fullPath().toLower(), folder.isExplicitlyCreated);
    }
    // Drops the casings of folders that neither a board nor a record names any more. erase()
    // returns the next entry, so the iterator moves on by itself only when the entry stays.
    for (auto it = canonicalCases_.begin(); it != canonicalCases_.end();) {
        if (candidates.contains(it.key()))
            ++it;
        else
            it = canonicalCases_.erase(it);
    }

    // A folder stays when a board lies in it, a candidate lies below it, or it was asked for.
    QSet<QString> hasDescendant; // lower-cased
    for (const QString& key : candidates.keys()) {
        qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
        // Marks each ancestor: "work/2024/q1" inserts "work/2024", then "work". The loop must end
        // at slash 0, because a start of -1 would make lastIndexOf() search from the end of the
        // string again.
        while (slash > 0) {
            hasDescendant.insert(key.left(slash));
            slash = key.lastIndexOf(QLatin1Char('/'), slash - 1);
        }
    }
    // A folder that had a record keeps its id and its date: the undo steps of the folder
    // operations made before (an import's among them) find their records by id.
    QHash<QString, const Folder*> previous; // lower-cased full path → its first record
    for (const Folder& folder : folders_) {
        const QString key = folder.fullPath().toLower();
        if (!previous.contains(key))
            previous.insert(key, &folder);
    }
    std::vector<Folder> rebuilt;
    QSet<QString> recorded; // lower-cased full paths
    // Also notes the path as recorded and stores its casing, so the spelling used first holds for
    // the folder from then on.
    const auto addRecord = [&](const QString& parent, const QString& name, bool flag) {
        Folder record;
        record.path = parent;
        record.name = name;
        record.createdAt = clock_.now();
        if (const Folder* before = previous.value(joinedPath(parent, name).toLower())) {
            record.id = before->id;
            record.createdAt = before->createdAt;
        }
        record.isExplicitlyCreated = flag;
        rebuilt.push_back(record);
        recorded.insert(record.fullPath().toLower());
        canonicalCases_.insert(record.fullPath().toLower(), record.fullPath());
    };
    QStringList ordered = candidates.values();
    // A path sorts before any longer path that begins with it, so "Work" comes before "Work/2024"
    // and parents are normally recorded first.
    std::sort(ordered.begin(), ordered.end());
    for (const QString& candidate : ordered) {
        const QStringList components = candidate.split(QLatin1Char('/'));
        if (components.last().isEmpty())
            continue;
        QString running;
        // Records ancestors that have no record yet, as when a record "A/B" exists without one for
        // "A". Afterwards running holds the candidate's parent: "Work/2024" for "Work/2024/Q1",
        // and "" for a top-level folder.
        for (qsizetype i = 0; i + 1 < components.size(); ++i) {
            const QString parent = running;
            running = i == 0 ? components[i] : running + QLatin1Char('/') + components[i];
            if (!components[i].isEmpty() && !recorded.contains(running.toLower()))
                addRecord(parent, components[i], explicitFlags.value(running.toLower(), false));
        }
        const QString key = candidate.toLower();
        // With one board in "Work/2024", that folder stays for the board and "Work" for the folder
        // below it; a folder with nothing in it stays only if its flag is set.
        const bool survives = boardPaths.contains(key) || hasDescendant.contains(key)
            || explicitFlags.value(key, false);
        if (survives && !recorded.contains(key)) {
            // Folder names are the user's words: the line tells only that one is made.
            qCDebug(lcBoardManager) << "Creating folder entry for a folder without a record";
            addRecord(running, components.last(), explicitFlags.value(key, false));
        }
    }
    setFolders(std::move(rebuilt));
    // Needs the new records in place, as the tree and the casings are rebuilt from them.
    updateFolderStructure();
    qCDebug(lcBoardManager).noquote()
        << QStringLiteral("Folder validation complete. Remaining folders: %1").arg(folders_.size());
}
