/*
 * Keeps the list of boards for the palette's query and acts on the row the user picks. A query
 * goes from updateFilteredBoards() to startSearch(), and its answer comes back through
 * finishSearch(), or giveUpSearch() when time runs out; both store the list and then run a choice
 * that was waiting. searchTask_ ties these together: while it is set a search is out, choices are
 * postponed, and an answer with another number is ignored.
 */
#include "ui/palette/BoardSearch.h"

#include "commands/CommandCalls.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/ToggleViewCommand.h"
#include "models/CommandIds.h"
#include "store/BoardManager.h"

#include <QPointer>

#include <cstdio>

namespace {

constexpr int recentBoardScore = 1000;

// Whether two lists would show the same rows: a board renamed keeps its id, so its texts count.
bool sameRows(const std::vector<BoardSearchResult>& a, const std::vector<BoardSearchResult>& b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
        [](const BoardSearchResult& x, const BoardSearchResult& y) {
            return x.board.id == y.board.id && x.score == y.score && x.isRecent == y.isRecent
                && x.matches == y.matches && x.board.name == y.board.name
                && x.board.path == y.board.path;
        });
}

} // namespace

BoardSearch::BoardSearch(BoardManager& boardManager, CommandRegistry& commandRegistry,
    AnnotationManager& annotationManager, CommandPalettePages& commandPalette, const Clock& clock,
    QObject* parent)
    : QObject(parent)
    , boardManager_(boardManager)
    , commandRegistry_(commandRegistry)
    , annotationManager_(annotationManager)
    , commandPalette_(commandPalette)
    , searchTimeout_(clock, searchTimeoutSeconds, [this] { giveUpSearch(); })
{
}

std::vector<BoardSearchResult> BoardSearch::recencyList() const
{
    std::vector<BoardSearchResult> listed;
    for (const SortedBoard& entry : boardManager_.getBoardsSortedByRecency())
        listed.push_back(
            { entry.board, {}, entry.isRecent ? recentBoardScore : 0, entry.isRecent });
    return listed;
}

void BoardSearch::updateFilteredBoards(const QString& query)
{
    const bool sameKey = query == lastSearchText_
        && boardManager_.folderUpdateCounter() == lastBoardUpdateCounter_
        && boardManager_.selectedBoardId() == lastSelectedBoardId_;
    // An empty list is never taken as current: the store may have had nothing yet.
    if (sameKey && (!cachedFilteredBoards_.empty() || searchTask_))
        return;
    // Dropped for a new query, but kept when the boards or the selection changed: the choice then
    // waits for the repeated search.
    if (query != lastSearchText_)
        pendingChoice_ = nullptr;
    // Recorded before the search starts, so a further call for the same three values, even one
    // made from filteredBoardsChanged, finds them current.
    lastSearchText_ = query;
    lastBoardUpdateCounter_ = boardManager_.folderUpdateCounter();
    lastSelectedBoardId_ = boardManager_.selectedBoardId();
    startSearch(query);
}

void BoardSearch::startSearch(const QString& query)
{
    // A newer search supersedes the one in flight, whose answer is then dropped.
    searchTask_.reset();
    searchTimeout_.cancel();
    if (query.isEmpty()) {
        storeList(recencyList());
        return;
    }
    // Numbers are not reused. If search 1 is replaced by search 2, the late answer of 1 finds
    // searchTask_ at 2 and is dropped.
    const quint64 task = ++searchesStarted_;
    searchTask_ = task;
    // Both the number and the timer are set before the store is called: an answer given during the
    // call must match the number and must find the timer running to cancel it.
    searchTimeout_.request();
    // The store may answer before it returns (a cached query) or after this page is gone.
    boardManager_.searchBoards(query,
        [page = QPointer<BoardSearch>(this), task](const std::vector<BoardSearchResult>& found) {
            if (page && page->searchTask_ == task)
                page->finishSearch(found);
        });
}

