#pragma once

#include "models/Board.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// One search result: the board, one flag per character of its full path (true where the query
// matched), its score, higher being better, and whether it is among the recent boards.
struct BoardSearchResult {
    Board board;
    std::vector<bool> matches;
    int score = 0;
    bool isRecent = false;
};

// The boards as the board search reads them: each name and full path lower-cased and split into
// characters once, so that a query only compares codes. Immutable once made, so worker threads
// may score it while the store goes on; the store makes a new one when its board list changes.
class BoardSearchIndex {
public:
    struct FuzzyMatch {
        bool matched = false;
        int score = 0;
    };

    // A text as the scorer reads it: lower-cased, and its characters (grapheme clusters) as
    // codes: the code point, or for a cluster of several a code above the Unicode range that
    // equal clusters share.
    struct Text {
        QString lowered;
        std::vector<char32_t> codes;
    };
    // Cluster text → its code.
    using ClusterCodes = QHash<QString, char32_t>;

    // A query read once for every board: without its spaces, and word by word.
    struct Query {
        QString text;
        Text compact;
        qsizetype compactLength = 0; // characters of the query without spaces, as typed
        std::vector<Text> words;
    };

    explicit BoardSearchIndex(const std::vector<Board>& boards);

    std::size_t size() const { return entries_.size(); }
    // The query with codes that agree with this index's.
    Query prepare(const QString& query) const;
    // The board at that index against the query, as BoardManager::searchBoard describes it.
    std::optional<BoardSearchResult> score(const Query& query, std::size_t index) const;
    // A matching board in short, as a search keeps it until results are asked for: the board's
    // place in the index, its score (a recent one 500 points higher), its number of flags and
    // where the places of its true flags lie in the places kept beside it.
    struct Hit {
        std::size_t index = 0;
        std::size_t flagCount = 0;
        std::size_t matchedAt = 0;
        std::size_t matchedCount = 0;
        int score = 0;
        bool isRecent = false;
    };
    // The matching boards of [begin, end), in order; the places of each one's true flags are
    // added to `matched`.
    std::vector<Hit> hitsInRange(const Query& query, std::size_t begin, std::size_t end,
        const QSet<QUuid>& recent, std::vector<std::uint32_t>& matched) const;
    // The result a hit of this index stands for, with its true flags at the places in `matched`.
    BoardSearchResult result(const Hit& hit, const std::vector<std::uint32_t>& matched) const;

    // The text read with the given cluster codes, which gain any cluster new to them.
    static Text read(const QString& text, ClusterCodes& clusters);
    // The number of characters of a text as it is, as the flags of a result count them.
    static qsizetype characterCount(const QString& text);
    // The scorer of BoardManager::fuzzyMatchScore on texts already read with one table.
    static FuzzyMatch match(const Text& pattern, const Text& text, qsizetype startOffset,
        bool isNameComponent, std::vector<bool>& matches);

private:
    struct Entry {
        Board board;
        Text name;
        Text fullPath;
        // Characters of the texts as stored, not lower-cased.
        qsizetype nameLength = 0;
        qsizetype pathLength = 0;
        qsizetype fullPathLength = 0;
    };

    // The entry's score for the query, its flags written into `matches` (resized to its full
    // path); nothing when it does not match.
    static std::optional<int> scoreInto(
        const Query& query, const Entry& entry, std::vector<bool>& matches);

    std::vector<Entry> entries_;
    ClusterCodes clusters_;
};

// A search's answer in short, as the cache keeps it: the matching boards best first, read from
// the index they were scored in, with the matched places of each run of boards they came from.
// Made into results each time it is handed out, so that a search makes its results once.
struct BoardSearchAnswer {
    std::shared_ptr<const BoardSearchIndex> index;
    std::vector<BoardSearchIndex::Hit> hits;
    std::vector<std::uint32_t> runOfHit; // which of `matched` holds each hit's places
    std::vector<std::vector<std::uint32_t>> matched;

    std::vector<BoardSearchResult> results() const;
};
