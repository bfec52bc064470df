#pragma once

#include "models/Color.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

#include <optional>
#include <vector>

// A successful subsequence match of a pattern in a text.
struct FuzzySearchResult {
    qint64 score = 0; // the number of matched pattern characters
    std::vector<bool> matches; // one flag per character of the text, true where one matched

    bool operator==(const FuzzySearchResult&) const = default;
};

// Matches the pattern's characters, in order and ignoring letter case, each against the first
// matching character of the text after the previous match. An empty pattern matches anything
// with score 0; a pattern not wholly matched gives nothing. Flags point to the text's own
// characters (as the user perceives them, so "é" written with a combining accent is one).
std::optional<FuzzySearchResult> fuzzyMatch(const QString& text, const QString& pattern);

// The text split into the characters the user perceives (grapheme clusters).
QStringList userPerceivedCharacters(const QString& text);

// True for plain ASCII without carriage returns (one joins the line feed after it): every code
// unit is then a character of its own and lower-cases to one code unit, so callers may skip the
// grapheme split.
bool hasOneCodeUnitPerCharacter(const QString& text);

// Board and folder names may end in "." and a colour word ("Main Board.blue") that colours
// their icon and is hidden when the name is shown.

// A colour word and its colour.
struct SuffixColor {
    QLatin1String word;
    Color color;
};

// The colour words, lower-case: red, green, yellow, orange, purple, pink, gray, grey (the same
// gray) and blue.
const std::array<SuffixColor, 9>& suffixColors();

// The part after the last "." as written, whether or not it is a colour word; "blue" for a
// name without ".".
QString colorSuffix(const QString& name);

// The icon colour of the name's colour word (any letter case); blue when it has none.
Color folderIconColor(const QString& name);

// The name without its colour suffix; the name unchanged when it ends in no colour word.
QString unsuffixed(const QString& name);

// The order of two version texts as people read them: maximal runs of ASCII digits compare by
// their value (of any length, so no run overflows; "0.10.0" after "0.9.9"), other characters one
// by one, and a text that is the start of the other comes first ("1.2" before "1.2.0").
// Negative, zero or positive as a orders before, with or after b.
int compareVersions(const QString& a, const QString& b);