void BoardSearch::finishSearch(const std::vector<BoardSearchResult>& results)
{
    // Cleared before the waiting choice runs; otherwise that choice would see a search still out
    // and postpone itself again.
    searchTask_.reset();
    searchTimeout_.cancel();
    storeList(results);
    runPendingChoice();
}

void BoardSearch::giveUpSearch()
{
    // Nothing is in flight, so the list and its rows stay as they are.
    if (!searchTask_)
        return;
    searchTask_.reset();
    std::fputs("Search timeout or error: TimeoutError()\n", stdout);
    std::fflush(stdout);
    storeList(recencyList());
    runPendingChoice();
}

void BoardSearch::runPendingChoice()
{
    if (!pendingChoice_)
        return;
    // Taken out of the member before the call, because the choice may start work that stores a new
    // one. The explicit null is needed since a moved-from std::function has no specified content.
    const std::function<void()> choice = std::move(pendingChoice_);
    pendingChoice_ = nullptr;
    choice();
}

void BoardSearch::storeList(std::vector<BoardSearchResult> boards)
{
    // An equal list leaves the stored rows alone and emits nothing, so listeners do not rebuild
    // for a repeated search.
    if (sameRows(boards, cachedFilteredBoards_))
        return;
    cachedFilteredBoards_ = std::move(boards);
    emit filteredBoardsChanged();
}

void BoardSearch::setupBoardManagerObservation()
{
    // Repeated calls connect once, but each still queues a search.
    if (!observing_) {
        observing_ = true;
        // Queued, so that the store has finished the operation before it is searched again.
        const auto searchAgain = [this] { updateFilteredBoards(lastSearchText_); };
        connect(&boardManager_, &BoardManager::folderUpdateCounterChanged, this, searchAgain,
            Qt::QueuedConnection);
        connect(&boardManager_, &BoardManager::selectedBoardIdChanged, this, searchAgain,
            Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(
        this, [this] { updateFilteredBoards(lastSearchText_); }, Qt::QueuedConnection);
}

const std::vector<BoardSearchResult>& BoardSearch::filteredBoards() const
{
    // Rebuilt at every call in this state, so the returned reference shows new content after the
    // next call. A non-empty query without hits falls through and gives the empty list.
    if (cachedFilteredBoards_.empty() && lastSearchText_.isEmpty()) {
        recencyFallback_ = recencyList();
        return recencyFallback_;
    }
    return cachedFilteredBoards_;
}

void BoardSearch::executeSelectedBoard(int selectedIndex, const QString& query)
{
    // The call is repeated with the same index once the answer is stored. A different query is not
    // held back by the running search.
    if (searchTask_ && query == lastSearchText_) {
        pendingChoice_
            = [this, selectedIndex, query] { executeSelectedBoard(selectedIndex, query); };
        return;
    }
    // With 3 boards, indexes 0 to 2 open a board, 3 is the create row, and 4 is refused.
    const int rowCount = int(filteredBoards().size());
    if (selectedIndex < 0 || selectedIndex > rowCount)
        return;
    if (selectedIndex < rowCount) {
        openBoard(filteredBoards()[std::size_t(selectedIndex)].board);
        return;
    }
    if (getCreateBoardDisplayInfo(query).isValid)
        createNewBoard(query);
}

void BoardSearch::selectAndOpenBoard(int at)
{
    // There is no query to compare here, so any search in flight postpones the choice.
    if (searchTask_) {
        pendingChoice_ = [this, at] { selectAndOpenBoard(at); };
        return;
    }
    if (at >= 0 && std::size_t(at) < filteredBoards().size())
        openBoard(filteredBoards()[std::size_t(at)].board);
}

void BoardSearch::openBoard(const Board& board)
{
    // The palette stays open when the command did not run.
    if (runSelectBoard(board.id))
        commandPalette_.hide();
}

bool BoardSearch::runSelectBoard(QUuid boardId)
{
    return commandRegistry_.runner().run(SelectBoard { boardId });
}
