/*
 * Checks the text measurer against numbers worked out from the proportions of a fixed-width font.
 * A test builds properties with monoText, turns them into a QFont with createFont and passes that
 * to the fixture's measurer; the box tests hand the properties over directly. Since each character
 * has the same advance, an expected width is a count times the size times kMonoAdvance.
 */
#include "utils/QtTextMeasurer.h"

#include "utils/TextFont.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

// Real fonts (fonts-dejavu-core). DejaVu Sans Mono: every character advances 1233/2048 em;
// ascent 1901/2048 em, descent 483/2048 em, no leading.

namespace {

const QString kMono = QStringLiteral("DejaVu Sans Mono");
// About 0.602 of the font size, so a character at size 10 is about 6.02 wide.
constexpr double kMonoAdvance = 1233.0 / 2048.0;

// Properties not set here keep their defaults. Tests that need only the font pass an empty text.
TextProperties monoText(const QString& text, double size)
{
    TextProperties properties;
    properties.text = text;
    properties.fontFamily = kMono;
    properties.fontSize = size;
    return properties;
}

class QtTextMeasurerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt substitutes another family for a missing one without an error, which would make the
        // widths below fail for no visible reason. A fatal failure in SetUp keeps the test body
        // from running.
        ASSERT_TRUE(QFontDatabase::hasFamily(kMono))
            << "DejaVu Sans Mono is missing: install fonts-dejavu-core";
    }
    QtTextMeasurer measurer;
};

} // namespace

TEST_F(QtTextMeasurerTest, OnePointIsOneCanvasUnit)
{
    const QFont font = createFont(monoText("", 100));
    EXPECT_NEAR(measurer.naturalWidth("M", font), 100 * kMonoAdvance, 0.01);
    // At size 100 the ascent is 92.82 and the descent 23.58; the descender is negative because it
    // lies below the baseline.
    const FontLineMetrics metrics = measurer.lineMetrics(font);
    EXPECT_NEAR(metrics.ascender, 100 * 1901.0 / 2048, 0.01);
    EXPECT_NEAR(metrics.descender, -100 * 483.0 / 2048, 0.01);
    EXPECT_NEAR(metrics.leading, 0, 0.01);
    // (0.92822 + 0.23584) × 24 × 1.1
    EXPECT_DOUBLE_EQ(baseLineHeight(measurer, createFont(monoText("", 24))), 30.73);
}

TEST_F(QtTextMeasurerTest, FractionalSizesScaleSmoothly)
{
    const double at10 = measurer.naturalWidth("Hello", createFont(monoText("", 10)));
    const double at10half = measurer.naturalWidth("Hello", createFont(monoText("", 10.5)));
    // Were 10.5 rounded to a whole size, the ratio would come out as 1.0 or 1.1.
    EXPECT_NEAR(at10half / at10, 1.05, 1e-4);
}

TEST_F(QtTextMeasurerTest, TrailingSpacesWidenALine)
{
    const QFont font = createFont(monoText("", 10));
    // Four characters count, about 24.08; dropping the two spaces would give 12.04.
    EXPECT_NEAR(measurer.naturalWidth("ab  ", font), 4 * 10 * kMonoAdvance, 0.01);
    EXPECT_NEAR(measurer.naturalWidth(" ", font), 10 * kMonoAdvance, 0.01);
}

// A pasted line of 300,000 characters is wider at the layout's reference size than its
// fixed-point range: it still measures its full width, and a character of two code units at
// a piece's end is not cut in two.
TEST_F(QtTextMeasurerTest, ALineOfHundredsOfThousandsOfCharactersKeepsItsWidth)
{
    const QFont font = createFont(monoText("", 12));
    // The full width is about 2,167,383 units, and the tolerance is a single unit.
    EXPECT_NEAR(measurer.naturalWidth(QString(300'000, QLatin1Char('x')), font),
        300'000 * 12 * kMonoAdvance, 1);
    // This character takes two UTF-16 code units, here at indexes 8191 and 8192, so a cut after
    // 8192 units would fall between them. The expected width is measured in two parts split before
    // the character, as its own advance need not be that of the fixed-width font.
    const QString astral = QString::fromUcs4(U"\U0001D400");
    const QString line = QString(8191, QLatin1Char('x')) + astral + QString(10, QLatin1Char('x'));
    EXPECT_NEAR(measurer.naturalWidth(line, font),
        measurer.naturalWidth(QString(8191, QLatin1Char('x')), font)
            + measurer.naturalWidth(astral + QString(10, QLatin1Char('x')), font),
        0.01);
}

TEST_F(QtTextMeasurerTest, WrapsAtWordsAndBreaksOnlyWordsThatDoNotFit)
{
    const QFont font = createFont(monoText("", 10)); // about 6.02 a character
    EXPECT_EQ(measurer.wrappedLineCount("aaa bbb", font, 50), 1);
    // Seven characters need about 42.1, which fits 50 but not 30, so the line breaks at the space.
    EXPECT_EQ(measurer.wrappedLineCount("aaa bbb", font, 30), 2);
    EXPECT_EQ(measurer.wrappedLineCount("aaaaaaaaaa", font, 30), 3); // 4 + 4 + 2
    EXPECT_EQ(measurer.wrappedLineCount("", font, 30), 1);
    // A width of 0 fits no character; the count must still come back as at least one line.
    EXPECT_GE(measurer.wrappedLineCount("abc", font, 0), 1);
}

TEST_F(QtTextMeasurerTest, TextBoxesWithRealFonts)
{
    // Five characters of 6.02, rounded up, plus 4; one line of 12.8, rounded up, plus 2.
    EXPECT_EQ(calculateTextBounds(measurer, { 10, 20 }, monoText("Hello", 10), false, false),
        QRectF(10, 20, 35, 15));
    TextProperties wrapped = monoText("aaa bbb", 10);
    // A set width is the width of the box as it stands, without the 4 added to a natural width.
    wrapped.width = 30.0;
    EXPECT_EQ(calculateTextBounds(measurer, { 0, 0 }, wrapped, false, false),
        QRectF(0, 0, 30, 28)); // two lines: ceil(25.6) + 2
}

TEST_F(QtTextMeasurerTest, WeightAndFamilyChangeTheWidth)
{
    TextProperties regular;
    regular.text = "Wide text";
    TextProperties bold = regular;
    bold.fontWeight = FontWeight::bold;
    // Only the relation of the widths is checked, as no font family is set here to give exact
    // numbers.
    EXPECT_GT(measureTextSize(measurer, bold).width(), measureTextSize(measurer, regular).width());
    TextProperties mono = regular;
    mono.fontFamily = kMono;
    EXPECT_NE(measureTextSize(measurer, mono).width(), measureTextSize(measurer, regular).width());
}
