#include "ui/palette/PaletteFuzzyScorer.h"

#include "PaletteSearchTestSupport.h"

#include <QString>

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(PaletteFuzzyScorerTest, ScoresAndMarksEachCase)
{
    const struct {
        const char* query;
        const char* text;
        qint64 score;
        const char* flags;
    } cases[] = {
        { "a", "Arial", 1500, "^...." },
        { "arial", "Arial", 10000, "^^^^^" },
        { "ARIAL", "arial", 10000, "^^^^^" },
        { "hel", "Helvetica", 2000, "^^^......" },
        { "gill", "Gill Sans", 2400, "^^^^....." },
        { "sans", "Gill Sans", 1510, ".....^^^^" },
        { "gs", "Gill Sans", 1810, "^....^..." },
        { "s", "Gill Sans", 910, ".....^..." },
        { "i", "Gill Sans", 610, ".^......." },
        { "ne", "Helvetica Neue", 1010, "..........^^.." },
        { "ab", "a-ab", 1510, "^..^" }, // the first occurrence, not the better one
        { "3", "Rectangle 3", 910, "..........^" },
        { "xyz", "Arial", 0, "....." },
        { "lg", "Gill Sans", 0, "........." }, // out of order
        { "arials", "Arial", 0, "....." }, // longer than the text
        { "", "Arial", 0, "....." },
        { "a", "", 0, "" },
    };
    for (const auto& c : cases) {
        const PaletteFuzzyMatch found
            = PaletteFuzzyScorer(QString::fromUtf8(c.query)).match(QString::fromUtf8(c.text));
        EXPECT_EQ(found.score, c.score) << c.query << " in " << c.text;
        EXPECT_EQ(flagPicture(found.matches), c.flags) << c.query << " in " << c.text;
        EXPECT_EQ(found.isMatch(), c.score > 0) << c.query << " in " << c.text;
    }
}

// Flags and the letter rule follow the characters the user sees, whatever their encoding.
TEST(PaletteFuzzyScorerTest, CountsUserPerceivedCharacters)
{
    const struct {
        QString query;
        QString text;
        qint64 score;
        const char* flags;
    } cases[] = {
        // "İ" lower-cases to two code points; the flags stay one per character of the text.
        { QStringLiteral("stan"), QString::fromUtf8("İstanbul"), 1210, ".^^^^..." },
        { QString::fromUtf8("İstanbul"), QString::fromUtf8("İSTANBUL"), 10000, "^^^^^^^^" },
        { QString::fromUtf8("i"), QString::fromUtf8("İ"), 0, "." },
        // An accent written as a combining mark belongs to its letter.
        { QStringLiteral("noir"), QStringLiteral("Cafe\u0301 Noir"), 1510, ".....^^^^" },
        // A letter outside the basic plane counts as a letter; a dash does not.
        { QStringLiteral("b"), QString::fromUtf8("𝒜b"), 610, ".^" },
        { QStringLiteral("b"), QStringLiteral("-b"), 910, ".^" },
        // A carriage return and line feed are one character.
        { QStringLiteral("b"), QStringLiteral("a\r\nb"), 910, "..^" },
    };
    for (const auto& c : cases) {
        const PaletteFuzzyMatch found = PaletteFuzzyScorer(c.query).match(c.text);
        EXPECT_EQ(found.score, c.score) << c.query.toStdString() << " in " << c.text.toStdString();
        EXPECT_EQ(flagPicture(found.matches), c.flags)
            << c.query.toStdString() << " in " << c.text.toStdString();
    }
}

TEST(PaletteFuzzyScorerTest, LongRunsDoNotOverflowTheScore)
{
    const QString text(7000, QLatin1Char('a'));
    const PaletteFuzzyMatch found = PaletteFuzzyScorer(text.left(6999)).match(text);
    // 1000 for the first character, 100 × 2 … 100 × 6999 for the run, 500 for completing it.
    const qint64 run = 6999;
    EXPECT_EQ(found.score, 1500 + 100 * (run * (run + 1) / 2 - 1));
    EXPECT_GT(found.score, qint64(INT_MAX));
    EXPECT_FALSE(found.matches.back());
}

} // namespace
