#pragma once

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <unordered_map>
#include <vector>

// A name split into the version it begins with ("1.2.3 Plan" → [1, 2, 3]) and the rest.
struct LeadingVersion {
    std::vector<qint64> version; // at most three numbers; empty when the name has none
    QString remainder;

    bool operator==(const LeadingVersion&) const = default;
};

// The version a name begins with: digits and at most two dots, from the first character on.
// The remainder starts at the first character after it; a name made only of a version keeps
// itself as its remainder ("2024" → [2024], "2024"), and a name that does not begin with a digit
// has the empty version and is its own remainder.
LeadingVersion extractLeadingVersion(const QString& name);

// The numbers of a version text: split at ".", empty pieces dropped, and pieces that are not
// plain ASCII decimal numbers fitting 64 bits dropped ("1..2" → [1, 2], "½" → []).
std::vector<qint64> extractVersionComponents(const QString& text);

// The order in which board names and folder paths are listed: by leading version (a missing
// number counts as 0, so "Plan" sorts with version 0); among equal versions, a name that is only
// a version ("2024") last, the others by their rest without surrounding blanks as the file
// browser orders it (case-insensitive, digit runs by their value), then the shorter rest first,
// then the characters. Names equal under every step ("1.2 Plan" and "1.2.0 Plan") keep their
// order in a stable sort. Each step compares a key of each name on its own: a strict weak order.
//
// Blanks are set aside because comparing rests with them, yet putting the shorter of two rests
// equal but for blanks first, is circular ("Plan" < "0 Plan" < "Board 2" < "Plan"). A rest that
// begins with a blank still comes before one that begins with a digit ("2024 Plan" before
// "2024"), which leaves a name that is only a version last among its version.
//
// The keys of the names met are kept until clearCache(). Not thread-safe.
class NaturalOrder {
public:
    explicit NaturalOrder(const QLocale& locale = QLocale());

    // True when a comes before b.
    bool lessThan(const QString& a, const QString& b);
    bool operator()(const QString& a, const QString& b) { return lessThan(a, b); }

    // The file browser's order of two whole texts, with no version rule: collation, then the
    // characters themselves, so two different texts are never equal.
    bool standardLessThan(const QString& a, const QString& b) const;
    // A collation key of a text for standardLessThan-ordering many texts: compare the keys, and
    // the texts themselves when the keys are equal.
    QCollatorSortKey standardKey(const QString& text) const { return collator_.sortKey(text); }

    void clearCache() { cache_.clear(); }
    std::size_t cachedNameCount() const { return cache_.size(); }

private:
    struct Key {
        std::vector<qint64> version;
        bool onlyVersion = false;
        QCollatorSortKey collation; // of the remainder without surrounding blanks
        qsizetype remainderLength = 0;
        QString trimmedRemainder;
    };

    const Key& key(const QString& name);

    QCollator collator_;
    std::unordered_map<QString, Key> cache_;
};
