/*
 * Checks how texts are measured and how their boxes are placed, with a measurer whose numbers can
 * be worked out by hand. Line height and spacing come first, then the size of a whole text, then
 * the box placed around an anchor. The later tests cover two opposite operations on a stored text:
 * remeasuring updates the box from the text, while normalising leaves the box alone and moves the
 * anchor onto it.
 */
#include "utils/TextMeasurer.h"

#include "TestAnnotations.h"
#include "utils/AnnotationGeometry.h"
#include "utils/TextFont.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

// The fixed measurer at 24 points: lines 26.4 high (b), characters 12 wide.

namespace {

// Leaves the other properties at their defaults, among them the font size of 24 points that the
// expected numbers rely on.
TextProperties textOf(const QString& text)
{
    TextProperties properties;
    properties.text = text;
    return properties;
}

QSizeF sizeOf(const TextProperties& properties)
{
    return measureTextSize(fixedMeasurer(), properties);
}

} // namespace

TEST(TextMeasurerTest, BaseLineHeightIsTheFullLineHeightPlusTenPercentRounded)
{
    // The default 24 points give (18 + 6) × 1.1 = 26.4.
    TextProperties properties;
    EXPECT_DOUBLE_EQ(baseLineHeight(fixedMeasurer(), createFont(properties)), 26.4);
    properties.fontSize = 13;
    // (9.75 + 3.25) × 1.1 = 14.3
    EXPECT_DOUBLE_EQ(baseLineHeight(fixedMeasurer(), createFont(properties)), 14.3);
    properties.fontSize = 10.01;
    // 11.011 rounds to 11.01
    EXPECT_DOUBLE_EQ(baseLineHeight(fixedMeasurer(), createFont(properties)), 11.01);
}

TEST(TextMeasurerTest, LineSpacingRule)
{
    // The expected values fall into ranges: no line height adds nothing, zero or less pulls lines
    // to 0.1 apart (−26.3), 2.64 gives 0.5 − 13.2 = −12.7, and from 0.2 × b upwards the excess
    // over 5.28 is added, so 10 gives 4.72.
    const double b = 26.4; // 0.2 × b = 5.28
    EXPECT_DOUBLE_EQ(lineSpacing(std::nullopt, b), 0);
    EXPECT_DOUBLE_EQ(lineSpacing(0.0, b), 0.1 - b);
    EXPECT_DOUBLE_EQ(lineSpacing(-3.0, b), 0.1 - b);
    EXPECT_DOUBLE_EQ(lineSpacing(2.64, b), 0.5 - b * 0.5);
    EXPECT_DOUBLE_EQ(lineSpacing(5.28, b), 0);
    EXPECT_DOUBLE_EQ(lineSpacing(10.0, b), 10 - 5.28);
}

