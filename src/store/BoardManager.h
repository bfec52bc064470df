#pragma once

#include "appstate/ExportData.h"
#include "appstate/LoadResult.h"
#include "models/Board.h"
#include "models/Folder.h"
#include "platform/Error.h"
#include "store/AnnotationManagerPeers.h"
#include "store/BoardSearchIndex.h"
#include "utils/NaturalOrder.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <map>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BoardListStorage;
struct BoardFolderEntry;
class Clock;
class QDateTime;
class QLocale;
class Defaults;
class UndoManager;

// A board in a display order, with whether it is among the recent boards.
struct SortedBoard {
    Board board;
    bool isRecent = false;
};

// What a document export of a folder gathers: the tree, every picture once under its content key,
// and the boards left out because their stored state could not be read.
struct FolderCollectionResult {
    FolderExportData::ExportedFolder folder;
    std::map<QString, QByteArray> sharedImages;
    std::vector<Board> leftOut;
};

// What a document export of one board gathers.
struct BoardCollectionResult {
    BoardExportData boardData;
    std::map<QString, QByteArray> sharedImages;
};

// The kinds of item whose names isNameAvailable() checks.
enum class NameType { board };

// The one store of boards and folders: the board list ("boards.json"), the folder records and
// the stored letter case of every folder path ("folders.json"), the selected board, the recent
// boards (defaults key "recentBoards"), the folder tree derived from both lists, and the caches
// behind the explorer, the palette and the board commands. Main thread only.
//
// Folder paths are names joined by "/", "" at the root, and compare without regard to letter
// case: each folder path has one canonical casing, which board paths are rewritten to.
//
// Every cache belongs to one value of folderUpdateCounter(), which every change of the lists,
// the folders or the recent boards raises; a query that finds the counter moved rebuilds its
// answer. The folder tree and the visual order, which do not depend on the recent boards, are
// kept across a change of the recent boards alone (every board switch makes one). Lookups by
// board id and by folder path use indexes, not scans.
//
// Each operation writes each file it changed once, at its end, and emits each signal once.
//
// The class is defined in one file per concern: BoardManager.cpp (construction, the lists, their
// indexes and the writes), _Load (start-up, the first board, the default board, recovery of an
// unreadable list), _Folders (canonical casing, the folder tree), _Queries and _Recents.
class BoardManager : public QObject, public BoardSelection {
    Q_OBJECT
public:
    // ---- Construction (BoardManager.cpp, BoardManager_Load.cpp) ----

    // Reads the recent boards, the folder list and the board list, and chooses the board to
    // open; creates the first board "Main Board.blue" when there is no board list and no board
    // folder. A board list that cannot be read (it has been set aside by then), or that is
    // missing while board folders exist, is rebuilt from the board folders on disk; the user is
    // told (userWarning()) and no board folder is given up.
    BoardManager(UndoManager& undoManager, std::shared_ptr<BoardListStorage> storage,
        Defaults& defaults, const Clock& clock, QObject* parent = nullptr);
    ~BoardManager() override;

    UndoManager& undoManager() const { return undoManager_; }

    // ---- Published state ----

    const std::vector<Board>& boards() const { return boards_; }
    const std::vector<Folder>& folders() const { return folders_; }
    std::optional<QUuid> selectedBoardId() const { return selectedBoardId_; }
    // Every id given, also the one already selected, moves to the front of the recent boards.
    void setSelectedBoardId(const std::optional<QUuid>& boardId) override;
    qint64 folderUpdateCounter() const { return folderUpdateCounter_; }
    // Newest first.
    const std::vector<QUuid>& recentBoards() const { return recentBoards_; }
    const QSet<QUuid>& recentBoardsSet() const { return recentBoardsSet_; }
    // Lower-cased folder path → its canonical casing.
    const QHash<QString, QString>& canonicalCases() const { return canonicalCases_; }
    // Canonical folder path → the names of its direct sub-folders.
    const QHash<QString, QSet<QString>>& folderStructure() const { return folderStructure_; }

    // ---- Start-up results (BoardManager_Load.cpp) ----

    // The board list as the start-up clean-up must see it: the boards when the list was read
    // (or made for a first start); otherwise what reading it gave, so that no board folder is
    // deleted while the list is being recovered.
    LoadResult<std::vector<Board>> boardListForStartupCleanup() const;
    // What the user was told while the store was made, in order.
    const QStringList& startupWarnings() const { return startupWarnings_; }
    // Adds a board of that name at the root (the name is taken as it stands: a "/" in it makes no
    // folder) once its stored state exists, and writes the list. Nothing changes, and nothing
    // is returned, when the state cannot be created. Neither selects nor opens the board.
    std::optional<Board> createRootBoard(const QString& name);
    // For a start with no board: an untitled board at the root, named for the clock's now in the
    // default locale, and selected. Its creation is tried twice; the error tells the user why
    // the program cannot start.
    Expected<void> createFirstBoard();
    // "Untitled Board " and the short date and time of the locale, each "/" made "-".
    static QString untitledBoardName(const QDateTime& now, const QLocale& locale);

