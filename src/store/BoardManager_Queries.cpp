/*
 * Answers questions about boards and folders: lookups by id or path, the contents of a folder, and
 * three orderings of the whole board list. Lookups go through indexes that hold positions in
 * boards_ and folders_, so the matching ensure call has to come before each use. Results are
 * cached and checked in different ways: folder contents and the visual order against
 * listsVersion_, sortBoards against folderUpdateCounter_, and the recency order by a flag. Code
 * that changes what these results depend on must move the right one, which invalidateCaches helps
 * with.
 */
#include "store/BoardManager.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace {

QString childPath(const QString& parent, const QString& name)
{
    return parent.isEmpty() ? name : parent + QLatin1Char('/') + name;
}

} // namespace

std::optional<Board> BoardManager::getBoard(const QUuid& boardId) const
{
    ensureBoardIndexes();
    const auto found = boardIndexById_.constFind(boardId);
    if (found == boardIndexById_.cend())
        return std::nullopt;
    // Returns a copy, so the caller's board stays valid when the list is replaced, but does not
    // follow later changes.
    return boards_[std::size_t(*found)];
}

std::optional<Folder> BoardManager::folderRecord(const QString& fullPath) const
{
    ensureFolderIndex();
    // The index is keyed by lower-cased full path, so any letter case finds the record.
    const auto found = folderIndexByPath_.constFind(fullPath.toLower());
    if (found == folderIndexByPath_.cend())
        return std::nullopt;
    return folders_[std::size_t(*found)];
}

bool BoardManager::naturalSort(const QString& a, const QString& b)
{
    return naturalOrder_.lessThan(a, b);
}

void BoardManager::checkFolderCaches()
{
    // Both folder caches share one version, so they are emptied together on the first query after
    // a change.
    if (lastFolderUpdateCounter_ == listsVersion_)
        return;
    subfoldersCache_.clear();
    boardsInFolderCache_.clear();
    lastFolderUpdateCounter_ = listsVersion_;
}

QStringList BoardManager::getSubfolders(const QString& path)
{
    checkFolderCaches();
    // The cache is keyed by the path as asked, while the structure is read by its canonical form.
    // "work" and "Work" may therefore have separate entries.
    if (const auto cached = subfoldersCache_.constFind(path); cached != subfoldersCache_.cend())
        return *cached;
    const QSet<QString> children = folderStructure_.value(getCanonicalPath(path));
    QStringList names(children.cbegin(), children.cend());
    // A fixed start, so that names the natural order holds equal come out the same every time.
    std::sort(names.begin(), names.end());
    std::stable_sort(names.begin(), names.end(), naturalOrder_);
    subfoldersCache_.insert(path, names);
    return names;
}

QList<Board> BoardManager::getBoardsInFolder(const QString& path, bool recursive)
{
    checkFolderCaches();
    // Only the plain listing is cached; a recursive one is put together again on each call,
    // because the cache key does not say which kind it holds.
    if (!recursive) {
        if (const auto cached = boardsInFolderCache_.constFind(path);
            cached != boardsInFolderCache_.cend())
            return *cached;
    }
    ensureBoardIndexes();
    QList<Board> found;
    const auto indexes = boardIndexesByFolder_.constFind(path.toLower());
    if (indexes != boardIndexesByFolder_.cend()) {
        found.reserve(qsizetype(indexes->size()));
        for (const qsizetype index : *indexes)
            found.append(boards_[std::size_t(index)]);
    }
    std::stable_sort(found.begin(), found.end(),
        [this](const Board& a, const Board& b) { return naturalOrder_.lessThan(a.name, b.name); });
    if (!recursive) {
        boardsInFolderCache_.insert(path, found);
        return found;
    }
    // A folder's own boards come before those of its subfolders, the opposite of
    // getBoardsInVisualOrder.
    for (const QString& name : getSubfolders(path))
        found.append(getBoardsInFolder(childPath(path, name), true));
    return found;
}

QList<Board> BoardManager::getBoardsInVisualOrder()
{
    if (lastVisualOrderUpdateCounter_ == listsVersion_)
        return visualOrderCache_;
    QList<Board> ordered;
    ordered.reserve(qsizetype(boards_.size()));
    // Subfolders are visited before the folder's own boards are added. With board x in folder A
    // and board r at the root, the result is x, then r.
    const std::function<void(const QString&)> visit = [&](const QString& path) {
        for (const QString& name : getSubfolders(path))
            visit(childPath(path, name));
        ordered.append(getBoardsInFolder(path));
    };
    visit(QString());
    visualOrderCache_ = ordered;
    lastVisualOrderUpdateCounter_ = listsVersion_;
    return ordered;
}

// Sorts a copy and returns it with a recent mark on each board; boards_ keeps its order.
QList<SortedBoard> BoardManager::sortBoards()
{
    if (lastFolderOrderUpdateCounter_ == folderUpdateCounter_)
        return folderOrderCache_;
    std::vector<Board> sorted = boards_;
    // Root boards first, then by folder, then by name: each a strict weak ordering, so is the
    // whole.
    std::stable_sort(sorted.begin(), sorted.end(), [this](const Board& a, const Board& b) {
        if (a.path.isEmpty() != b.path.isEmpty())
            return a.path.isEmpty();
        if (naturalOrder_.lessThan(a.path, b.path))
            return true;
        if (naturalOrder_.lessThan(b.path, a.path))
            return false;
        return naturalOrder_.lessThan(a.name, b.name);
    });
    QList<SortedBoard> result;
    result.reserve(qsizetype(sorted.size()));
    for (Board& board : sorted) {
        // Read before the board is moved into the result on the next line, since the id goes with
        // it.
        const bool isRecent = recentBoardsSet_.contains(board.id);
        result.append({ std::move(board), isRecent });
    }
    folderOrderCache_ = result;
    lastFolderOrderUpdateCounter_ = folderUpdateCounter_;
    return result;
}

