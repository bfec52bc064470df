/*
 * Scores a text against a pattern in one left-to-right pass, without backtracking. Both sides are
 * first turned into lower-cased characters, stored either as a plain string or, where a character
 * needs several code units, with a table of offsets. Indexes therefore count characters rather
 * than code units, and the resulting flags line up with the characters of the original text. The
 * pattern is prepared once per scorer, so one scorer can serve many texts.
 */
#include "ui/palette/PaletteFuzzyScorer.h"

#include "extensions/StringExtensions.h"

#include <QChar>
#include <QStringList>

#include <algorithm>

namespace {

constexpr qint64 exactMatchScore = 10000;
constexpr qint64 firstCharacterScore = 1000;
constexpr qint64 firstMatchElsewhereScore = 100;
constexpr qint64 runStepScore = 100;
constexpr qint64 gapScore = 10;
constexpr qint64 afterNonLetterScore = 300;
constexpr qint64 completeMatchScore = 500;

char32_t firstCodePoint(QStringView character)
{
    if (character.size() > 1 && character.at(0).isHighSurrogate()
        && character.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(character.at(0), character.at(1));
    return character.isEmpty() ? 0 : character.at(0).unicode();
}

} // namespace

// Leaves starts_ empty in the simple case, which the other methods take as the sign that an index
// is also a code unit position. Otherwise each piece is lower-cased separately and its offset
// noted: two pieces with lower-cased lengths 2 and 1 give the offsets 0, 2, 3.
LowercasedCharacters::LowercasedCharacters(const QString& text)
{
    if (hasOneCodeUnitPerCharacter(text)) {
        characters_ = text.toLower();
        return;
    }
    const QStringList pieces = userPerceivedCharacters(text);
    starts_.reserve(pieces.size() + 1);
    for (const QString& piece : pieces) {
        starts_.push_back(characters_.size());
        characters_ += piece.toLower();
    }
    // The closing offset lets at() find the end of the last character, and is why size() subtracts
    // one.
    starts_.push_back(characters_.size());
}

qsizetype LowercasedCharacters::size() const
{
    return starts_.empty() ? characters_.size() : qsizetype(starts_.size()) - 1;
}

QStringView LowercasedCharacters::at(qsizetype index) const
{
    if (starts_.empty())
        return QStringView(characters_).sliced(index, 1);
    const qsizetype start = starts_[size_t(index)];
    return QStringView(characters_).sliced(start, starts_[size_t(index) + 1] - start);
}

// Compares single code units when both texts are stored plainly; if either has offsets, views are
// compared, so the two forms can be mixed.
bool LowercasedCharacters::equals(
    qsizetype index, const LowercasedCharacters& other, qsizetype otherIndex) const
{
    if (starts_.empty() && other.starts_.empty())
        return characters_.at(index) == other.characters_.at(otherIndex);
    return at(index) == other.at(otherIndex);
}

bool LowercasedCharacters::isLetterAt(qsizetype index) const
{
    if (starts_.empty())
        return characters_.at(index).isLetter();
    return QChar::isLetter(firstCodePoint(at(index)));
}

bool LowercasedCharacters::operator==(const LowercasedCharacters& other) const
{
    if (size() != other.size())
        return false;
    if (starts_.empty() && other.starts_.empty())
        return characters_ == other.characters_;
    // With offsets in play, equal code units could still be divided into characters differently,
    // so the comparison goes character by character.
    for (qsizetype i = 0; i < size(); ++i) {
        if (at(i) != other.at(i))
            return false;
    }
    return true;
}

bool PaletteFuzzyMatch::isMatch() const
{
    return std::find(matches.begin(), matches.end(), true) != matches.end();
}

PaletteFuzzyScorer::PaletteFuzzyScorer(const QString& pattern)
    : pattern_(pattern)
{
}

PaletteFuzzyMatch PaletteFuzzyScorer::match(const QString& text) const
{
    return match(LowercasedCharacters(text));
}

// For example, "ab" in "abc" scores 1000 + 200 + 500 = 1700, while "bc" in "abc" scores 110 for
// the b, 100 for the adjacent c and 500 for completing, 710 in all.
PaletteFuzzyMatch PaletteFuzzyScorer::match(const LowercasedCharacters& text) const
{
    const qsizetype length = text.size();
    PaletteFuzzyMatch result { std::vector<bool>(size_t(length), false), 0 };
    if (pattern_.isEmpty())
        return result;
    if (text == pattern_) {
        result.matches.assign(size_t(length), true);
        result.score = exactMatchScore;
        return result;
    }
    if (length == 0)
        return result;

    qsizetype next = 0; // the pattern character wanted next
    qsizetype run = 0;
    qsizetype lastMatch = -1;
    qint64 score = 0;
    // Both texts are known to be non-empty here, so index 0 exists in each. The first character is
    // handled apart because it has no predecessor for the loop to look at.
    if (text.equals(0, pattern_, 0)) {
        result.matches[0] = true;
        if (pattern_.size() == 1) {
            result.score = firstCharacterScore + completeMatchScore;
            return result;
        }
        score = firstCharacterScore;
        next = 1;
        // The first character counts as a run of one, so an adjacent second match earns 200. After
        // a gap the run restarts at 0, and the next adjacent match earns only 100.
        run = 1;
        lastMatch = 0;
    }
    for (qsizetype j = 1; j < length; ++j) {
        if (!text.equals(j, pattern_, next))
            continue;
        result.matches[size_t(j)] = true;
        // This adds to the gap score below, so a first match past the start earns 110 before any
        // bonus for following a non-letter.
        if (lastMatch < 0)
            score += firstMatchElsewhereScore;
        if (lastMatch == j - 1) {
            ++run;
            score += runStepScore * run;
        } else {
            score += gapScore;
            run = 0;
        }
        if (!text.isLetterAt(j - 1))
            score += afterNonLetterScore;
        lastMatch = j;
        if (++next == pattern_.size()) {
            result.score = score + completeMatchScore;
            return result;
        }
    }
    // The text ended before the pattern did: the flags set on the way are cleared so that
    // isMatch() is false, and the partial score is dropped.
    result.matches.assign(size_t(length), false);
    return result;
}