    // ---- Queries (BoardManager_Queries.cpp) ----

    // The first board with that id.
    std::optional<Board> getBoard(const QUuid& boardId) const;
    std::optional<Board> boardWithId(const QUuid& boardId) const override
    {
        return getBoard(boardId);
    }
    // The first folder record whose full path is that path, whatever its letter case.
    std::optional<Folder> folderRecord(const QString& fullPath) const;
    // The names of the folders directly in the folder (any casing; "" for the root), in
    // natural order.
    QStringList getSubfolders(const QString& path);
    // The boards whose path is the folder's (letter case ignored), in natural order of their
    // names; recursively, followed by the boards of each sub-folder in getSubfolders() order.
    QList<Board> getBoardsInFolder(const QString& path, bool recursive = false);
    // Every board as the explorer shows them with every folder open: in each folder, the
    // sub-folders' boards before the folder's own; the root's boards last.
    QList<Board> getBoardsInVisualOrder();
    // Root boards first, then by folder path and, within a folder, by name; natural order.
    QList<SortedBoard> sortBoards();
    // Recent boards first, newest first; then the rest by canonical folder path and name in the
    // file browser's order.
    QList<SortedBoard> getBoardsSortedByRecency();
    // True when no board but the excluded one has that name (whole, with its colour suffix)
    // in that folder, letter case ignored in both.
    bool isNameAvailable(const QString& name, const QString& inPath,
        NameType type = NameType::board,
        const std::optional<QUuid>& excludingBoardId = std::nullopt) const;
    // The natural order of names and folder paths: true when a comes before b.
    bool naturalSort(const QString& a, const QString& b);

    // ---- Caches (BoardManager_Queries.cpp) ----

    // Drops every cache and raises folderUpdateCounter().
    void invalidateCaches();

    // ---- Folder paths and the folder tree (BoardManager_Folders.cpp) ----

    // The canonical casing of a folder path given in any casing: the casing stored for the whole
    // path; else each level takes the casing stored for the path up to it, or keeps its own, and
    // a result that differs from the argument is stored.
    QString getCanonicalPath(const QString& path);
    // The casing given to a board's path from its components: each level resolved by the path
    // up to it; every prefix of the result is stored.
    QString buildCanonicalPath(const QStringList& components);
    // Stores the casings of the folder records (for each path, the record met last that names
    // it), rewrites board paths to their canonical casing, rebuilds the folder tree (a record's
    // folder shown by its stored name), writes both lists and drops the caches.
    void updateFolderStructure();

    // ---- The open board ----

    // The annotation store, told when an operation removes or restores the open board; may be
    // null (then only the selection moves). Not owned.
    void setOpenBoard(OpenBoard* openBoard) { openBoard_ = openBoard; }

    // ---- Creating boards and folders (BoardManager_Create.cpp) ----

    // Creates a board from "folder/…/name" (folders resolved to their stored casing; a name
    // starting with "Untitled" becomes "Untitled MM-dd HH:mm", numbered when taken), with its
    // stored state, as one undo step. Nothing, changing nothing, when the name is taken in that
    // folder or the state cannot be created. Neither selects nor opens it.
    std::optional<Board> createBoard(const QString& fullPath);
    // "Untitled " and the clock's local date and time as "MM-dd HH:mm": the name a new board
    // gets unless it is named.
    QString defaultBoardName() const;
    // Adds an explicit folder record under the parent (records for missing parents too), as one
    // undo step. Refused (nothing changes) for a name that checkName() refuses or a folder that
    // exists in any letter case.
    Expected<void> createFolder(const QString& name, const QString& path);
    // Drops the boards whose folder is missing, keeps a listed board selected, and rebuilds the
    // folder records from the boards and the explicit records; writes both lists.
    void validateBoards();
    void rebuildAndPersistFolderStructure();

    // ---- Deleting (BoardManager_Delete.cpp) ----

