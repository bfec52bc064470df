#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

// A text as the palette's scorer compares it: the characters the user perceives, each
// lower-cased on its own, so that there is one entry per character of the text even where
// lower-casing the whole text would change its length ("İ").
class LowercasedCharacters {
public:
    LowercasedCharacters() = default;
    explicit LowercasedCharacters(const QString& text);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    QStringView at(qsizetype index) const;
    // Whether the character at `index` equals the other text's character at `otherIndex`.
    bool equals(qsizetype index, const LowercasedCharacters& other, qsizetype otherIndex) const;
    // Whether the character's first code point is a letter.
    bool isLetterAt(qsizetype index) const;
    bool operator==(const LowercasedCharacters& other) const;

private:
    QString characters_; // the lower-cased characters, one after another
    // Where each character starts in characters_, then where the last ends; empty while every
    // character is one code unit.
    std::vector<qsizetype> starts_;
};

// How well a pattern matched a text.
struct PaletteFuzzyMatch {
    std::vector<bool> matches; // one flag per character of the text; all false: no match
    qint64 score = 0;

    bool isMatch() const;
};

// Ranks font family and layer names for a typed query. The pattern's characters must occur in
// the text in order, each taken at its first occurrence after the previous one (no better
// alignment is searched for), ignoring letter case. The whole text equal to the pattern scores
// 10000. Otherwise a match at the first character earns 1000 (a one-character pattern then
// scores 1500 at once); elsewhere the first match earns 100; each match adjacent to the previous
// one earns 100 × the length of the run so far and any other match 10 (resetting the run); a
// match after a character that is not a letter earns 300 more; the complete match earns 500. An
// empty pattern, an empty text or an incomplete match scores 0 with every flag false.
class PaletteFuzzyScorer {
public:
    explicit PaletteFuzzyScorer(const QString& pattern);

    PaletteFuzzyMatch match(const QString& text) const;
    // For texts prepared once and scored against many patterns.
    PaletteFuzzyMatch match(const LowercasedCharacters& text) const;

private:
    LowercasedCharacters pattern_;
};
