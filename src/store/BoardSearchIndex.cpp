/*
 * Scores boards against a typed query by fuzzy matching and marks the characters that matched.
 * Each board's name and full path are lowercased and turned into character codes once, when the
 * index is built; prepare does the same for the query, with a copy of the index's cluster table so
 * that equal clusters get equal codes. Scoring tries the name, then the full path, then the
 * separate words. For a range of boards it stores only the positions of matched characters, which
 * are expanded to flags when results are made.
 */
#include "store/BoardSearchIndex.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

constexpr int exactNameBonus = 50000;
constexpr int recentBonus = 500;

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

// QString::toLower, with a quick path for text of ASCII alone (most names), where lowering maps
// A–Z and nothing else.
QString lowered(const QString& text)
{
    bool hasUpper = false;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return text.toLower();
        hasUpper |= c.unicode() >= u'A' && c.unicode() <= u'Z';
    }
    // Returning the text itself shares its data, so a name already in lower case costs no
    // allocation.
    if (!hasUpper)
        return text;
    QString result = text;
    for (QChar& c : result) {
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return result;
}

// The characters of a text as it is, each as one code: its code point, or, for a cluster of
// several, a code above the Unicode range shared through the table by equal clusters.
std::vector<char32_t> characterCodes(const QString& text, BoardSearchIndex::ClusterCodes& clusters)
{
    std::vector<char32_t> codes;
    codes.reserve(std::size_t(text.size()));
    if (!hasClusters(text)) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            // A surrogate pair becomes one code, so D83D DE00 gives 0x1F600. A surrogate without
            // its partner is kept as a code of its own.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                codes.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
                ++i;
            } else {
                codes.push_back(c.unicode());
            }
        }
        return codes;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder returns -1 when no boundary is left, which ends the loop.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        const QString cluster = text.mid(start, end - start);
        const char32_t first = cluster.toUcs4().value(0);
        // A lone code point keeps its own value here too, so texts with and without clusters can
        // be compared.
        if (cluster.toUcs4().size() == 1) {
            codes.push_back(first);
        } else {
            auto known = clusters.constFind(cluster);
            // The table's size before the insertion is the next free number: the first cluster
            // gets 0x110000, the second 0x110001. Unicode ends at 0x10FFFF, so these never meet a
            // real code point. Entries must not be removed, or a number could be given twice.
            if (known == clusters.cend())
                known = clusters.insert(cluster, char32_t(0x110000 + clusters.size()));
            codes.push_back(*known);
        }
        start = end;
    }
    return codes;
}

} // namespace

qsizetype BoardSearchIndex::characterCount(const QString& text)
{
    if (!hasClusters(text)) {
        qsizetype count = text.size();
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
                --count; // a pair is one code point
                ++i;
            }
        }
        return count;
    }
    // A throwaway table is enough, as only the number of codes is used.
    BoardSearchIndex::ClusterCodes clusters;
    return qsizetype(characterCodes(text, clusters).size());
}

// The codes of two texts are comparable only if both were read through the same table, or one
// through a copy that extends the other's.
BoardSearchIndex::Text BoardSearchIndex::read(const QString& text, ClusterCodes& clusters)
{
    Text read { lowered(text), {} };
    read.codes = characterCodes(read.lowered, clusters);
    return read;
}