    // Deletes the board as one undo step; its folder is parked after the list without it is
    // written. The open board's unsaved changes are written first. Deleting the open board opens
    // its neighbour in the visual order; deleting the only board adds "Main Board.blue" first.
    // The neighbour (the board after it in the visual order, else the one before it, or the new
    // "Main Board.blue"), which the explorer moves to; nothing when there is none or when the
    // board was not deleted (an id no board has changes nothing). The id is a copy: the caller's
    // may be one of boards(), which the deletion replaces.
    std::optional<QUuid> deleteBoard(QUuid boardId);
    // Deletes the folder (any casing), every folder below it and their boards, as one undo
    // step; the open board among them is written first and replaced by the first remaining
    // board, or by a new "Main Board.blue".
    void deleteFolderWithBoards(const QString& path);

    // ---- Renaming and moving (BoardManager_Rename.cpp, BoardManager_Move.cpp) ----

    // Why a folder or board name cannot be used: blank, holding "/" or a control character.
    static std::optional<QString> nameProblem(const QString& name);
    // Renames the board, keeping its folder, as one undo step. Refused for no such board, a name
    // nameProblem() refuses, or a name another board of its folder has (any casing). The id is a
    // copy, as deleteBoard()'s.
    Expected<void> renameBoard(QUuid boardId, const QString& newName);
    // Renames the folder (its full path in any casing) and moves everything under it, as one
    // undo step. Refused, changing nothing, for a name nameProblem() refuses, a folder that does
    // not exist, or a name another folder of its parent has (any casing; a change of letter
    // case of itself is allowed).
    Expected<void> renameFolderPath(const QString& path, const QString& newName,
        const QSet<QString>& expandedPaths = {}, bool wasExpanded = false);
    // Moves the folder with everything under it below the new parent ("" for the root), as one
    // undo step. Refused for a folder that does not exist or a destination inside the folder.
    // When the new parent holds another folder of the same name (any casing), the two merge:
    // the moved folder's boards and folders join that folder's (which keeps its casing), folders
    // of one name merge in turn, and a board whose name is taken where it lands takes the next
    // free number (ExplorerUtils::firstFreeName()); undo puts back every board and folder the
    // merge changed, and only those. A merge that cannot be done safely (the lists name one of
    // the moved boards or folders twice) is refused, and the user told why (userWarning()).
    Expected<void> moveFolder(const QString& path, const QString& newParentPath);
    // Moves the board to the folder path, as one undo step; refused for an id no board has. The
    // id is a copy, as deleteBoard()'s.
    Expected<void> moveBoard(QUuid boardId, const QString& newPath);

    // ---- Document export (BoardManager_Export.cpp) ----

    // The board's stored state and pictures, after the open board's unsaved changes are
    // written; an error saying why when its state cannot be read.
    Expected<BoardCollectionResult> collectBoardForExport(const Board& board);
    // The folder tree ("" for the root): the boards of each folder before its sub-folders, in
    // natural order; boards whose state cannot be read are listed in leftOut (and logged).
    FolderCollectionResult collectFolderHierarchy(const QString& path);

    // ---- Stored board states (BoardManager_Export.cpp) ----

    // The board's stored state, after the open board's unsaved changes are written when it is
    // that board.
    LoadResult<BoardState> loadStoredState(const QUuid& boardId);
    // Writes the board's stored state and waits for the write; fails for a board whose folder
    // does not exist.
    Expected<void> saveStoredState(const BoardState& state, const QUuid& boardId);

    // Holds the writes of the board and folder lists while it lives: each is written once, when
    // it ends, however many operations changed it. Signals are emitted as always. For an import
    // of many boards.
    class ChangeBatch {
    public:
        explicit ChangeBatch(BoardManager& manager);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;

    private:
        BoardManager& manager_;
    };

    // ---- Board search (BoardManager_Search.cpp) ----

    using FuzzyMatch = BoardSearchIndex::FuzzyMatch;
    // The board store's scorer: the pattern's characters (grapheme clusters), in order and
    // ignoring case, as a subsequence of the text, each taken at its earliest place; points for
    // a first character, runs (three times as much in a name), starts of words and names, a
    // whole match. On a match the flags from startOffset over the text's length are rewritten
    // (true where matched; positions past the end skipped); without one they are left alone.
    static FuzzyMatch fuzzyMatchScore(const QString& pattern, const QString& text,
        qsizetype startOffset, bool isNameComponent, std::vector<bool>& matches);
    // One board against a query: the name first (50000 more for the exact name without the
    // query's spaces), else the full path, else each word of the query in the name or the path,
    // the scores added. Nothing when it does not match.
    static std::optional<BoardSearchResult> searchBoard(const QString& query, const Board& board);
    // Every matching board, best first (500 more for a recent board); an empty query lists every
    // board by recency (1000 for a recent one, no flags). Answers are cached per query until
    // folderUpdateCounter() moves; an uncached query is scored on the thread pool, over names
    // read once per change of the board list.
    std::vector<BoardSearchResult> searchBoardsNow(const QString& query);
    // The same without waiting: the answer comes to `done` on the main thread, at once when it
    // is cached. An answer is dropped, never delivered, when another search was started since;
    // one computed for boards that changed meanwhile is computed again.
    void searchBoards(
        const QString& query, std::function<void(const std::vector<BoardSearchResult>&)> done);

