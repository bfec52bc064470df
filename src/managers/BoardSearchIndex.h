#pragma once

#include "models/Board.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <cstddef>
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
    // The matching boards of [begin, end), in order, each recent one 500 points higher.
    std::vector<BoardSearchResult> scoreRange(
        const Query& query, std::size_t begin, std::size_t end, const QSet<QUuid>& recent) const;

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
