/*
 * Fills the board and folder lists at start-up and makes sure some board is selected whenever
 * there is one. A stored board list is used as it is; a missing or unreadable one is rebuilt from
 * the board folders on disk, and an initial board is made only when the list is missing and no
 * folder is found either. The failed read is kept in recoveredBoardList_, so that the start-up
 * clean-up can tell a rebuilt list from a stored one. New boards can also be made here, either at
 * the top level in general or as the first board, with one retry.
 */
#include "store/BoardManager.h"

#include "appstate/BoardPaths.h"
#include "appstate/StoredFileLogging.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "store/BoardListStorage.h"
#include "store/BoardManagerLogging.h"

#include <QDateTime>
#include <QLocale>

#include <utility>

namespace {

const QString initialBoardName = QStringLiteral("Main Board.blue");

} // namespace

void BoardManager::loadFolders()
{
    // A missing list is normal and returns without a warning; only a list that is there but cannot
    // be read warns the user.
    LoadResult<FolderData> read = storage_->loadFolders();
    if (read.isMissing())
        return;
    if (read.isLoaded()) {
        FolderData data = std::move(read).value();
        setFolders(std::move(data.folders));
        // An entry must be the casing of its own key: one naming another folder would move
        // that folder's boards.
        for (const auto& [key, casing] : data.canonicalCases) {
            // The key "work/plans" accepts the casing "Work/Plans" but not "Work/Other", which
            // differs in more than letter case.
            if (casing.toLower() == key)
                canonicalCases_.insert(key, casing);
            else
                qCWarning(lcBoardManager) << "Ignored a stored casing that spells another path";
        }
    } else {
        warnUser(QStringLiteral("The folder list could not be read. Folders are rebuilt from the "
                                "boards' paths; empty folders and the letter case of folder names "
                                "may be lost."));
    }
    qCDebug(lcBoardManager).noquote() << QStringLiteral("Loaded %1 folders").arg(folders_.size());
}

void BoardManager::loadBoards()
{
    LoadResult<std::vector<Board>> read = storage_->loadBoards();
    if (read.isLoaded()) {
        setBoards(std::move(read).value());
        qCDebug(lcBoardManager).noquote()
            << QStringLiteral("Loaded %1 boards from storage").arg(boards_.size());
        // sortBoards returns its cached list until folderUpdateCounter_ moves, so the caches are
        // dropped before it runs.
        invalidateCaches();
        qCDebug(lcBoardManager).noquote() << QStringLiteral("Loaded %1 boards").arg(boards_.size());
        sortBoards();
        qCDebug(lcBoardManager) << "Sorted boards";
        // sortBoards works on a copy, so the fallbacks in selectDefaultBoard follow the order of
        // boards_, not the sorted one.
        selectDefaultBoard();
        return;
    }

    // Without a list, the board folders on disk are the boards: never start over while they
    // exist, or the start-up clean-up would delete every one of them.
    const std::vector<BoardFolderEntry> found = storage_->listBoardFolders();
    // Both conditions are needed: an unreadable list with no folders goes through recovery, which
    // leaves an empty list and a warning instead of an initial board.
    if (read.isMissing() && found.empty()) {
        qCDebug(lcBoardManager) << "No existing boards, creating initial board";
        createInitialBoard();
        return;
    }
    // The result is moved before it is asked whether it was missing, so the question goes to the
    // member and no longer to read.
    recoveredBoardList_ = std::move(read);
    recoverBoardsFromFolders(found, recoveredBoardList_->isMissing());
}

// Only the id and the time survive in a board folder, so each board gets a numbered name and the
// empty root path. The new list is marked for writing, then sorted and selected from as a loaded
// one would be.
void BoardManager::recoverBoardsFromFolders(
    const std::vector<BoardFolderEntry>& found, bool listWasMissing)
{
    std::vector<Board> recovered;
    recovered.reserve(found.size());
    for (const BoardFolderEntry& entry : found) {
        Board board;
        board.id = entry.id;
        // The size is taken before the push: the first board is number 1, the third number 3.
        board.name = QStringLiteral("Recovered Board %1").arg(recovered.size() + 1);
        board.path = QString();
        board.createdAt = entry.lastModified.isValid() ? entry.lastModified : clock_.now();
        recovered.push_back(std::move(board));
    }
    setBoards(std::move(recovered));
    markBoardsForWriting();
    invalidateCaches();
    sortBoards();
    selectDefaultBoard();

    const QString what = listWasMissing ? QStringLiteral("The board list is missing.")
                                        : QStringLiteral("The board list could not be read.");
    if (boards_.empty()) {
        warnUser(what + QStringLiteral(" No board folders were found to recover."));
        return;
    }
    const QString count = boards_.size() == 1
        ? QStringLiteral("1 board was")
        : QStringLiteral("%1 boards were").arg(boards_.size());
    // arg fills only the second literal, since it binds before the plus. With three boards and no
    // list the text starts "The board list is missing. 3 boards were recovered".
    warnUser(what
        + QStringLiteral(" %1 recovered from the board folders, at the top level and named "
                         "\"Recovered Board 1\" and so on: their names and folders could not be "
                         "recovered. No board folder was removed.")
              .arg(count));
}