    // ---- Recent boards (BoardManager_Recents.cpp) ----

    // Moves the id to the front of the recent boards (at most maxRecentBoards after it).
    void addToRecentBoards(const QUuid& boardId);
    static constexpr int maxRecentBoards = 10;

    // Logs the message (which names no board, folder or file) and tells the user
    // (userWarning()), also when said while the store is still being made.
    void warnUser(const QString& message);

signals:
    void boardsChanged();
    void foldersChanged();
    void selectedBoardIdChanged(const std::optional<QUuid>& boardId);
    void folderUpdateCounterChanged(qint64 counter);
    void recentBoardsChanged();
    // Something the user must hear of (a list recovered or rebuilt); also logged. Warnings found
    // while the store is made are sent once control returns to the event loop, and kept in
    // startupWarnings().
    void userWarning(const QString& message);

private:
    // Makes the changes made while it lives one operation: each changed file is written once
    // and each signal emitted once, when the outermost one ends. Operations nest.
    class Change {
    public:
        explicit Change(BoardManager& manager);
        ~Change();
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        BoardManager& manager_;
    };

    struct Pending {
        bool writeBoards = false;
        bool writeFolders = false;
        bool saveRecents = false;
        bool boardsChanged = false;
        bool foldersChanged = false;
        bool selectionChanged = false;
        bool counterChanged = false;
        bool recentsChanged = false;
        std::vector<QUuid> boardsToPark;
    };

    // ---- The lists and their indexes (BoardManager.cpp) ----
    void finishChange();
    void setBoards(std::vector<Board> boards);
    void setFolders(std::vector<Folder> folders);
    // Marks both lists for writing at the end of the operation.
    void markBoardsForWriting();
    void markFoldersForWriting();
    void raiseFolderUpdateCounter();
    // Raises the counter for a change of the recent boards alone.
    void raiseFolderUpdateCounterForRecents();
    void ensureBoardIndexes() const;
    void ensureFolderIndex() const;

    // ---- Start-up (BoardManager_Load.cpp) ----
    void loadFolders();
    void loadBoards();
    void recoverBoardsFromFolders(const std::vector<BoardFolderEntry>& found, bool listWasMissing);
    void createInitialBoard();
    void selectDefaultBoard();

    // ---- Folders (BoardManager_Folders.cpp) ----
    // Parent folder path → lower-cased name → the name shown.
    using FolderTree = QHash<QString, QHash<QString, QString>>;
    void recordCasing(const QString& casing);
    // The casing of the last level of a path: the one stored for the path, else the given one.
    QString levelCasing(const QString& path, const QString& component) const;
    // Each level of a path in the casing stored for the path up to it, or its own.
    QString casingByLevels(const QString& path) const;
    // Lists each folder on the path under its parent, unless listed there already.
    void registerFolderPath(const QString& canonicalPath, FolderTree& tree) const;

    // ---- Caches (BoardManager_Queries.cpp) ----
    void checkFolderCaches();
    // The cached answer to a query, when the boards have not changed since it was made.
    const BoardSearchAnswer* cachedSearch(const QString& query);
    // The boards as the search reads them, made again after the board list changed.
    const BoardSearchIndex& searchIndex();

