/*
 * Scores boards against a typed query, either blocking or in the background, and keeps the answers
 * per query. Both ways split a shared index into slices, score these on worker threads and merge
 * the partial lists into one ranking. The cache belongs to one value of the folder update counter
 * and is emptied when that counter has moved on. A background search also remembers its ticket and
 * the counter it started with, so that on finishing it can tell whether its answer is still wanted
 * and still current.
 */
#include "managers/BoardManager.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

constexpr int recentEmptyQueryScore = 1000;
constexpr std::size_t boardsPerTask = 256;

} // namespace

BoardManager::FuzzyMatch BoardManager::fuzzyMatchScore(const QString& pattern, const QString& text,
    qsizetype startOffset, bool isNameComponent, std::vector<bool>& matches)
{
    // Pattern and text are read with the same cluster table, so that their codes can be compared
    // with each other.
    BoardSearchIndex::ClusterCodes clusters;
    const BoardSearchIndex::Text readPattern = BoardSearchIndex::read(pattern, clusters);
    const BoardSearchIndex::Text readText = BoardSearchIndex::read(text, clusters);
    return BoardSearchIndex::match(readPattern, readText, startOffset, isNameComponent, matches);
}

std::optional<BoardSearchResult> BoardManager::searchBoard(const QString& query, const Board& board)
{
    // Builds an index of this one board, so the board to score is at position 0.
    const BoardSearchIndex index({ board });
    return index.score(index.prepare(query), 0);
}

// Returns null on a miss, while a stored empty result is a hit. The pointer leads into the cache
// itself, so use or copy it before the cache changes again.
const std::vector<BoardSearchResult>* BoardManager::cachedSearch(const QString& query)
{
    if (lastCacheUpdateCounter_ != folderUpdateCounter_) {
        searchCache_.clear();
        lastCacheUpdateCounter_ = folderUpdateCounter_;
    }
    const auto found = searchCache_.constFind(query);
    return found == searchCache_.cend() ? nullptr : &*found;
}

namespace {

using Results = std::vector<BoardSearchResult>;
using Index = std::shared_ptr<const BoardSearchIndex>;

// The index's boards in runs of boardsPerTask, one task each.
std::vector<std::pair<std::size_t, std::size_t>> slices(const BoardSearchIndex& index)
{
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    // For 600 boards this gives (0, 256), (256, 512) and (512, 600), the end being exclusive; an
    // empty index gives no slices.
    for (std::size_t start = 0; start < index.size(); start += boardsPerTask)
        parts.emplace_back(start, std::min(index.size(), start + boardsPerTask));
    return parts;
}

// The slices' answers in board order, best first; equal scores keep that order. The order is
// found on small keys and each result moved once, as a query can match every board.
Results merged(std::vector<Results> parts)
{
    struct Key {
        int score;
        std::uint32_t part;
        std::uint32_t index;
    };
    std::vector<Key> keys;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        for (std::size_t index = 0; index < parts[part].size(); ++index)
            keys.push_back({ parts[part][index].score, std::uint32_t(part), std::uint32_t(index) });
    }
    // The keys were added slice by slice in board order, so a stable sort is what keeps ties in
    // that order: scores 5 and 9 in the first slice and 9 in the second come out as first 9,
    // second 9, 5.
    std::stable_sort(
        keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.score > b.score; });
    Results all;
    all.reserve(keys.size());
    for (const Key& key : keys)
        all.push_back(std::move(parts[key.part][key.index]));
    return all;
}

} // namespace

const BoardSearchIndex& BoardManager::searchIndex()
{
    if (!searchIndex_)
        searchIndex_ = std::make_shared<const BoardSearchIndex>(boards_);
    return *searchIndex_;
}

std::vector<BoardSearchResult> BoardManager::searchBoardsNow(const QString& query)
{
    // An empty query lists the boards by recency without scoring or caching: recent ones get 1000,
    // the others 0.
    if (query.isEmpty()) {
        Results listed;
        for (const SortedBoard& entry : getBoardsSortedByRecency())
            listed.push_back(
                { entry.board, {}, entry.isRecent ? recentEmptyQueryScore : 0, entry.isRecent });
        return listed;
    }
    if (const Results* cached = cachedSearch(query))
        return *cached;
    const BoardSearchIndex& index = searchIndex();
    const BoardSearchIndex::Query prepared = index.prepare(query);
    // Capturing references is fine here because the blocking call returns only after every slice
    // is done.
    const QSet<QUuid>& recent = recentBoardsSet_;
    Results results = merged(QtConcurrent::blockingMapped<std::vector<Results>>(
        slices(index), [&index, &prepared, &recent](std::pair<std::size_t, std::size_t> part) {
            return index.scoreRange(prepared, part.first, part.second, recent);
        }));
    searchCache_.insert(query, results);
    return results;
}

void BoardManager::searchBoards(
    const QString& query, std::function<void(const std::vector<BoardSearchResult>&)> done)
{
    // Taken before the cache is looked at, so that an immediate answer also outdates a search
    // still running.
    const quint64 ticket = ++latestSearch_;
    if (query.isEmpty() || cachedSearch(query)) {
        // Here the callback runs before this function returns; otherwise it runs later, from the
        // watcher's signal.
        done(searchBoardsNow(query));
        return;
    }
    // The worker threads share the index, which never changes, and get copies of the rest; the
    // store's state stays on the main thread.
    searchIndex();
    // This shared pointer keeps the index alive for the workers even if the store replaces its own
    // meanwhile.
    const Index index = searchIndex_;
    const auto prepared = std::make_shared<const BoardSearchIndex::Query>(index->prepare(query));
    const qint64 counter = folderUpdateCounter_;
    const QSet<QUuid> recent = recentBoardsSet_;
    auto* watcher = new QFutureWatcher<Results>(this);
    // Connected before the future is set, so that even a very quick search cannot finish
    // unnoticed.
    connect(watcher, &QFutureWatcherBase::finished, this,
        [this, watcher, query, ticket, counter, done = std::move(done)] {
            watcher->deleteLater();
            if (ticket != latestSearch_)
                return; // a newer search was started
            if (counter != folderUpdateCounter_) {
                // The new call takes a fresh ticket and reads the changed boards; the outdated
                // results are dropped, not cached.
                searchBoards(query, done); // the boards changed while it ran
                return;
            }
            QList<Results> parts = watcher->future().results();
            const Results results = merged(std::vector<Results>(
                std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end())));
            // Called only for its side effect: it empties an outdated cache and notes the current
            // counter. Without it, the next lookup could throw away the result inserted below.
            cachedSearch(query);
            searchCache_.insert(query, results);
            done(results);
        });
    watcher->setFuture(QtConcurrent::mapped(
        slices(*index), [index, prepared, recent](std::pair<std::size_t, std::size_t> part) {
            return index->scoreRange(*prepared, part.first, part.second, recent);
        }));
}
