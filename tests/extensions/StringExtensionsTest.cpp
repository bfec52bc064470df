/*
 * Checks three kinds of text handling: fuzzy matching of a pattern against a text, colour words at
 * the end of a name, and the ordering of version strings. Fuzzy matching counts characters as the
 * user sees them, not QChar units. For names, the suffix, the shown name and the icon colour are
 * checked together, since all three depend on the last dot. Version comparisons are run in both
 * directions.
 */
#include "extensions/StringExtensions.h"

#include <QColor>

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

// One flag stands for each character the user sees in the text, so the list can be shorter than
// the QString: an emoji of two QChar units has one flag.
struct FuzzyCase {
    QString text;
    QString pattern;
    std::optional<std::vector<bool>> flags; // nothing when the match fails
};

TEST(StringExtensionsTest, FuzzyMatchFlagsTheFirstMatchingCharactersInOrder)
{
    const bool T = true, F = false;
    // The search never goes back: for "c p" in "Copy Paste" it takes the C, then the space at
    // index 4, and only then looks for a p, so it finds the P of Paste.
    const FuzzyCase cases[] = {
        { "Copy", "CPY", std::vector { T, F, T, T } },
        { "Copy", "cpy", std::vector { T, F, T, T } },
        { "Copy", "yc", std::nullopt }, // order matters
        { "Copy", "oo", std::nullopt }, // one text character matches one pattern character
        { "Copy", "copyy", std::nullopt },
        { "Copy", "", std::vector { F, F, F, F } },
        { "", "", std::vector<bool> {} },
        { "", "a", std::nullopt },
        // Greedy: the p of Copy, not the P of Paste.
        { "Copy Paste", "cp", std::vector { T, F, T, F, F, F, F, F, F, F } },
        { "Copy Paste", "c p", std::vector { T, F, F, F, T, T, F, F, F, F } },
        { "ÉCOLE", "éco", std::vector { T, T, T, F, F } },
        { "Cafe", "café", std::nullopt },
        // Characters as the user sees them: an emoji and a combining accent are one each,
        // and a composed é matches a decomposed one.
        { QStringLiteral("\U0001F44D ok"), "ok", std::vector { F, F, T, T } },
        { QStringLiteral("Cafe\u0301 au lait"), QStringLiteral("caf\u00E9l"),
            std::vector { T, T, T, T, F, F, F, F, T, F, F, F } },
        // A line break written as carriage return and line feed is one character.
        { QStringLiteral("a\r\nb"), "b", std::vector { F, F, T } },
    };
    for (const FuzzyCase& c : cases) {
        const auto result = fuzzyMatch(c.text, c.pattern);
        // A mismatch ends the test here, so further down both the result and the expected flags
        // are known to hold a value.
        ASSERT_EQ(result.has_value(), c.flags.has_value())
            << c.text.toStdString() << " / " << c.pattern.toStdString();
        if (!result)
            continue;
        EXPECT_EQ(result->matches, *c.flags) << c.text.toStdString();
        // The score is the length of the pattern in such characters, wherever the matches lie; an
        // empty pattern matches with score 0.
        EXPECT_EQ(result->score, userPerceivedCharacters(c.pattern).size());
    }
}

struct SuffixCase {
    QString name;
    QString suffix;
    QString shown;
    QString iconWord; // the word whose colour the icon takes
};

TEST(StringExtensionsTest, ColourSuffixIsReadFromTheLastDotAndHiddenOnlyWhenItIsAColourWord)
{
    // "Work.orange.txt" shows the rule: only the text after the last dot counts, "txt" is no
    // colour word, so the name is shown whole and the icon falls back to blue. A name without a
    // dot has the suffix "blue".
    const SuffixCase cases[] = {
        { "Main Board.blue", "blue", "Main Board", "blue" },
        { "Plan.Red", "Red", "Plan", "red" }, // the suffix keeps its letter case
        { "x.GREY", "GREY", "x", "gray" },
        { "notes.2024", "2024", "notes.2024", "blue" },
        { "red", "blue", "red", "blue" }, // only a colour word: no suffix
        { "a.b.green", "green", "a.b", "green" },
        { ".pink", "pink", "", "pink" },
        { "ideas.", "", "ideas.", "blue" },
        { "Work.orange.txt", "txt", "Work.orange.txt", "blue" },
        { "", "blue", "", "blue" },
    };
    for (const SuffixCase& c : cases) {
        EXPECT_EQ(colorSuffix(c.name), c.suffix) << c.name.toStdString();
        EXPECT_EQ(unsuffixed(c.name), c.shown) << c.name.toStdString();
        // Comparing with a simple name that ends in the word keeps actual colour values out of
        // this test.
        EXPECT_EQ(folderIconColor(c.name), folderIconColor("x." + c.iconWord))
            << c.name.toStdString();
    }
}

TEST(StringExtensionsTest, EachColourWordHasItsOwnColour)
{
    struct WordHue {
        const char* word;
        double minHue, maxHue; // degrees
    };
    // The ranges are wide enough for a change of shade, but a colour swapped with its neighbour in
    // the table falls outside. QColor gives hue as a fraction of the circle, hence the factor 360.
    const WordHue words[] = { { "red", 0, 10 }, { "orange", 25, 45 }, { "yellow", 45, 60 },
        { "green", 100, 150 }, { "blue", 200, 225 }, { "purple", 265, 300 }, { "pink", 330, 355 } };
    std::set<std::tuple<double, double, double>> distinct;
    for (const WordHue& w : words) {
        const Color color = folderIconColor(QStringLiteral("x.") + w.word);
        const QColor painted = color.toQColor();
        EXPECT_GE(painted.hsvHueF() * 360, w.minHue) << w.word;
        EXPECT_LE(painted.hsvHueF() * 360, w.maxHue) << w.word;
        distinct.insert({ color.red, color.green, color.blue });
    }
    const Color gray = folderIconColor("x.gray");
    EXPECT_EQ(gray, folderIconColor("x.Grey"));
    // A grey has little or no hue to check, so low saturation is checked instead.
    EXPECT_LT(gray.toQColor().hsvSaturationF(), 0.1);
    distinct.insert({ gray.red, gray.green, gray.blue });
    // Seven words and gray make eight; two words sharing one colour would leave the set smaller.
    EXPECT_EQ(distinct.size(), 8u);
}

} // namespace

TEST(CompareVersionsTest, OrdersDigitRunsByValue)
{
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Leading zeros do not count, so "1.01" equals "1.1". The runs of 23 nines do not fit in 64
    // bits, so they cannot be compared by converting them to such integers. A version that goes on
    // after the other has ended is the greater: "1.2.0" comes after "1.2".
    const Case cases[] = {
        { "0.10.0", "0.9.9", 1 },
        { "1.2.0", "1.2", 1 },
        { "1.2", "1.2", 0 },
        { "0.3.0", "0.2.1", 1 },
        { "0.2.0", "0.2.1", -1 },
        { "1.000000000000000000001", "1.0", 1 },
        { "99999999999999999999999", "99999999999999999999998", 1 },
        { "1.01", "1.1", 0 },
        { "1.0b", "1.0a", 1 },
        { "", "0", -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.order);
        // Swapping the arguments must flip the sign, and the results must be exactly -1, 0 or 1.
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), -c.order);
    }
}