// Takes each pattern character at its first place after the previous one and never goes back, so
// the score is that of the leftmost match, not the best: "ab" in "a ab" takes places 0 and 3. The
// flags are written only after the whole pattern has matched; a failed try leaves them as they
// were.
BoardSearchIndex::FuzzyMatch BoardSearchIndex::match(const Text& pattern, const Text& text,
    qsizetype startOffset, bool isNameComponent, std::vector<bool>& matches)
{
    if (pattern.lowered.isEmpty())
        return { true, 0 };
    const std::vector<char32_t>& p = pattern.codes;
    const std::vector<char32_t>& t = text.codes;

    int score = text.lowered == pattern.lowered ? (isNameComponent ? 15000 : 10000) : 0;
    // The loop below reads t[0] without a check, so an empty text must leave here.
    if (t.empty())
        return {};
    // At most one per pattern character; on the stack, as this runs for every board.
    constexpr std::size_t shortPattern = 64;
    std::size_t takenOnStack[shortPattern];
    std::vector<std::size_t> takenOnHeap;
    std::size_t* taken = takenOnStack;
    if (p.size() > shortPattern) {
        takenOnHeap.resize(p.size());
        taken = takenOnHeap.data();
    }
    std::size_t takenCount = 0;
    std::size_t pi = 0;
    std::size_t ti = 0;
    std::ptrdiff_t previous = -1;
    int run = 0;
    for (;;) {
        while (t[ti] != p[pi]) {
            if (++ti == t.size())
                return {};
        }
        taken[takenCount++] = ti;
        if (previous == -1)
            score += ti == 0 ? 600 : 100;
        // Starting at -1 makes a match at place 0 count as the first of a run. Longer runs earn
        // more per character: in a name, "ab" against "abc" gets 600 + 600 + 300 + 3000 for the a,
        // 1200 + 1000 for the b and 500 at the end, 7200 in all.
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
    // True when no character of the text was left out.
    if (takenCount == t.size())
        score += isNameComponent ? 3000 : 1000;

    // The whole span of the text is rewritten, so a later match replaces an earlier one's marks:
    // cleared a word at a time, then the taken characters set.
    const auto size = qsizetype(matches.size());
    // Clamped so that an offset or text reaching beyond the flags cannot write outside them.
    const qsizetype spanBegin = std::clamp<qsizetype>(startOffset, 0, size);
    const qsizetype spanEnd = std::clamp<qsizetype>(startOffset + qsizetype(t.size()), 0, size);
    if (spanBegin < spanEnd)
        std::fill(matches.begin() + spanBegin, matches.begin() + spanEnd, false);
    for (std::size_t k = 0; k < takenCount; ++k) {
        const qsizetype at = startOffset + qsizetype(taken[k]);
        if (at >= 0 && at < size)
            matches[std::size_t(at)] = true;
    }
    return { true, score };
}

BoardSearchIndex::BoardSearchIndex(const std::vector<Board>& boards)
{
    entries_.reserve(boards.size());
    // The lengths are counted on the original texts, not the lowercased ones, and the full path's
    // length sets the number of flags.
    for (const Board& board : boards) {
        const QString fullPath = board.fullPath();
        entries_.push_back({ board, read(board.name, clusters_), read(fullPath, clusters_),
            characterCount(board.name), characterCount(board.path), characterCount(fullPath) });
    }
}

BoardSearchIndex::Query BoardSearchIndex::prepare(const QString& query) const
{
    // A copy: clusters only the query has get codes of their own, which no board text holds.
    ClusterCodes clusters = clusters_;
    Query prepared;
    prepared.text = query;
    // "my board" becomes the compact "myboard" of length 7 and the words "my" and "board". A query
    // of spaces alone has an empty compact text, which match accepts with score 0.
    QString compact = query;
    compact.remove(QLatin1Char(' '));
    prepared.compactLength = characterCount(compact);
    prepared.compact = read(compact, clusters);
    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A single word equals the compact text, so trying it again would gain nothing.
    if (words.size() >= 2) {
        for (const QString& word : words)
            prepared.words.push_back(read(word, clusters));
    }
    return prepared;
}

std::optional<int> BoardSearchIndex::scoreInto(
    const Query& query, const Entry& entry, std::vector<bool>& matches)
{
    if (query.text.isEmpty()) {
        matches.clear();
        return 0;
    }
    // The 1 is for the slash: a path of 4 and a name of 5 allow 10 characters. The limit applies
    // to word matches too, which could otherwise fit a longer query by using the same characters
    // twice.
    if (query.compactLength > entry.nameLength + entry.pathLength + 1)
        return std::nullopt;
    // Flags count along the full path. For "Work/Plan" the name starts at 5; without a path it
    // starts at 0.
    const qsizetype nameOffset = entry.board.path.isEmpty() ? 0 : entry.pathLength + 1;
    // Callers reuse one vector for many boards, so marks from the board before must be cleared.
    matches.assign(std::size_t(entry.fullPathLength), false);

    if (const FuzzyMatch name = match(query.compact, entry.name, nameOffset, true, matches);
        name.matched) {
        const int bonus = entry.name.lowered == query.compact.lowered ? exactNameBonus : 0;
        return name.score + bonus;
    }
    // Reached only if the name alone fails, as with "wplan" for "Work/Plan". The first way that
    // matches decides the score, even if a later one would score higher.
    if (const FuzzyMatch full = match(query.compact, entry.fullPath, 0, false, matches);
        full.matched)
        return full.score;
    if (query.words.empty())
        return std::nullopt;
    int total = 0;
    // Words may come in any order, but each must match: "plan work" finds "Work/Plan" through the
    // name for "plan" and the full path for "work".
    for (const Text& word : query.words) {
        FuzzyMatch found = match(word, entry.name, nameOffset, true, matches);
        if (!found.matched)
            found = match(word, entry.fullPath, 0, false, matches);
        if (!found.matched)
            return std::nullopt;
        total += found.score;
    }
    return total;
}

std::optional<BoardSearchResult> BoardSearchIndex::score(
    const Query& query, std::size_t index) const
{
    const Entry& entry = entries_[index];
    std::vector<bool> matches;
    const std::optional<int> score = scoreInto(query, entry, matches);
    if (!score)
        return std::nullopt;
    return BoardSearchResult { entry.board, std::move(matches), *score };
}

// Writes only to its own locals and `matched`, so several ranges can be scored at once if each has
// its own `matched`.
std::vector<BoardSearchIndex::Hit> BoardSearchIndex::hitsInRange(const Query& query,
    std::size_t begin, std::size_t end, const QSet<QUuid>& recent,
    std::vector<std::uint32_t>& matched) const
{
    std::vector<Hit> hits;
    hits.reserve(end - begin);
    // One set of flags for the whole range; only the places of a match's true ones are kept.
    std::vector<bool> matches;
    for (std::size_t i = begin; i < end; ++i) {
        const Entry& entry = entries_[i];
        if (std::optional<int> score = scoreInto(query, entry, matches)) {
            const bool isRecent = recent.contains(entry.board.id);
            // Added only here; score() gives the plain score.
            if (isRecent)
                *score += recentBonus;
            // Each hit remembers its stretch of `matched`. If 4 places are stored and this board
            // adds 3, its stretch starts at 4 and has length 3.
            const std::size_t matchedAt = matched.size();
            for (std::size_t at = 0; at < matches.size(); ++at) {
                if (matches[at])
                    matched.push_back(std::uint32_t(at));
            }
            hits.push_back(
                { i, matches.size(), matchedAt, matched.size() - matchedAt, *score, isRecent });
        }
    }
    return hits;
}

// Needs the same `matched` that hitsInRange filled for this hit, as the stretch is meaningless in
// another.
BoardSearchResult BoardSearchIndex::result(
    const Hit& hit, const std::vector<std::uint32_t>& matched) const
{
    std::vector<bool> flags(hit.flagCount);
    for (std::size_t i = hit.matchedAt; i < hit.matchedAt + hit.matchedCount; ++i)
        flags[matched[i]] = true;
    return { entries_[hit.index].board, std::move(flags), hit.score, hit.isRecent };
}

std::vector<BoardSearchResult> BoardSearchAnswer::results() const
{
    std::vector<BoardSearchResult> made;
    made.reserve(hits.size());
    // The merged hits come from several runs, and each counts its stretch within its own run's
    // places, so runOfHit picks the right list.
    for (std::size_t i = 0; i < hits.size(); ++i)
        made.push_back(index->result(hits[i], matched[runOfHit[i]]));
    return made;
}
