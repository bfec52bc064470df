#include "store/BoardManager.h"

#include <QFutureWatcher>
#include <QtConcurrent>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int recentEmptyQueryScore = 1000;
constexpr std::size_t boardsPerTask = 256;

} // namespace

BoardManager::FuzzyMatch BoardManager::fuzzyMatchScore(const QString& pattern, const QString& text,
    qsizetype startOffset, bool isNameComponent, std::vector<bool>& matches)
{
    BoardSearchIndex::ClusterCodes clusters;
    const BoardSearchIndex::Text readPattern = BoardSearchIndex::read(pattern, clusters);
    const BoardSearchIndex::Text readText = BoardSearchIndex::read(text, clusters);
    return BoardSearchIndex::match(readPattern, readText, startOffset, isNameComponent, matches);
}

std::optional<BoardSearchResult> BoardManager::searchBoard(const QString& query, const Board& board)
{
    const BoardSearchIndex index({ board });
    return index.score(index.prepare(query), 0);
}

const BoardSearchAnswer* BoardManager::cachedSearch(const QString& query)
{
    if (lastCacheUpdateCounter_ != folderUpdateCounter_) {
        searchCache_.clear();
        lastCacheUpdateCounter_ = folderUpdateCounter_;
    }
    const auto found = searchCache_.constFind(query);
    return found == searchCache_.cend() ? nullptr : found->get();
}

namespace {

using Results = std::vector<BoardSearchResult>;
using Hit = BoardSearchIndex::Hit;
using Index = std::shared_ptr<const BoardSearchIndex>;

// A run of boardsPerTask boards and what its worker found there.
struct Slice {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<Hit> hits; // best first; equal scores in board order
    std::vector<std::uint32_t> matched; // the places of the hits' true flags
    Results found; // the hits as results
};

// One query scored over the whole index on the thread pool, a slice per task. Everything a
// worker reads is the run's own or immutable, so the store may change meanwhile.
struct SearchRun {
    SearchRun(Index searched, const QString& query, QSet<QUuid> recentBoards)
        : index(std::move(searched))
        , prepared(index->prepare(query))
        , recent(std::move(recentBoards))
    {
        for (std::size_t start = 0; start < index->size(); start += boardsPerTask)
            slices.push_back({ start, std::min(index->size(), start + boardsPerTask), {}, {}, {} });
    }

    // A worker's part: the slice's matches sorted in short, then made into results, so that the
    // main thread only moves them.
    void score(Slice& slice) const
    {
        slice.hits = index->hitsInRange(prepared, slice.begin, slice.end, recent, slice.matched);
        std::stable_sort(slice.hits.begin(), slice.hits.end(),
            [](const Hit& a, const Hit& b) { return a.score > b.score; });
        slice.found.reserve(slice.hits.size());
        for (const Hit& hit : slice.hits)
            slice.found.push_back(index->result(hit, slice.matched));
    }

    // Every slice's matches, best first; equal scores keep the order of the boards. `answer`
    // gets the same in short, for the cache.
    Results merge(BoardSearchAnswer& answer)
    {
        struct Head {
            int score;
            std::uint32_t slice;
            std::uint32_t next;
        };
        // A heap whose top is the best head: the higher score, then the earlier slice.
        const auto worse = [](const Head& a, const Head& b) {
            return a.score != b.score ? a.score < b.score : a.slice > b.slice;
        };
        std::vector<Head> heads;
        std::size_t total = 0;
        for (std::size_t i = 0; i < slices.size(); ++i) {
            total += slices[i].hits.size();
            if (!slices[i].hits.empty())
                heads.push_back({ slices[i].hits.front().score, std::uint32_t(i), 0 });
        }
        std::make_heap(heads.begin(), heads.end(), worse);
        Results all;
        all.reserve(total);
        answer.index = index;
        answer.hits.reserve(total);
        answer.runOfHit.reserve(total);
        while (!heads.empty()) {
            std::pop_heap(heads.begin(), heads.end(), worse);
            Head& head = heads.back();
            Slice& slice = slices[head.slice];
            all.push_back(std::move(slice.found[head.next]));
            answer.hits.push_back(slice.hits[head.next]);
            answer.runOfHit.push_back(head.slice);
            if (++head.next == slice.hits.size()) {
                heads.pop_back();
                continue;
            }
            head.score = slice.hits[head.next].score;
            std::push_heap(heads.begin(), heads.end(), worse);
        }
        answer.matched.reserve(slices.size());
        for (Slice& slice : slices)
            answer.matched.push_back(std::move(slice.matched));
        return all;
    }

    const Index index;
    const BoardSearchIndex::Query prepared;
    const QSet<QUuid> recent;
    std::vector<Slice> slices;
};

} // namespace

const BoardSearchIndex& BoardManager::searchIndex()
{
    if (!searchIndex_)
        searchIndex_ = std::make_shared<const BoardSearchIndex>(boards_);
    return *searchIndex_;
}

std::vector<BoardSearchResult> BoardManager::searchBoardsNow(const QString& query)
{
    if (query.isEmpty()) {
        Results listed;
        for (const SortedBoard& entry : getBoardsSortedByRecency())
            listed.push_back(
                { entry.board, {}, entry.isRecent ? recentEmptyQueryScore : 0, entry.isRecent });
        return listed;
    }
    if (const BoardSearchAnswer* cached = cachedSearch(query))
        return cached->results();
    searchIndex();
    SearchRun run(searchIndex_, query, recentBoardsSet_);
    QtConcurrent::blockingMap(run.slices, [&run](Slice& slice) { run.score(slice); });
    auto answer = std::make_shared<BoardSearchAnswer>();
    Results results = run.merge(*answer);
    searchCache_.insert(query, std::move(answer));
    return results;
}

void BoardManager::searchBoards(
    const QString& query, std::function<void(const std::vector<BoardSearchResult>&)> done)
{
    const quint64 ticket = ++latestSearch_;
    if (query.isEmpty() || cachedSearch(query)) {
        done(searchBoardsNow(query));
        return;
    }
    // The workers share the run with this side; the store's state stays on the main thread.
    searchIndex();
    const auto run = std::make_shared<SearchRun>(searchIndex_, query, recentBoardsSet_);
    const qint64 counter = folderUpdateCounter_;
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
        [this, watcher, run, query, ticket, counter, done = std::move(done)] {
            watcher->deleteLater();
            if (ticket != latestSearch_)
                return; // a newer search was started
            if (counter != folderUpdateCounter_) {
                searchBoards(query, done); // the boards changed while it ran
                return;
            }
            cachedSearch(query);
            auto answer = std::make_shared<BoardSearchAnswer>();
            const Results results = run->merge(*answer);
            searchCache_.insert(query, std::move(answer));
            done(results);
        });
    watcher->setFuture(QtConcurrent::map(run->slices, [run](Slice& slice) { run->score(slice); }));
}