// Lists and selects the board before its state is created. A failure there is only logged, and the
// board stays in the list, unlike in createRootBoard.
void BoardManager::createInitialBoard()
{
    Board board;
    board.id = QUuid::createUuid();
    board.createdAt = clock_.now();
    board.name = initialBoardName;
    board.path = QString();
    setBoards({ board });
    setSelectedBoardId(board.id);
    markBoardsForWriting();
    if (const Expected<void> created = storage_->createBoardState(board.id); !created)
        qCWarning(lcBoardManager).noquote()
            << "Failed to create the first board's state:" << loggedReason(created.error());
}

std::optional<Board> BoardManager::createRootBoard(const QString& name)
{
    Board board;
    board.id = QUuid::createUuid();
    board.createdAt = clock_.now();
    board.name = name;
    board.path = QString();
    // The state comes first, so a failure returns with the board list unchanged.
    if (const Expected<void> created = storage_->createBoardState(board.id); !created) {
        qCWarning(lcBoardManager).noquote()
            << QStringLiteral("Failed to create the state of board %1:").arg(boardIdText(board.id))
            << loggedReason(created.error());
        return std::nullopt;
    }
    const Change change(*this);
    std::vector<Board> boards = boards_;
    boards.push_back(board);
    setBoards(std::move(boards));
    markBoardsForWriting();
    invalidateCaches();
    sortBoards();
    return board;
}

// Tries twice with the same name, but each try gets a new id, because createRootBoard makes one
// per call. The board is selected only after it has been created; after two failures the same text
// is logged and returned as the error.
Expected<void> BoardManager::createFirstBoard()
{
    const QString name = untitledBoardName(clock_.now(), QLocale());
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (const std::optional<Board> board = createRootBoard(name)) {
            setSelectedBoardId(board->id);
            // The name is the program's own, not the user's.
            qCInfo(lcBoardManager) << "Created the first board";
            return {};
        }
        qCWarning(lcBoardManager) << "Creating the first board failed, attempt" << attempt;
    }
    const QString why = QStringLiteral(
        "Lumivo could not create a board in its configuration folder (%1). Check that the "
        "folder can be written to and that the disk is not full, then start Lumivo again.")
                            .arg(Paths::configDir());
    qCCritical(lcBoardManager).noquote() << why;
    return Error { QStringLiteral("BoardManager"), 1, why };
}

QString BoardManager::untitledBoardName(const QDateTime& now, const QLocale& locale)
{
    // Date and time follow the locale's short formats, so a date written 3/5/24 ends up as 3-5-24
    // in the name.
    QString text = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(now.time(), QLocale::ShortFormat);
    // A "/" in a board's full path would make folders of the date.
    text.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QStringLiteral("Untitled Board ") + text;
}

// Boards are logged by id: their names and folders are the user's words.
void BoardManager::selectDefaultBoard()
{
    // Recent boards are tried in list order, and ids whose board is gone are skipped. Next comes
    // the first board at the root, then the first board of all. With no boards the selection is
    // left alone.
    qCDebug(lcBoardManager) << "Starting default board selection...";
    for (const QUuid& recentId : recentBoards_) {
        if (const std::optional<Board> board = getBoard(recentId)) {
            qCDebug(lcBoardManager).noquote() << "Selected recent board:" << boardIdText(board->id);
            setSelectedBoardId(board->id);
            return;
        }
    }
    for (const Board& board : boards_) {
        if (board.path.isEmpty()) {
            qCDebug(lcBoardManager).noquote() << "Selected root board:" << boardIdText(board.id);
            setSelectedBoardId(board.id);
            return;
        }
    }
    if (boards_.empty()) {
        qCDebug(lcBoardManager) << "No boards available for selection";
        return;
    }
    const Board first = boards_.front();
    qCDebug(lcBoardManager).noquote()
        << "Selected first available board (fallback):" << boardIdText(first.id);
    setSelectedBoardId(first.id);
}

LoadResult<std::vector<Board>> BoardManager::boardListForStartupCleanup() const
{
    // Hands back the failed read itself, not the rebuilt boards, so the caller does not take a
    // recovered list for one that was loaded.
    if (recoveredBoardList_)
        return *recoveredBoardList_;
    return LoadResult<std::vector<Board>>::loaded(boards_);
}
