#pragma once

#include "platform/Debouncer.h"
#include "store/BoardSearchIndex.h"
#include "ui/palette/CreateBoardDisplayInfo.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class AnnotationManager;
class BoardManager;
class Clock;
class CommandPalettePages;
class CommandRegistry;

// The palette's board page without its widgets: the boards found for the query (every board,
// recent ones first, for an empty query), the create row below them, and opening or creating
// the board the user picks. Rows are counted as the page shows them: the boards, then the
// create row. Main thread only; the managers outlive it.
//
// The search itself runs in the board store, off the main thread. The list is searched again
// when the query, the store's boards or folders (folderUpdateCounter), or the selected board
// change; a search running for the same three is left to finish. A search that has not answered
// after 2 s is given up: "Search timeout or error: TimeoutError()" goes to standard output and
// the page lists the boards by recency. Superseded and given-up searches never write the list.
class BoardSearch : public QObject {
    Q_OBJECT
public:
    static constexpr double searchTimeoutSeconds = 2.0;

    // The clock times the search's 2 s; tests move a manual clock and fire searchTimeout().
    BoardSearch(BoardManager& boardManager, CommandRegistry& commandRegistry,
        AnnotationManager& annotationManager, CommandPalettePages& commandPalette,
        const Clock& clock, QObject* parent = nullptr);

    // ---- The board list ----

    // Searches the boards for the query (without its mode prefix, trimmed), unless the list is
    // current for it. An empty query lists every board by recency at once.
    void updateFilteredBoards(const QString& query);
    // Searches again, for the last query, whenever the store's boards, folders or selected board
    // change; and once now, after control returns to the event loop.
    void setupBoardManagerObservation();
    // The rows of the page before the create row, best first. For an empty query with nothing
    // stored yet, the recency list.
    const std::vector<BoardSearchResult>& filteredBoards() const;

    // ---- Choosing a row ----

    // A row chosen while the search for the query is still out is chosen among its answer, not
    // among the rows of an earlier query (a new query drops it).

    // The row at the index: a board is opened, the create row creates the board it offers when
    // that is valid. Nothing for an index beyond the create row or below 0.
    void executeSelectedBoard(int selectedIndex, const QString& query);
    // Opens the board of the row and hides the palette; nothing for a row not in the list or
    // without a "select_board" command.
    void selectAndOpenBoard(int at);

    // ---- The create row (BoardSearch_Create.cpp) ----

    // The board the query would create: a path "folder/…/name" (empty parts skipped), a name
    // after its last "/" or the default "Untitled MM-dd HH:mm" when the query ends in "/". For
    // an empty query an empty name at the root, valid without a test.
    CreateBoardDisplayInfo getCreateBoardDisplayInfo(const QString& query) const;
    // Creates the board the query offers, opens it and hides the palette. When the name is taken
    // and is an "Untitled" one (an empty query), a numbered one is created and opened and the
    // palette stays open. Nothing without a "create_board" command or for another taken name.
    void createNewBoard(const QString& query);
    // Opens the board through "select_board", leaving the palette as it is.
    void selectNewBoard(const Board& board);

    // The 2 s wait of the search in flight.
    Debouncer& searchTimeout() { return searchTimeout_; }
    bool isSearching() const { return searchTask_.has_value(); }

signals:
    // The list of filteredBoards() changed (not merely searched again).
    void filteredBoardsChanged();

private:
    // Every board by recency, recent ones scored 1000, without flags.
    std::vector<BoardSearchResult> recencyList() const;
    void startSearch(const QString& query);
    void finishSearch(const std::vector<BoardSearchResult>& results);
    void giveUpSearch();
    void storeList(std::vector<BoardSearchResult> boards);
    void runPendingChoice();
    void openBoard(const Board& board);
    // Opens the board through "select_board"; false without that command.
    bool runSelectBoard(QUuid boardId);

    BoardManager& boardManager_;
    CommandRegistry& commandRegistry_;
    AnnotationManager& annotationManager_;
    CommandPalettePages& commandPalette_;

    std::vector<BoardSearchResult> cachedFilteredBoards_;
    // What the stored list was made for.
    QString lastSearchText_;
    qint64 lastBoardUpdateCounter_ = -1;
    std::optional<QUuid> lastSelectedBoardId_;
    // The search in flight: its number, of those this page started.
    std::optional<quint64> searchTask_;
    quint64 searchesStarted_ = 0;
    Debouncer searchTimeout_;
    // A row chosen while the search in flight had not answered.
    std::function<void()> pendingChoice_;
    bool observing_ = false;
    // filteredBoards()' answer while nothing is stored for an empty query.
    mutable std::vector<BoardSearchResult> recencyFallback_;
};