TEST(TextMeasurerTest, SizesInEachSizingMode)
{
    struct Case {
        const char* name;
        QString text;
        std::optional<double> width;
        std::optional<double> height;
        std::optional<double> lineHeight;
        double fontSize;
        QSizeF expected;
    };
    // 40 characters are 480 wide. A width of 200 holds 16 of them (192), which makes 3 lines.
    const QString forty(40, QLatin1Char('a'));
    // In automatic mode "Hello" is 5 × 12 + 4 = 64 wide, and its single line of 26.4 rounds up to
    // 27, plus 2 is 29. Three lines are 79.2, so 80 + 2 = 82. An empty text at 6 points would be 3
    // + 4 = 7 wide and is raised to 10, but a fixed height of 3 is kept as it is.
    const Case cases[] = {
        // Automatic width: widest line rounded up, plus 4; height rounded up, plus 2.
        { "auto size", "Hello", {}, {}, {}, 24, { 64, 29 } },
        { "auto size, three lines", "ab\ncd\nef", {}, {}, {}, 24, { 28, 82 } },
        { "auto size, widest line counts", "a\nabcd", {}, {}, {}, 24, { 52, 55 } },
        // Fixed width: exactly that width; 16 characters a line, so 40 take 3 lines.
        { "auto height", forty, 200.0, {}, {}, 24, { 200, 82 } },
        { "auto height keeps a fractional width", "Hi", 200.5, {}, {}, 24, { 200.5, 29 } },
        { "fixed size", forty, 200.0, 100.0, {}, 24, { 200, 100 } },
        { "fixed height without fixed width", "Hello", {}, 7.5, {}, 24, { 64, 7.5 } },
        // Empty text: measured as one space, at least 10 wide, also below a fixed width.
        { "empty, large font", "", {}, {}, {}, 24, { 16, 29 } },
        { "empty, small font", "", {}, {}, {}, 6, { 10, 9 } },
        { "empty, narrow fixed width", "", 5.0, {}, {}, 24, { 10, 29 } },
        { "empty, fixed height", "", {}, 3.0, {}, 24, { 16, 3 } },
        // Line height 0 with automatic width: lines 0.1 apart, ceil(b + 0.1 × (n − 1)).
        { "tightest, three lines", "ab\ncd\nef", {}, {}, 0.0, 24, { 28, 27 } },
        { "tightest, empty line as a space", "\n", {}, {}, 0.0, 24, { 16, 27 } },
        // Spacing s between lines; a paragraph break adds s again when s is positive.
        { "line height 10", "a\nb", {}, {}, 10.0, 24, { 16, 65 } },
        { "line height 10 wrapped", QString(20, QLatin1Char('a')), 200.0, {}, 10.0, 24,
            { 200, 60 } },
        { "line height below 0.2 b", "a\nb", {}, {}, 2.64, 24, { 16, 43 } },
        { "negative line height", "a\nb", {}, {}, -1.0, 24, { 16, 29 } },
    };
    // With line height 10 the spacing is 4.72. "a\nb" counts it twice, for the line and for the
    // paragraph: 52.8 + 9.44 = 62.24, so 63 + 2 = 65. The wrapped text has one paragraph and
    // counts it once: 57.52, so 58 + 2 = 60. A negative spacing is not doubled: 52.8 − 12.7 =
    // 40.1, so 41 + 2 = 43. Line height −1 still gets the extra 2 (26.5, 27, 29), while line
    // height 0 with automatic width does not.
    for (const Case& c : cases) {
        TextProperties properties = textOf(c.text);
        properties.width = c.width;
        properties.height = c.height;
        properties.lineHeight = c.lineHeight;
        properties.fontSize = c.fontSize;
        const QSizeF size = sizeOf(properties);
        EXPECT_DOUBLE_EQ(size.width(), c.expected.width()) << c.name;
        EXPECT_DOUBLE_EQ(size.height(), c.expected.height()) << c.name;
    }
}

TEST(TextMeasurerTest, EveryKindOfLineBreakSplitsLines)
{
    // "\r\n" is a single break, so the eight breaks here give nine lines.
    const QString text = QStringLiteral("a\nb\rc\r\nd\u2028e\u2029f\u0085g\vh\fi");
    EXPECT_EQ(splitTextLines(text), QStringList({ "a", "b", "c", "d", "e", "f", "g", "h", "i" }));
    // A break at the end opens an empty last line, and an empty text still has one line. The line
    // count is therefore at least one.
    EXPECT_EQ(splitTextLines("a\n"), QStringList({ "a", "" }));
    EXPECT_EQ(splitTextLines(""), QStringList({ "" }));
}

TEST(TextMeasurerTest, AnchorConvention)
{
    // The anchor sits on the box edge that the alignment names, or at its middle. Mirroring swaps
    // leading and trailing and leaves the centre as it is; turning upside down puts the anchor on
    // the bottom edge, so the top is 50 − 29 = 21.
    struct Case {
        const char* name;
        TextAlignment alignment;
        bool flippedHorizontally;
        bool flippedVertically;
        QPointF expectedOrigin;
    };
    // Width 40 (fixed), height 29, anchor (100, 50).
    const Case cases[] = {
        { "leading", TextAlignment::leading, false, false, { 100, 50 } },
        { "leading mirrored", TextAlignment::leading, true, false, { 60, 50 } },
        { "centre", TextAlignment::center, false, false, { 80, 50 } },
        { "centre mirrored", TextAlignment::center, true, false, { 80, 50 } },
        { "trailing", TextAlignment::trailing, false, false, { 60, 50 } },
        { "trailing mirrored", TextAlignment::trailing, true, false, { 100, 50 } },
        { "leading upside down", TextAlignment::leading, false, true, { 100, 21 } },
        { "trailing both", TextAlignment::trailing, true, true, { 100, 21 } },
    };
    for (const Case& c : cases) {
        TextProperties properties = textOf("Hi");
        properties.width = 40.0;
        properties.alignment = c.alignment;
        const QRectF box = calculateTextBounds(
            fixedMeasurer(), { 100, 50 }, properties, c.flippedHorizontally, c.flippedVertically);
        EXPECT_EQ(box, QRectF(c.expectedOrigin, QSizeF(40, 29))) << c.name;
        // The anchor of the box is the point it was placed at.
        EXPECT_EQ(textBoxAnchor(box, c.alignment, c.flippedHorizontally, c.flippedVertically),
            QPointF(100, 50))
            << c.name;
    }
}