// Recent boards come first, in the order of recentBoards_, then the others by canonical folder
// path and name. sortedBoardsNeedUpdate_ alone decides whether the cached list is returned, so a
// change to the boards or the recent list shows only once that flag is set.
QList<SortedBoard> BoardManager::getBoardsSortedByRecency()
{
    if (!sortedBoardsNeedUpdate_)
        return cachedSortedBoards_;

    QHash<QUuid, qsizetype> recentPosition;
    for (qsizetype i = 0; i < qsizetype(recentBoards_.size()); ++i)
        recentPosition.insert(recentBoards_[std::size_t(i)], i); // a repeated id: its later place

    // One collation key per distinct folder path and name, made once for the whole sort.
    std::unordered_map<QString, QCollatorSortKey> keys;
    // References to elements of an unordered_map survive later insertions, so entries can keep
    // pointers to these keys while more are added.
    const auto keyOf = [&](const QString& text) -> const QCollatorSortKey& {
        auto found = keys.find(text);
        if (found == keys.end())
            found = keys.emplace(text, naturalOrder_.standardKey(text)).first;
        return found->second;
    };
    struct Entry {
        // Points into boards_, which must not be changed until the entries have been copied out at
        // the end.
        const Board* board;
        qsizetype position; // -1 when not recent
        QString path; // canonical
        const QCollatorSortKey* pathKey;
        const QCollatorSortKey* nameKey;
    };
    QHash<QString, QString> canonicalOf;
    std::vector<Entry> entries;
    entries.reserve(boards_.size());
    for (const Board& board : boards_) {
        // Recent boards keep null keys, as their position alone orders them. The comparison
        // settles every pair with a recent board before it reaches a key.
        Entry entry { &board, recentPosition.value(board.id, -1), QString(), nullptr, nullptr };
        if (entry.position < 0) {
            if (!board.path.isEmpty()) {
                // Boards in one folder share a path, so each distinct path is made canonical only
                // once.
                auto known = canonicalOf.constFind(board.path);
                if (known == canonicalOf.cend())
                    known = canonicalOf.insert(board.path, getCanonicalPath(board.path));
                entry.path = *known;
            }
            entry.pathKey = &keyOf(entry.path);
            entry.nameKey = &keyOf(board.name);
        }
        entries.push_back(std::move(entry));
    }
    const auto byText = [](const QCollatorSortKey& keyA, const QString& a,
                            const QCollatorSortKey& keyB, const QString& b) {
        // Texts the collator holds equal are then compared as plain strings, so only identical
        // texts tie and the order does not hang on that of boards_.
        const int byKey = keyA.compare(keyB);
        return byKey != 0 ? byKey : (a < b ? -1 : (b < a ? 1 : 0));
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        const bool aRecent = a.position >= 0;
        const bool bRecent = b.position >= 0;
        // Positions 0 and 2 put the board at 0 first; a board at 2 still comes before any with -1.
        if (aRecent && bRecent)
            return a.position < b.position;
        if (aRecent != bRecent)
            return aRecent;
        if (const int byPath = byText(*a.pathKey, a.path, *b.pathKey, b.path); byPath != 0)
            return byPath < 0;
        return byText(*a.nameKey, a.board->name, *b.nameKey, b.board->name) < 0;
    });

    cachedSortedBoards_.clear();
    cachedSortedBoards_.reserve(qsizetype(entries.size()));
    for (const Entry& entry : entries)
        cachedSortedBoards_.append({ *entry.board, recentBoardsSet_.contains(entry.board->id) });
    sortedBoardsNeedUpdate_ = false;
    return cachedSortedBoards_;
}

// Tells whether no board directly in the folder has the name, letter case ignored: "plans" is
// taken if "Plans" is there. The excluded id lets a board keep its own name or change only its
// case. Names of subfolders are not looked at.
bool BoardManager::isNameAvailable(const QString& name, const QString& inPath, NameType type,
    const std::optional<QUuid>& excludingBoardId) const
{
    Q_UNUSED(type); // boards are the only kind asked about
    ensureBoardIndexes();
    const auto indexes = boardIndexesByFolder_.constFind(inPath.toLower());
    // A folder with no entry in the index holds no boards, so any name is free.
    if (indexes == boardIndexesByFolder_.cend())
        return true;
    const QString wanted = name.toLower();
    for (const qsizetype index : *indexes) {
        const Board& board = boards_[std::size_t(index)];
        if (board.name.toLower() == wanted && (!excludingBoardId || board.id != *excludingBoardId))
            return false;
    }
    return true;
}

// Empties the folder caches and the natural order's own cache, and sets the flag that
// getBoardsSortedByRecency checks. The list from sortBoards is not cleared; raising the counter is
// what makes it out of date.
void BoardManager::invalidateCaches()
{
    const Change change(*this);
    subfoldersCache_.clear();
    boardsInFolderCache_.clear();
    naturalOrder_.clearCache();
    sortedBoardsNeedUpdate_ = true;
    raiseFolderUpdateCounter();
}
