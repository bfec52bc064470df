#include "managers/BoardManager.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QtConcurrent>

#include <algorithm>

namespace {

constexpr int exactNameBonus = 50000;
constexpr int recentBonus = 500;
constexpr int recentEmptyQueryScore = 1000;
constexpr qsizetype boardsPerTask = 256;

// Whether a text needs grapheme clusters: combining marks and joiners make several code points
// one character.
bool hasClusters(const QString& text)
{
    for (const QChar c : text) {
        if (c.isMark() || c.unicode() == 0x200D)
            return true;
    }
    return false;
}

// The characters of a lower-cased text, each as one code: its code point, or, for a cluster of
// several, a code above the Unicode range shared through the table by equal clusters.
std::vector<char32_t> characterCodes(const QString& lowered, QHash<QString, char32_t>& clusters)
{
    std::vector<char32_t> codes;
    codes.reserve(std::size_t(lowered.size()));
    if (!hasClusters(lowered)) {
        for (qsizetype i = 0; i < lowered.size(); ++i) {
            const QChar c = lowered[i];
            if (c.isHighSurrogate() && i + 1 < lowered.size() && lowered[i + 1].isLowSurrogate()) {
                codes.push_back(QChar::surrogateToUcs4(c, lowered[i + 1]));
                ++i;
            } else {
                codes.push_back(c.unicode());
            }
        }
        return codes;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lowered);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        const QString cluster = lowered.mid(start, end - start);
        const char32_t first = cluster.toUcs4().value(0);
        if (cluster.toUcs4().size() == 1) {
            codes.push_back(first);
        } else {
            auto known = clusters.constFind(cluster);
            if (known == clusters.cend())
                known = clusters.insert(cluster, char32_t(0x110000 + clusters.size()));
            codes.push_back(*known);
        }
        start = end;
    }
    return codes;
}

// The number of characters of a text, as the scorer counts them.
qsizetype characterCount(const QString& text)
{
    QHash<QString, char32_t> clusters;
    return qsizetype(characterCodes(text, clusters).size());
}

} // namespace

BoardManager::FuzzyMatch BoardManager::fuzzyMatchScore(const QString& pattern, const QString& text,
    qsizetype startOffset, bool isNameComponent, std::vector<bool>& matches)
{
    if (pattern.isEmpty())
        return { true, 0 };
    const QString loweredPattern = pattern.toLower();
    const QString loweredText = text.toLower();
    QHash<QString, char32_t> clusters;
    const std::vector<char32_t> p = characterCodes(loweredPattern, clusters);
    const std::vector<char32_t> t = characterCodes(loweredText, clusters);

    int score = loweredText == loweredPattern ? (isNameComponent ? 15000 : 10000) : 0;
    if (t.empty())
        return {};
    std::vector<std::size_t> taken;
    taken.reserve(p.size());
    std::size_t pi = 0;
    std::size_t ti = 0;
    std::ptrdiff_t previous = -1;
    int run = 0;
    for (;;) {
        while (t[ti] != p[pi]) {
            if (++ti == t.size())
                return {};
        }
        taken.push_back(ti);
        if (previous == -1)
            score += ti == 0 ? 600 : 100;
        if (std::ptrdiff_t(ti) - 1 == previous) {
            ++run;
            score += run * 200 * (isNameComponent ? 3 : 1);
        } else {
            score += 10;
            run = 0;
        }
        if (ti == 0 || t[ti - 1] == U' ' || t[ti - 1] == U'/')
            score += 300;
        if (isNameComponent)
            score += ti == 0 ? 3000 : 1000;
        if (++pi == p.size())
            break;
        previous = std::ptrdiff_t(ti);
        if (++ti == t.size())
            return {};
    }
    score += 500;
    if (taken.size() == t.size())
        score += isNameComponent ? 3000 : 1000;

    // The whole span of the text is rewritten, so a later match replaces an earlier one's marks.
    std::size_t next = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool hit = next < taken.size() && taken[next] == i;
        if (hit)
            ++next;
        const std::size_t at = std::size_t(startOffset) + i;
        if (at < matches.size())
            matches[at] = hit;
    }
    return { true, score };
}