TEST(TextMeasurerTest, PlacedBoxIsRoundedToHundredths)
{
    // Position and size are rounded separately: 10.004 to 10, 20.006 to 20.01 and the width 40.006
    // to 40.01.
    TextProperties properties = textOf("Hi");
    properties.width = 40.006;
    const QRectF box
        = calculateTextBounds(fixedMeasurer(), { 10.004, 20.006 }, properties, false, false);
    EXPECT_EQ(box, QRectF(10.0, 20.01, 40.01, 29));
}

TEST(TextMeasurerTest, BoxOfATextItemIsUnmirroredAtItsFirstPoint)
{
    // This overload ignores the mirroring flags. If it followed them, the anchor would be the
    // bottom right corner and the box would start at (36, 21).
    Annotation text = makeText("Hello", { 100, 50 });
    text.isFlippedHorizontally = true;
    text.isFlippedVertically = true;
    EXPECT_EQ(calculateTextBounds(fixedMeasurer(), text), QRectF(100, 50, 64, 29));
    // Nothing to measure: an empty box at the first point.
    EXPECT_EQ(calculateTextBounds(fixedMeasurer(), makeText("", { 100, 50 })),
        QRectF(100, 50, 0, 0));
    EXPECT_EQ(
        calculateTextBounds(fixedMeasurer(), makeAnnotation(AnnotationType::text, { { 1, 1 } })),
        QRectF(1, 1, 0, 0));
}

namespace {

// Records the thread it measures on; otherwise the fixed measurer.
class ThreadRecordingMeasurer final : public TextMeasurer {
public:
    // Mutable because the measuring methods that write it are const.
    mutable QThread* measuredOn = nullptr;
    // This is the method that records the thread, since the expected heights depend on the line
    // metrics it returns. The other two just forward.
    FontLineMetrics lineMetrics(const QFont& font) const override
    {
        measuredOn = QThread::currentThread();
        return fixedMeasurer().lineMetrics(font);
    }
    double naturalWidth(const QString& line, const QFont& font) const override
    {
        return fixedMeasurer().naturalWidth(line, font);
    }
    int wrappedLineCount(
        const QString& paragraph, const QFont& font, double wrapWidth) const override
    {
        return fixedMeasurer().wrappedLineCount(paragraph, font, wrapWidth);
    }
};

} // namespace

// Text is measured on the caller's thread and the caller always gets the measured box: there
// is no wait that could run out and leave a zero rectangle behind.
TEST(TextMeasurerTest, MeasuresOnTheCallingThreadWithoutTimeOut)
{
    ThreadRecordingMeasurer measurer;
    EXPECT_EQ(calculateBounds(makeText("Hello", { 100, 50 }), measurer), QRectF(100, 50, 64, 29));
    EXPECT_EQ(measurer.measuredOn, QThread::currentThread());

    // Cleared so that the second check cannot pass on what the first call recorded.
    measurer.measuredOn = nullptr;
    // No text is passed here, and the box is that of a single space at 24 points: 12 + 4 wide and
    // 29 high. The overloads that take an annotation give an empty box for an empty text instead.
    EXPECT_EQ(calculateBounds(AnnotationType::text, { { 100, 50 } }, 8, measurer),
        QRectF(100, 50, 16, 29));
    EXPECT_EQ(measurer.measuredOn, QThread::currentThread());
}

