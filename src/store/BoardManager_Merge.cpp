// A folder moved below a parent that holds a folder of the same name merges into that folder:
// its boards and folders join the ones there, and a board whose name is taken where it lands
// takes the next free number, as a pasted copy does. The undo record names every board and folder
// record it changed by id, with its place and name before and after, so that undo puts back
// exactly what the merge changed and leaves what the destination held before where it is.

#include "store/BoardManager.h"

#include "store/BoardManagerLogging.h"
#include "store/ExplorerUtils.h"
#include "store/UndoStep.h"

#include <algorithm>
#include <utility>

namespace {

// The message names the folders; the log gets only the reason.
Error refusal(const char* reason, const QString& message)
{
    qCInfo(lcBoardManager) << "Refused a merge of folders:" << reason;
    return Error { QStringLiteral("BoardManager"), 5, message };
}

// A path under a folder, letter case ignored: the folder itself or a path below it.
bool isWithin(const QString& path, const QString& folder)
{
    return path.compare(folder, Qt::CaseInsensitive) == 0
        || path.startsWith(folder + QLatin1Char('/'), Qt::CaseInsensitive);
}

std::pair<QString, QString> parentAndName(const QString& fullPath)
{
    const qsizetype slash = fullPath.lastIndexOf(QLatin1Char('/'));
    return { slash < 0 ? QString() : fullPath.left(slash), fullPath.mid(slash + 1) };
}

template <typename Item> bool idsAreUnique(const std::vector<Item>& items, const QSet<QUuid>& ids)
{
    QSet<QUuid> seen;
    for (const Item& item : items) {
        if (!ids.contains(item.id))
            continue;
        if (seen.contains(item.id))
            return false;
        seen.insert(item.id);
    }
    return true;
}

} // namespace

// What one merge changed, each board and folder record by its id.
struct BoardManager::FolderMergeState {
    struct MovedBoard {
        QUuid id;
        QString oldPath;
        QString oldName;
        QString newPath;
        QString newName;
    };
    struct MovedRecord {
        QUuid id;
        QString oldPath;
        QString oldName;
        QString newPath;
        QString newName;
    };
    // A record of a folder the destination has already: it goes with the merge and comes back
    // at its place in the list with undo.
    struct MergedRecord {
        std::size_t index = 0;
        Folder record;
    };
    struct CasingChange {
        QString key;
        std::optional<QString> before;
        std::optional<QString> after;
    };
    QString source; // the moved folder's full path before the merge
    std::vector<MovedBoard> boards;
    std::vector<MovedRecord> records;
    std::vector<MergedRecord> mergedRecords; // in the order of their places
    std::vector<CasingChange> casings;
    bool casingsFound = false; // set once the first run has found them
};

std::optional<QString> BoardManager::subfolderNamed(const QString& parentPath, const QString& name)
{
    for (const QString& sibling : getSubfolders(parentPath)) {
        if (sibling.compare(name, Qt::CaseInsensitive) == 0)
            return sibling;
    }
    return std::nullopt;
}

