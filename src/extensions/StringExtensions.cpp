/*
 * Holds the text rules for searching, for colour suffixes in names and for ordering versions. A
 * fuzzy search takes a fast path over code units when both texts allow it, and otherwise splits
 * them into graphemes and compares composed, lower-case forms. The suffix functions cut at the
 * last dot and look the word up in one constant table, so a name's icon colour and its shown form
 * agree on what counts as a colour word.
 */
#include "extensions/StringExtensions.h"

#include "models/StandardColors.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <utility>

const std::array<SuffixColor, 9>& suffixColors()
{
    static const std::array<SuffixColor, 9> table { {
        { QLatin1String("red"), StandardColors::red },
        { QLatin1String("green"), StandardColors::green },
        { QLatin1String("yellow"), StandardColors::yellow },
        { QLatin1String("orange"), StandardColors::orange },
        { QLatin1String("purple"), StandardColors::purple },
        { QLatin1String("pink"), StandardColors::pink },
        { QLatin1String("gray"), StandardColors::gray },
        { QLatin1String("grey"), StandardColors::gray },
        { QLatin1String("blue"), StandardColors::blue },
    } };
    return table;
}

namespace {

// Returns a pointer into the static table, which stays valid until the program ends, or null when
// the word is no colour word. The whole word has to match, so "bluish" finds nothing.
const SuffixColor* suffixColorNamed(const QString& word)
{
    const QString lowered = word.toLower();
    for (const SuffixColor& entry : suffixColors()) {
        if (lowered == entry.word)
            return &entry;
    }
    return nullptr;
}

// Canonically equivalent characters compare equal once both are in composed form.
QString comparable(const QString& character)
{
    return character.toLower().normalized(QString::NormalizationForm_C);
}

// fuzzyMatch for texts whose code units are their characters: no split, no allocation per
// character.
std::optional<FuzzySearchResult> matchCodeUnits(const QString& text, const QString& pattern)
{
    FuzzySearchResult result;
    result.matches.assign(size_t(text.size()), false);
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size() && next < pattern.size(); ++i) {
        // The earliest fitting character is taken and never given back: "nn" in "banana" flags
        // positions 2 and 4 and scores 2. For a subsequence this greedy choice misses no match.
        if (text.at(i).toLower() == pattern.at(next).toLower()) {
            result.matches[size_t(i)] = true;
            ++result.score;
            ++next;
        }
    }
    if (next < pattern.size())
        return std::nullopt;
    return result;
}

} // namespace

bool hasOneCodeUnitPerCharacter(const QString& text)
{
    return std::all_of(text.begin(), text.end(),
        [](QChar unit) { return unit.unicode() < 0x80 && unit != QLatin1Char('\r'); });
}

QStringList userPerceivedCharacters(const QString& text)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder starts at position 0, so the first boundary it reports is the end of the first
    // character. An empty text has no further boundary and gives an empty list.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        characters << text.mid(start, end - start);
        start = end;
    }
    return characters;
}

std::optional<FuzzySearchResult> fuzzyMatch(const QString& text, const QString& pattern)
{
    // Both texts have to qualify, since the fast path pairs one unit of the text with one unit of
    // the pattern.
    if (hasOneCodeUnitPerCharacter(text) && hasOneCodeUnitPerCharacter(pattern))
        return matchCodeUnits(text, pattern);
    // Each character of the text is lower-cased on its own so that every flag stays on the
    // character it belongs to, even where lower-casing would change the length of the text.
    const QStringList characters = userPerceivedCharacters(text);
    FuzzySearchResult result;
    result.matches.assign(characters.size(), false);
    if (pattern.isEmpty())
        return result;
    if (characters.isEmpty())
        return std::nullopt;

    // The pattern may be lower-cased as a whole: no flag points into it, so a change of its length
    // misplaces nothing.
    QStringList wanted = userPerceivedCharacters(pattern.toLower());
    for (QString& character : wanted)
        character = character.normalized(QString::NormalizationForm_C);

    qsizetype next = 0;
    for (qsizetype i = 0; i < characters.size() && next < wanted.size(); ++i) {
        if (comparable(characters.at(i)) == wanted.at(next)) {
            result.matches[i] = true;
            ++result.score;
            ++next;
        }
    }
    if (next < wanted.size())
        return std::nullopt;
    return result;
}

QString colorSuffix(const QString& name)
{
    // From the last dot alone: a name may be a whole pasted text.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QStringLiteral("blue");
    // A name that ends in a dot gives an empty suffix, which is no colour word, so its icon falls
    // back to blue.
    return name.mid(dot + 1);
}

Color folderIconColor(const QString& name)
{
    const SuffixColor* entry = suffixColorNamed(colorSuffix(name));
    return entry ? entry->color : StandardColors::blue;
}

QString unsuffixed(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "Notes 1.2" stays whole because "2" is no colour word, while "Main.Board.Blue" becomes
    // "Main.Board".
    if (dot < 0 || !suffixColorNamed(name.mid(dot + 1)))
        return name;
    return name.left(dot);
}

namespace {

bool isAsciiDigit(QChar character)
{
    // QChar::isDigit would also accept the digits of other scripts, whose codes do not compare by
    // value with ASCII ones.
    return character >= u'0' && character <= u'9';
}

// The digit run at `position` without its leading zeros; `position` moves past the run.
QStringView digitRun(const QString& text, qsizetype& position)
{
    const qsizetype start = position;
    while (position < text.size() && isAsciiDigit(text[position]))
        ++position;
    qsizetype first = start;
    // Stops one short of the end of the run, so "000" leaves "0" and not an empty view.
    while (first < position - 1 && text[first] == u'0')
        ++first;
    // The view points into the caller's text and must not outlive it.
    return QStringView(text).sliced(first, position - first);
}

} // namespace

int compareVersions(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            const QStringView left = digitRun(a, i);
            const QStringView right = digitRun(b, j);
            // Without leading zeros, the longer run is the larger number.
            if (left.size() != right.size())
                return left.size() < right.size() ? -1 : 1;
            // Runs of equal length order as text just as they do as numbers: "10" against "12" is
            // decided at the second digit.
            if (const int order = left.compare(right); order != 0)
                return order < 0 ? -1 : 1;
            // digitRun has moved both positions past their runs, so the single steps below must be
            // skipped.
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // At least one text is used up here. Zero means equal in order, not identical: "1.02" and
    // "1.2" both end here together.
    const bool aDone = i >= a.size();
    const bool bDone = j >= b.size();
    return aDone == bDone ? 0 : (aDone ? -1 : 1);
}