TEST(TextMeasurerTest, RemeasuringAnUnturnedTextKeepsItsAnchor)
{
    // A full turn counts as no turn, so both rotations must give the same result.
    for (const double rotation : { 0.0, 360.0 }) {
        Annotation text = makeText("Hello", { 100, 50 }, QRectF(0, 0, 10, 10), rotation);
        // A trailing text is held by its right edge: the new width of 64 puts the left edge at 100
        // − 64 = 36. The old 10 × 10 box has no influence.
        text.textProperties->alignment = TextAlignment::trailing;
        ASSERT_TRUE(updateTextBoundsPreservingPosition(text, std::nullopt, fixedMeasurer()));
        EXPECT_EQ(text.bounds, QRectF(36, 50, 64, 29)) << rotation;
        EXPECT_EQ(text.points.front(), QPointF(100, 50));
        // The corners run from the top left, so index 2 is the bottom right. The size is asserted
        // first because indexing a shorter list would be out of range.
        ASSERT_EQ(text.obbPoints.size(), 4u);
        EXPECT_EQ(text.obbPoints[0], QPointF(36, 50));
        EXPECT_EQ(text.obbPoints[2], QPointF(100, 79));
    }
}

TEST(TextMeasurerTest, RemeasuringStoresGivenPropertiesFirst)
{
    Annotation text = makeText("Hello", { 100, 50 });
    // The new text has 7 characters, so the width is 7 × 12 + 4 = 88. The old text would give 64,
    // which shows that the properties are stored before measuring.
    TextProperties changed = *text.textProperties;
    changed.text = "Hello!!";
    ASSERT_TRUE(updateTextBoundsPreservingPosition(text, changed, fixedMeasurer()));
    EXPECT_EQ(text.textProperties, changed);
    EXPECT_EQ(text.bounds, QRectF(100, 50, 88, 29));
}

TEST(TextMeasurerTest, RemeasuringATurnedTextKeepsItsCentreAndMovesItsAnchor)
{
    // For a turned text the centre of the old box is what stays put, and the stored anchor (0, 0)
    // is replaced. The top left corner lies (−32, −14.5) from the centre; a quarter turn with y
    // pointing down makes that (14.5, −32), hence (154.5, 28).
    Annotation text = makeText("Hello", { 0, 0 }, QRectF(100, 50, 80, 20), 90);
    ASSERT_TRUE(updateTextBoundsPreservingPosition(text, std::nullopt, fixedMeasurer()));
    // 64 × 29 about the old centre (140, 60).
    EXPECT_EQ(text.bounds, QRectF(108, 45.5, 64, 29));
    // The top-left corner turned a quarter about that centre.
    EXPECT_EQ(text.points.front(), QPointF(154.5, 28));
    ASSERT_EQ(text.obbPoints.size(), 4u);
    EXPECT_EQ(text.obbPoints[0], QPointF(154.5, 28));
    EXPECT_EQ(text.obbPoints[2], QPointF(125.5, 92));
}

TEST(TextMeasurerTest, RemeasuringAnEmptyTextGivesOneEmptyLine)
{
    // Remeasuring treats an empty text differently from plain measuring: the box is 10 wide and
    // exactly one line high, 26.4, without rounding up, where measureTextSize gives 16 × 29.
    Annotation text = makeText("", { 100, 50 });
    ASSERT_TRUE(updateTextBoundsPreservingPosition(text, std::nullopt, fixedMeasurer()));
    EXPECT_EQ(text.bounds, QRectF(100, 50, 10, 26.4));

    // Fixed sizes are taken as they are, so a width of 5 is not raised to 10.
    text.textProperties->width = 5.0;
    text.textProperties->height = 40.0;
    ASSERT_TRUE(updateTextBoundsPreservingPosition(text, std::nullopt, fixedMeasurer()));
    EXPECT_EQ(text.bounds, QRectF(100, 50, 5, 40));

    // Without properties the default ones (an empty text of 24 points) are used.
    Annotation bare = makeAnnotation(AnnotationType::text, { { 100, 50 } });
    ASSERT_TRUE(updateTextBoundsPreservingPosition(bare, std::nullopt, fixedMeasurer()));
    EXPECT_EQ(bare.bounds, QRectF(100, 50, 10, 26.4));
    // The defaults are used for measuring and are not stored in the item.
    EXPECT_FALSE(bare.textProperties.has_value());
}