    // ---- Operations' steps (BoardManager_Create/_Delete/_Rename/_Move.cpp) ----
    struct BoardDeletionState;
    struct DeletedFolderState;
    struct FolderRenameState;
    struct FolderMergeState;
    struct FolderMoveState {
        QString path;
        QString oldParentPath;
        QString newParentPath;
    };
    void appendBoard(const Board& board);
    void removeBoardRecords(const QSet<QUuid>& ids);
    // Parks the boards' folders once the list without them is written.
    void parkBoardDataAfterWriting(const QUuid& boardId);
    // A new root board "Main Board.blue" with its stored state; nothing when that fails.
    std::optional<Board> addTemporaryMainBoard();
    // Selects the board and opens it on the canvas, writing the board left first.
    void openDirectly(const std::optional<QUuid>& boardId);
    // Writes the open board's unsaved changes when it is one of these.
    void flushOpenBoardIfAmong(const QSet<QUuid>& ids);
    void undoCreateBoard(const Board& board);
    void redoCreateBoard(const Board& board);
    void undoCreateFolder(const Folder& folder);
    void redoCreateFolder(const Folder& folder);
    void validateFolderStructure();
    void preserveFolderPath(const Board& board);
    bool undoDeleteBoard(BoardDeletionState& state);
    bool redoDeleteBoard(BoardDeletionState& state);
    void undoDeleteFolder(DeletedFolderState& state);
    void redoDeleteFolder(DeletedFolderState& state);
    bool setBoardName(const QUuid& boardId, const QString& name);
    void performFolderRename(const FolderRenameState& state);
    void performFolderMove(const FolderMoveState& state);
    void performBoardMove(const QUuid& boardId, const QString& newPath);
    std::optional<QString> folderNameClash(
        const QString& parentPath, const QString& name, const QString& ownPath);
    // ---- Merging folders (BoardManager_Merge.cpp) ----
    // The parent's sub-folder of that name in any letter case, as the tree names it.
    std::optional<QString> subfolderNamed(const QString& parentPath, const QString& name);
    // Where a path under the source lands when the source merges into the destination: each
    // level below takes the casing of a folder the destination has there already.
    QString mergedPath(const QString& path, const QString& source, const QString& destination);
    Expected<FolderMergeState> planFolderMerge(const QString& source, const QString& destination);
    Expected<void> mergeFolder(const QString& source, const QString& destination);
    void applyFolderMerge(const FolderMergeState& merge, bool forward);
    void collectImages(const BoardState& state, const QUuid& boardId,
        std::map<QString, QString>& imageHashes, std::map<QString, QByteArray>& sharedImages);

    // ---- Recents (BoardManager_Recents.cpp) ----
    void setRecentBoards(std::vector<QUuid> recentBoards);
    void loadRecentBoards();
    void saveRecentBoards();

    UndoManager& undoManager_;
    std::shared_ptr<BoardListStorage> storage_;
    OpenBoard* openBoard_ = nullptr;
    Defaults& defaults_;
    const Clock& clock_;

    std::vector<Board> boards_;
    std::vector<Folder> folders_;
    std::optional<QUuid> selectedBoardId_;
    qint64 folderUpdateCounter_ = 0;
    // Raised with the counter by every change but one of the recent boards alone.
    qint64 listsVersion_ = 0;
    std::vector<QUuid> recentBoards_;
    QSet<QUuid> recentBoardsSet_;
    QHash<QString, QString> canonicalCases_;
    QHash<QString, QSet<QString>> folderStructure_;

    // Indexes, rebuilt on first use after a change of their list.
    mutable bool boardIndexesValid_ = false;
    mutable QHash<QUuid, qsizetype> boardIndexById_; // the first board with the id
    mutable QHash<QString, std::vector<qsizetype>> boardIndexesByFolder_; // lower-cased path
    mutable bool folderIndexValid_ = false;
    mutable QHash<QString, qsizetype> folderIndexByPath_; // lower-cased full path, first record

    // Caches, each valid for one value of folderUpdateCounter_ (the first four: of
    // listsVersion_).
    NaturalOrder naturalOrder_;
    qint64 lastFolderUpdateCounter_ = -1;
    QHash<QString, QStringList> subfoldersCache_;
    QHash<QString, QList<Board>> boardsInFolderCache_;
    qint64 lastVisualOrderUpdateCounter_ = -1;
    QList<Board> visualOrderCache_;
    qint64 lastFolderOrderUpdateCounter_ = -1;
    QList<SortedBoard> folderOrderCache_;
    bool sortedBoardsNeedUpdate_ = true;
    // Dropped with the board indexes, whenever the board records change.
    std::shared_ptr<const BoardSearchIndex> searchIndex_;
    // Shared, so that an answer handed on stays whole whatever the cache does meanwhile.
    QHash<QString, std::shared_ptr<const BoardSearchAnswer>> searchCache_;
    qint64 lastCacheUpdateCounter_ = -1;
    quint64 latestSearch_ = 0;
    QList<SortedBoard> cachedSortedBoards_;

    // How the board list was read, when it had to be rebuilt from the board folders.
    std::optional<LoadResult<std::vector<Board>>> recoveredBoardList_;
    QStringList startupWarnings_;
    bool constructing_ = true;

    int changeDepth_ = 0;
    int listWritesHeld_ = 0; // open ChangeBatches
    Pending pending_;
};