QString BoardManager::mergedPath(
    const QString& path, const QString& source, const QString& destination)
{
    QString merged = destination;
    for (const QString& segment :
        path.mid(source.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        merged = joinedPath(merged, subfolderNamed(merged, segment).value_or(segment));
    }
    return merged;
}

Expected<BoardManager::FolderMergeState> BoardManager::planFolderMerge(
    const QString& source, const QString& destination)
{
    FolderMergeState merge;
    merge.source = source;

    // Boards: each keeps its name unless a board where it lands has it (letter case ignored);
    // a folder's boards are numbered in their natural order.
    std::vector<Board> moving;
    QSet<QUuid> movingIds;
    for (const Board& board : boards_) {
        if (isWithin(board.path, source)) {
            moving.push_back(board);
            movingIds.insert(board.id);
        }
    }
    if (!idsAreUnique(boards_, movingIds))
        return refusal("a board id is listed twice",
            QStringLiteral("The folder \"%1\" cannot be merged with the folder of the same name "
                           "there: the board list names one of its boards twice.")
                .arg(source));
    std::stable_sort(moving.begin(), moving.end(),
        [this](const Board& a, const Board& b) { return naturalSort(a.fullPath(), b.fullPath()); });
    QHash<QString, QSet<QString>> takenNames; // lower-cased folder path → lower-cased names
    const auto namesIn = [&](const QString& folder) -> QSet<QString>& {
        const QString key = folder.toLower();
        if (const auto found = takenNames.find(key); found != takenNames.end())
            return *found;
        QSet<QString>& names = takenNames[key];
        for (const Board& board : boards_) {
            if (!movingIds.contains(board.id) && board.path.toLower() == key)
                names.insert(board.name.toLower());
        }
        return names;
    };
    for (const Board& board : moving) {
        const QString path = mergedPath(board.path, source, destination);
        QSet<QString>& names = namesIn(path);
        const QString name = ExplorerUtils::firstFreeName(board.name,
            [&](const QString& candidate) { return names.contains(candidate.toLower()); });
        names.insert(name.toLower());
        merge.boards.push_back({ board.id, board.path, board.name, path, name });
    }

    // Folder records: each moves to its merged place, unless a folder record is there already.
    QSet<QUuid> movingRecordIds;
    QSet<QString> recordPaths; // lower-cased full paths of the records after the merge
    for (const Folder& folder : folders_) {
        if (isWithin(folder.fullPath(), source))
            movingRecordIds.insert(folder.id);
        else
            recordPaths.insert(folder.fullPath().toLower());
    }
    if (!idsAreUnique(folders_, movingRecordIds))
        return refusal("a folder id is listed twice",
            QStringLiteral("The folder \"%1\" cannot be merged with the folder of the same name "
                           "there: the folder list names one of its folders twice.")
                .arg(source));
    for (std::size_t i = 0; i < folders_.size(); ++i) {
        const Folder& folder = folders_[i];
        if (!movingRecordIds.contains(folder.id))
            continue;
        const QString path = mergedPath(folder.fullPath(), source, destination);
        if (recordPaths.contains(path.toLower())) {
            merge.mergedRecords.push_back({ i, folder });
            continue;
        }
        recordPaths.insert(path.toLower());
        const auto [parent, name] = parentAndName(path);
        merge.records.push_back({ folder.id, folder.path, folder.name, parent, name });
    }
    return merge;
}

Expected<void> BoardManager::mergeFolder(const QString& source, const QString& destination)
{
    Expected<FolderMergeState> planned = planFolderMerge(source, destination);
    if (!planned) {
        emit userWarning(planned.error().message);
        return planned.error();
    }
    qCDebug(lcBoardManager) << "Merging a folder into the folder of the same name there";
    const Change change(*this);
    FolderMergeState merge = std::move(planned).value();
    const QHash<QString, QString> casingsBefore = canonicalCases_;
    applyFolderMerge(merge, true);
    merge.casingsFound = true;
    // The casings the merge changed, as they were and as they are now.
    QSet<QString> keys;
    for (auto it = casingsBefore.cbegin(); it != casingsBefore.cend(); ++it)
        keys.insert(it.key());
    for (auto it = canonicalCases_.cbegin(); it != canonicalCases_.cend(); ++it)
        keys.insert(it.key());
    for (const QString& key : keys) {
        const auto before = casingsBefore.constFind(key);
        const auto after = canonicalCases_.constFind(key);
        const std::optional<QString> was
            = before == casingsBefore.cend() ? std::nullopt : std::optional<QString>(*before);
        const std::optional<QString> is
            = after == canonicalCases_.cend() ? std::nullopt : std::optional<QString>(*after);
        if (was != is)
            merge.casings.push_back({ key, was, is });
    }
    const auto apply = [this, merge](bool forward) {
        applyFolderMerge(merge, forward);
        invalidateCaches();
        return true;
    };
    registerUndoStep(
        undoManager_, this, { [apply] { return apply(false); }, [apply] { return apply(true); } });
    invalidateCaches();
    return {};
}

void BoardManager::applyFolderMerge(const FolderMergeState& merge, bool forward)
{
    const Change change(*this);
    std::vector<Folder> folders = folders_;
    if (forward) {
        QSet<QUuid> merged;
        for (const FolderMergeState::MergedRecord& gone : merge.mergedRecords)
            merged.insert(gone.record.id);
        std::erase_if(folders, [&](const Folder& folder) { return merged.contains(folder.id); });
    }
    for (const FolderMergeState::MovedRecord& moved : merge.records) {
        for (Folder& folder : folders) {
            if (folder.id != moved.id)
                continue;
            folder.path = forward ? moved.newPath : moved.oldPath;
            folder.name = forward ? moved.newName : moved.oldName;
        }
    }
    if (!forward) {
        for (const FolderMergeState::MergedRecord& gone : merge.mergedRecords) {
            const std::size_t at = std::min(gone.index, folders.size());
            folders.insert(folders.begin() + std::ptrdiff_t(at), gone.record);
        }
    }
    setFolders(std::move(folders));

    std::vector<Board> boards = boards_;
    for (const FolderMergeState::MovedBoard& moved : merge.boards) {
        const auto found = std::find_if(
            boards.begin(), boards.end(), [&](const Board& b) { return b.id == moved.id; });
        if (found == boards.end())
            continue;
        found->path = forward ? moved.newPath : moved.oldPath;
        found->name = forward ? moved.newName : moved.oldName;
    }
    setBoards(std::move(boards));

    if (!merge.casingsFound) {
        // The first run: the moved folder's own casings go with it.
        for (auto it = canonicalCases_.begin(); it != canonicalCases_.end();) {
            if (isWithin(it.key(), merge.source.toLower()))
                it = canonicalCases_.erase(it);
            else
                ++it;
        }
    }
    for (const FolderMergeState::CasingChange& casing : merge.casings) {
        const std::optional<QString>& value = forward ? casing.after : casing.before;
        if (value)
            canonicalCases_.insert(casing.key, *value);
        else
            canonicalCases_.remove(casing.key);
    }
    updateFolderStructure();
}
