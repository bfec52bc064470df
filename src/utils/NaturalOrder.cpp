/*
 * Orders names by building a key for each one and comparing the keys step by step. A key is made
 * once per name: the leading version is split off, the rest is trimmed and collated, and the
 * result is cached, so sorting many names does not repeat that work. The collator is set up in the
 * constructor before any key exists, and keys compare properly only when made under the same
 * settings. The standard order uses the same collator on whole texts and leaves the cache alone.
 */
#include "utils/NaturalOrder.h"

#include <QStringList>

#include <algorithm>

namespace {

// Spaces and tabs, as names are trimmed before their rests are collated; line breaks stay.
bool isBlank(QChar character)
{
    // A tab is a control character and not a space separator, so it needs its own test; the
    // category also takes in the no-break space.
    return character == QLatin1Char('\t') || character.category() == QChar::Separator_Space;
}

QString withoutSurroundingBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    // For a text of blanks only, begin has already reached end, so this loop does not run and the
    // result is empty.
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// True for a name made only of its version: the one kind whose rest begins with a digit.
bool isOnlyAVersion(const QString& remainder)
{
    // Reached for an empty name. Otherwise extractLeadingVersion stops only at a character that is
    // no digit, so a rest starting with a digit means the whole name was used up, as for "2024" or
    // "1.".
    if (remainder.isEmpty())
        return false;
    const QChar first = remainder.front();
    if (first.isHighSurrogate() && remainder.size() > 1 && remainder.at(1).isLowSurrogate())
        return QChar::isNumber(QChar::surrogateToUcs4(first, remainder.at(1)));
    return first.isNumber();
}

bool isAsciiDecimal(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// -1, 0 or 1 for two versions, a missing number counting as 0.
int compareVersions(const std::vector<qint64>& a, const std::vector<qint64>& b)
{
    // [1, 2] equals [1, 2, 0], and an empty version equals [0]; [1, 10] comes after [1, 9], as
    // numbers are compared and not text.
    const std::size_t count = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < count; ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace

std::vector<qint64> extractVersionComponents(const QString& text)
{
    std::vector<qint64> numbers;
    for (const QString& piece : text.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        if (!isAsciiDecimal(piece))
            continue;
        // A number beyond 64 bits clears this flag and is left out.
        bool fits = false;
        const qint64 number = piece.toLongLong(&fits, 10);
        if (fits)
            numbers.push_back(number);
    }
    return numbers;
}

LeadingVersion extractLeadingVersion(const QString& name)
{
    QString versionText;
    int dots = 0;
    bool sawDigit = false;
    qsizetype position = 0;
    while (position < name.size()) {
        // Whole code points, so that digits outside the basic plane count as digits.
        char32_t character = name.at(position).unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(character) && position + 1 < name.size()
            && name.at(position + 1).isLowSurrogate()) {
            character = QChar::surrogateToUcs4(name.at(position), name.at(position + 1));
            width = 2;
        }
        if (QChar::isNumber(character)) {
            versionText.append(name.mid(position, width));
            sawDigit = true;
        } else if (!sawDigit) {
            return { {}, name };
        } else if (character == U'.' && dots < 2) {
            versionText.append(QLatin1Char('.'));
            ++dots;
        } else {
            return { extractVersionComponents(versionText), name.mid(position) };
        }
        position += width;
    }
    // The loop ran to the end, so nothing follows the version and the name itself becomes the
    // rest.
    return { extractVersionComponents(versionText), name };
}

namespace {

// The C locale collates by code points alone, without numbers or case: take the neutral order.
QLocale collationLocale(const QLocale& locale)
{
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : locale;
}

} // namespace

NaturalOrder::NaturalOrder(const QLocale& locale)
    : collator_(collationLocale(locale))
{
    // Digit runs compare by value, so "Board 2" comes before "Board 10".
    collator_.setNumericMode(true);
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    collator_.setIgnorePunctuation(false);
}

const NaturalOrder::Key& NaturalOrder::key(const QString& name)
{
    if (const auto found = cache_.find(name); found != cache_.end())
        return found->second;
    LeadingVersion split = extractLeadingVersion(name);
    QString trimmed = withoutSurroundingBlanks(split.remainder);
    // The braces are evaluated from left to right, so the trimmed text is collated before the last
    // entry moves it away.
    Key key { std::move(split.version), isOnlyAVersion(split.remainder), collator_.sortKey(trimmed),
        split.remainder.size(), std::move(trimmed) };
    // References into an unordered_map survive later insertions; lessThan relies on this, holding
    // the first key while the second may be added. clearCache() ends them.
    return cache_.emplace(name, std::move(key)).first->second;
}

bool NaturalOrder::lessThan(const QString& a, const QString& b)
{
    const Key& keyA = key(a);
    const Key& keyB = key(b);
    if (const int byVersion = compareVersions(keyA.version, keyB.version); byVersion != 0)
        return byVersion < 0;
    // Exactly one name is only a version here, and a goes first when that one is b.
    if (keyA.onlyVersion != keyB.onlyVersion)
        return keyB.onlyVersion;
    if (const int byCollation = keyA.collation.compare(keyB.collation); byCollation != 0)
        return byCollation < 0;
    // "1Plan" and "1 Plan" collate alike once trimmed; the rest of 4 characters goes before the
    // one of 5.
    if (keyA.remainderLength != keyB.remainderLength)
        return keyA.remainderLength < keyB.remainderLength;
    // Separates rests that differ only in case: "Plan" comes before "plan", since capital P has
    // the lower code.
    return keyA.trimmedRemainder < keyB.trimmedRemainder;
}

bool NaturalOrder::standardLessThan(const QString& a, const QString& b) const
{
    if (const int byCollation = collator_.compare(a, b); byCollation != 0)
        return byCollation < 0;
    return a < b;
}