std::optional<BoardSearchResult> BoardManager::searchBoard(const QString& query, const Board& board)
{
    if (query.isEmpty())
        return BoardSearchResult { board, {}, 0 };
    QString compact = query;
    compact.remove(QLatin1Char(' '));
    const qsizetype nameLength = characterCount(board.name);
    const qsizetype pathLength = characterCount(board.path);
    if (characterCount(compact) > nameLength + pathLength + 1)
        return std::nullopt;
    const QString fullText = board.fullPath();
    const qsizetype nameOffset = board.path.isEmpty() ? 0 : pathLength + 1;
    BoardSearchResult result { board, std::vector<bool>(std::size_t(characterCount(fullText))), 0 };

    if (const FuzzyMatch name
        = fuzzyMatchScore(compact, board.name, nameOffset, true, result.matches);
        name.matched) {
        result.score
            = name.score + (board.name.toLower() == compact.toLower() ? exactNameBonus : 0);
        return result;
    }
    if (const FuzzyMatch full = fuzzyMatchScore(compact, fullText, 0, false, result.matches);
        full.matched) {
        result.score = full.score;
        return result;
    }
    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return std::nullopt;
    int total = 0;
    for (const QString& word : words) {
        FuzzyMatch match = fuzzyMatchScore(word, board.name, nameOffset, true, result.matches);
        if (!match.matched)
            match = fuzzyMatchScore(word, fullText, 0, false, result.matches);
        if (!match.matched)
            return std::nullopt;
        total += match.score;
    }
    result.score = total;
    return result;
}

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

// The boards of one task of a search, scored.
Results scoreBoards(
    const QString& query, const std::vector<Board>& boards, const QSet<QUuid>& recent)
{
    Results found;
    for (const Board& board : boards) {
        if (std::optional<BoardSearchResult> result = BoardManager::searchBoard(query, board)) {
            if (recent.contains(board.id))
                result->score += recentBonus;
            found.push_back(std::move(*result));
        }
    }
    return found;
}

std::vector<std::vector<Board>> slices(const std::vector<Board>& boards)
{
    std::vector<std::vector<Board>> parts;
    for (std::size_t start = 0; start < boards.size(); start += boardsPerTask) {
        const std::size_t end = std::min(boards.size(), start + std::size_t(boardsPerTask));
        parts.emplace_back(boards.begin() + qsizetype(start), boards.begin() + qsizetype(end));
    }
    return parts;
}

// The slices' answers in board order, best first; equal scores keep that order.
Results merged(std::vector<Results> parts)
{
    Results all;
    for (Results& part : parts)
        std::move(part.begin(), part.end(), std::back_inserter(all));
    std::stable_sort(all.begin(), all.end(),
        [](const BoardSearchResult& a, const BoardSearchResult& b) { return a.score > b.score; });
    return all;
}

} // namespace

std::vector<BoardSearchResult> BoardManager::searchBoardsNow(const QString& query)
{
    if (query.isEmpty()) {
        Results listed;
        for (const SortedBoard& entry : getBoardsSortedByRecency())
            listed.push_back({ entry.board, {}, entry.isRecent ? recentEmptyQueryScore : 0 });
        return listed;
    }
    if (const Results* cached = cachedSearch(query))
        return *cached;
    const QSet<QUuid> recent = recentBoardsSet_;
    const std::vector<std::vector<Board>> parts = slices(boards_);
    Results results = merged(QtConcurrent::blockingMapped<std::vector<Results>>(
        parts, [query, recent](const std::vector<Board>& part) {
            return scoreBoards(query, part, recent);
        }));
    searchCache_.insert(query, results);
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
    // The worker threads get copies; the store's state stays on the main thread.
    const qint64 counter = folderUpdateCounter_;
    const QSet<QUuid> recent = recentBoardsSet_;
    auto* watcher = new QFutureWatcher<Results>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
        [this, watcher, query, ticket, counter, done = std::move(done)] {
            watcher->deleteLater();
            if (ticket != latestSearch_)
                return; // a newer search was started
            if (counter != folderUpdateCounter_) {
                searchBoards(query, done); // the boards changed while it ran
                return;
            }
            const QList<Results> parts = watcher->future().results();
            const Results results = merged(std::vector<Results>(parts.begin(), parts.end()));
            cachedSearch(query);
            searchCache_.insert(query, results);
            done(results);
        });
    watcher->setFuture(
        QtConcurrent::mapped(slices(boards_), [query, recent](const std::vector<Board>& part) {
            return scoreBoards(query, part, recent);
        }));
}