TEST(TextMeasurerTest, RemeasuringLeavesOtherItemsAlone)
{
    Annotation rectangle = makeAnnotation(AnnotationType::rectangle, boxCorners());
    rectangle.bounds = QRectF(1, 2, 3, 4);
    // A refused item stays untouched: the properties passed in must not be stored either.
    EXPECT_FALSE(updateTextBoundsPreservingPosition(rectangle, textOf("x"), fixedMeasurer()));
    EXPECT_EQ(rectangle.bounds, QRectF(1, 2, 3, 4));
    EXPECT_FALSE(rectangle.textProperties.has_value());

    // makeText puts in one point even for an empty anchor, so the list has to be cleared to get a
    // text without points.
    Annotation pointless = makeText("Hello", {});
    pointless.points.clear();
    EXPECT_FALSE(updateTextBoundsPreservingPosition(pointless, textOf("x"), fixedMeasurer()));
    EXPECT_EQ(pointless.textProperties->text, "Hello");
}

TEST(TextMeasurerTest, NormalisingPutsTheAnchorOnTheBox)
{
    struct Case {
        const char* name;
        TextAlignment alignment;
        bool flippedHorizontally;
        bool flippedVertically;
        QPointF expected;
    };
    // Box x 100, y 50, 80 × 20.
    const Case cases[] = {
        { "centre", TextAlignment::center, false, false, { 140, 50 } },
        { "centre upside down", TextAlignment::center, false, true, { 140, 70 } },
        { "leading", TextAlignment::leading, false, false, { 100, 50 } },
        { "leading mirrored", TextAlignment::leading, true, false, { 180, 50 } },
        { "trailing", TextAlignment::trailing, false, false, { 180, 50 } },
        { "trailing mirrored", TextAlignment::trailing, true, false, { 100, 50 } },
    };
    for (const Case& c : cases) {
        // The anchor starts away from the box, so each case has to move it. Centre gives x = 100 +
        // 80 / 2 = 140, and upside down gives y = 50 + 20 = 70.
        Annotation text = makeText("Hi", { 0, 0 }, QRectF(100, 50, 80, 20));
        text.textProperties->alignment = c.alignment;
        text.isFlippedHorizontally = c.flippedHorizontally;
        text.isFlippedVertically = c.flippedVertically;
        EXPECT_TRUE(normalizeTextAnchorPoint(text)) << c.name;
        EXPECT_EQ(text.points.front(), c.expected) << c.name;
    }
}

TEST(TextMeasurerTest, NormalisingATurnedTextTurnsTheAnchorWithTheBox)
{
    // The box centre is (50, 10), and its top left corner lies (−50, −10) from it. A quarter turn
    // makes that (10, −50), so the anchor is (60, −40).
    Annotation text = makeText("Hi", { 0, 0 }, QRectF(0, 0, 100, 20), 90);
    EXPECT_TRUE(normalizeTextAnchorPoint(text));
    EXPECT_EQ(text.points.front(), QPointF(60, -40));

    // Without properties a text counts as leading.
    Annotation bare = makeAnnotation(AnnotationType::text, { { 0, 0 } });
    bare.bounds = QRectF(10, 20, 30, 40);
    EXPECT_TRUE(normalizeTextAnchorPoint(bare));
    EXPECT_EQ(bare.points.front(), QPointF(10, 20));
}

TEST(TextMeasurerTest, NormalisingWithinAHundredthChangesNothing)
{
    // Both coordinates are 0.005 off, which is too little to move the anchor. The 0.02 further
    // down is enough, and then the anchor lands exactly on the corner.
    Annotation text = makeText("Hi", { 100.005, 49.995 }, QRectF(100, 50, 80, 20));
    EXPECT_FALSE(normalizeTextAnchorPoint(text));
    EXPECT_EQ(text.points.front(), QPointF(100.005, 49.995));

    text.points.edit().front() = QPointF(100.02, 50);
    EXPECT_TRUE(normalizeTextAnchorPoint(text));
    EXPECT_EQ(text.points.front(), QPointF(100, 50));

    // The point is well away from the corner of its bounds, so the false result comes from the
    // item not being a text.
    Annotation pen = makeAnnotation(AnnotationType::pen, { { 3, 3 } });
    pen.bounds = QRectF(0, 0, 10, 10);
    EXPECT_FALSE(normalizeTextAnchorPoint(pen));
    EXPECT_EQ(pen.points.front(), QPointF(3, 3));
}
