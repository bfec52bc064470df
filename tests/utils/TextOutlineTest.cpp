/*
 * Compares the painted glyph shapes of a text with the box and line count measured for it, using a
 * real font. The helper textAt builds an annotation and measures its bounds; textOutline then
 * yields glyph paths in frame coordinates and a transform from the frame to the canvas. Further
 * tests cover caret positions, and long texts of which just the part meeting a given area is laid
 * out. Since glyph shapes depend on the font, many checks allow a small margin.
 */
#include "utils/TextOutline.h"

#include "utils/QtTextMeasurer.h"
#include "utils/TextFont.h"
#include "utils/TextMeasurer.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Texts are painted with the layout they are measured with, so their glyphs fit the measured
// box. DejaVu Sans comes with the scripts' font package.

namespace {

Annotation textAt(const QString& text, QPointF anchor, TextProperties properties = {})
{
    // One measurer serves all calls, as it is created the first time this runs.
    static const QtTextMeasurer measurer;
    Annotation annotation;
    annotation.type = AnnotationType::text;
    annotation.points = { anchor };
    // The text and the font family overwrite whatever the caller's properties hold. Bounds are
    // computed last because measuring reads the type, the point and the finished properties.
    properties.text = text;
    properties.fontFamily = QStringLiteral("DejaVu Sans");
    annotation.textProperties = properties;
    annotation.bounds = calculateTextBounds(measurer, annotation);
    return annotation;
}

QRectF glyphBounds(const TextOutline& outline)
{
    // Uniting with a null rectangle returns the other one, so the origin is not drawn into the
    // result. An outline without glyphs gives a null box.
    QRectF bounds;
    for (const QPainterPath& glyph : outline.glyphs)
        bounds = bounds.united(glyph.boundingRect());
    return bounds;
}

// How many lines the glyphs sit on: glyph centres more than half a font size apart start a
// new line.
int lineCountOf(const TextOutline& outline, double fontSize)
{
    std::vector<double> centres;
    for (const QPainterPath& glyph : outline.glyphs)
        centres.push_back(glyph.boundingRect().center().y());
    // Sorting puts the glyphs of a line next to each other, so one large gap marks one new line.
    // At size 20, centres at 8, 10 and 33 have gaps of 2 and 23; just the second exceeds 10, which
    // makes two lines.
    std::sort(centres.begin(), centres.end());
    int lines = centres.empty() ? 0 : 1;
    for (std::size_t i = 1; i < centres.size(); ++i)
        lines += centres[i] - centres[i - 1] > fontSize / 2 ? 1 : 0;
    return lines;
}

// The box of the last `count` glyphs.
QRectF lastGlyphs(const TextOutline& outline, std::size_t count)
{
    // The count must not exceed the number of glyphs: the unsigned start index would wrap round,
    // the loop would not run and the box would be null.
    QRectF bounds;
    for (std::size_t i = outline.glyphs.size() - count; i < outline.glyphs.size(); ++i)
        bounds = bounds.united(outline.glyphs[i].boundingRect());
    return bounds;
}

} // namespace

TEST(TextOutlineTest, GlyphsFitTheMeasuredBox)
{
    // Small, default and large sizes, one of them fractional, show that the fit does not depend on
    // the scale.
    for (const double size : { 9.0, 24.0, 61.5 }) {
        TextProperties properties;
        properties.fontSize = size;
        const Annotation text
            = textAt(QStringLiteral("Measured as painted WWW"), { 0, 0 }, properties);
        const TextOutline outline = textOutline(text);
        ASSERT_FALSE(outline.glyphs.empty());
        // The frame has the size of the unturned bounds, so glyph positions can be compared with
        // the width and height directly.
        EXPECT_EQ(outline.frameSize, text.bounds.size());
        const QRectF glyphs = glyphBounds(outline);
        EXPECT_GE(glyphs.left(), 0) << size;
        EXPECT_LE(glyphs.right(), text.bounds.width()) << size;
        EXPECT_GE(glyphs.top(), 0) << size;
        EXPECT_LE(glyphs.bottom(), text.bounds.height()) << size;
        // The widest line takes the measured width less the 4 units of margin, give or take
        // the glyphs' side bearings.
        EXPECT_NEAR(glyphs.width(), text.bounds.width() - 4, size * 0.2) << size;
    }
}

TEST(TextOutlineTest, FixedWidthWrapsIntoAsManyLinesAsMeasured)
{
    static const QtTextMeasurer measurer;
    TextProperties properties;
    properties.fontSize = 20;
    properties.width = 120;
    const QString paragraph = QStringLiteral("one two three four five six seven");
    const Annotation text = textAt(paragraph, { 10, 10 }, properties);
    const int measuredLines
        = measurer.wrappedLineCount(paragraph, createFont(*text.textProperties), 120);
    // Without this the comparison below could hold for a text that does not wrap at all.
    EXPECT_GT(measuredLines, 1);
    const TextOutline outline = textOutline(text);
    EXPECT_EQ(lineCountOf(outline, 20), measuredLines);
    // Allows one unit beyond the fixed width of 120.
    EXPECT_LE(glyphBounds(outline).right(), 121);
}

// A stored negative width (older versions, other machines) shows at its size: measured, framed
// and painted as the positive width, not one character a line.
TEST(TextOutlineTest, ANegativeFixedWidthIsLaidOutAtItsSize)
{
    static const QtTextMeasurer measurer;
    const QString paragraph = QStringLiteral("Negative width wraps here");
    TextProperties positive;
    positive.width = 150;
    TextProperties negative;
    negative.width = -150;
    const Annotation expected = textAt(paragraph, { 10, 10 }, positive);
    // Apart from the sign of the width this is the same text, so each result below must match that
    // of the positive one.
    Annotation stored = textAt(paragraph, { 10, 10 }, negative);
    EXPECT_EQ(stored.bounds, expected.bounds);
    EXPECT_EQ(measurer.wrappedLineCount(paragraph, createFont(negative), -150),
        measurer.wrappedLineCount(paragraph, createFont(positive), 150));

    const TextOutline outline = textOutline(stored);
    EXPECT_EQ(outline.frameSize, expected.bounds.size());
    const QRectF glyphs = glyphBounds(outline);
    const QRectF expectedGlyphs = glyphBounds(textOutline(expected));
    // Both texts keep the default font size of 24, which sets the gap that counts as a new line.
    EXPECT_EQ(lineCountOf(outline, 24), lineCountOf(textOutline(expected), 24));
    // The limits on line count and width rule out a layout that breaks after each character, which
    // would give a tall and narrow column.
    EXPECT_LE(lineCountOf(outline, 24), 3);
    EXPECT_NEAR(glyphs.width(), expectedGlyphs.width(), 0.01);
    EXPECT_NEAR(glyphs.height(), expectedGlyphs.height(), 0.01);
    EXPECT_GT(glyphs.width(), 100);
}

TEST(TextOutlineTest, AlignmentPlacesLinesOneUnitInsideTheFrame)
{
    TextProperties leading;
    leading.fontSize = 30;
    TextProperties trailing = leading;
    trailing.alignment = TextAlignment::trailing;
    TextProperties center = leading;
    center.alignment = TextAlignment::center;
    // The second line has to be much shorter than the first: the frame takes its width from the
    // longer one, and only a short line has room to move with the alignment. Its five letters are
    // the last glyphs of the outline.
    const QString lines = QStringLiteral("wide line here\nshort");
    const TextOutline left = textOutline(textAt(lines, { 0, 0 }, leading));
    const TextOutline right = textOutline(textAt(lines, { 0, 0 }, trailing));
    const TextOutline middle = textOutline(textAt(lines, { 0, 0 }, center));
    // The short second line: at the left edge, the right edge, or centred.
    const QRectF leftShort = lastGlyphs(left, 5);
    const QRectF rightShort = lastGlyphs(right, 5);
    const QRectF middleShort = lastGlyphs(middle, 5);
    // The 5 units leave room for the inset of the line and the space the font keeps beside a
    // letter.
    EXPECT_LT(leftShort.left(), 5);
    EXPECT_GT(rightShort.right(), right.frameSize.width() - 5);
    EXPECT_NEAR(middleShort.center().x(), middle.frameSize.width() / 2, 3);
    EXPECT_GT(rightShort.left(), leftShort.left() + 50);
}

TEST(TextOutlineTest, FrameIsMirroredThenTurnedAboutTheBoundsCentre)
{
    Annotation text = textAt(QStringLiteral("Flip"), { 100, 50 });
    // Rotation and mirroring are set after measuring, so the bounds are those of the upright text.
    text.rotation = 90;
    text.isFlippedHorizontally = true;
    const TextOutline outline = textOutline(text);
    const QPointF frameCenter(outline.frameSize.width() / 2, outline.frameSize.height() / 2);
    // Mirroring and turning both go through the centre, so the frame's centre must land on the
    // centre of the bounds.
    const QPointF center = outline.frameToCanvas.map(frameCenter);
    EXPECT_NEAR(center.x(), text.bounds.center().x(), 1e-9);
    EXPECT_NEAR(center.y(), text.bounds.center().y(), 1e-9);
    // The middle of the frame's left edge is mirrored to the right of the centre, then turned a
    // quarter clockwise on screen: it ends up below the centre.
    const QPointF leftMiddle = outline.frameToCanvas.map(QPointF(0, frameCenter.y()));
    // This point tells the two orders apart. Mirrored first, the offset (−w/2, 0) becomes (w/2, 0)
    // and the quarter turn makes it (0, w/2), below the centre. Turned first, it would be (0,
    // −w/2), which mirroring leaves above the centre.
    EXPECT_NEAR(leftMiddle.x(), center.x(), 1e-9);
    EXPECT_NEAR(leftMiddle.y(), center.y() + outline.frameSize.width() / 2, 1e-9);
}

TEST(TextOutlineTest, EmptyOrMissingTextHasNoGlyphs)
{
    Annotation empty = textAt(QString(), { 0, 0 });
    EXPECT_TRUE(textOutline(empty).glyphs.empty());
    // Unlike the first case, this item has no text properties at all, and it too must come back
    // without glyphs.
    Annotation bare;
    bare.type = AnnotationType::text;
    bare.points = { { 0, 0 } };
    EXPECT_TRUE(textOutline(bare).glyphs.empty());
}

TEST(TextOutlineTest, UnderlineAddsABarUnderEachLine)
{
    TextProperties underlined;
    underlined.isUnderlined = true;
    const TextOutline plain = textOutline(textAt(QStringLiteral("ab\ncd"), { 0, 0 }));
    const TextOutline lined = textOutline(textAt(QStringLiteral("ab\ncd"), { 0, 0 }, underlined));
    // The bars are stored among the glyphs, one for each of the two lines. Code that counts glyphs
    // has to allow for them.
    EXPECT_EQ(lined.glyphs.size(), plain.glyphs.size() + 2);
}

TEST(TextOutlineTest, CaretPositionsFrameThePaintedGlyphsInsideTheMeasuredBox)
{
    for (const TextAlignment alignment :
        { TextAlignment::leading, TextAlignment::center, TextAlignment::trailing }) {
        TextProperties properties;
        properties.alignment = alignment;
        const Annotation text = textAt(QStringLiteral("Hello"), { 100, 100 }, properties);
        const std::vector<TextLineGeometry> lines = textLineGeometry(text);
        ASSERT_EQ(lines.size(), 1u);
        const std::vector<double>& x = lines.front().cursorX;
        // Five characters have six caret positions, one before each character and one after the
        // last.
        ASSERT_EQ(x.size(), 6u);
        EXPECT_GE(x.front(), 0);
        EXPECT_LE(x.back(), text.bounds.width());
        const QRectF glyphs = glyphBounds(textOutline(text));
        // A glyph may stick out slightly past its caret positions, hence the half unit on both
        // sides.
        EXPECT_GE(glyphs.left(), x.front() - 0.5);
        EXPECT_LE(glyphs.right(), x.back() + 0.5);
        EXPECT_LE(lines.front().top + lines.front().height, text.bounds.height());
    }
}

TEST(TextOutlineTest, CaretLinesCountLineBreaksAsText)
{
    // Starts are indices into the stored text, with line breaks counted in full. "ab" and "\r\n"
    // take 0 to 3, so "cd" starts at 4; its "\n" is at 6, so "e" starts at 7.
    const Annotation text = textAt(QStringLiteral("ab\r\ncd\ne"), { 0, 0 });
    const std::vector<TextLineGeometry> lines = textLineGeometry(text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].start, 4);
    EXPECT_EQ(lines[2].start, 7);
    EXPECT_GT(lines[1].top, lines[0].top);
    // An empty text has no glyphs but still one line with one caret position, so a cursor can be
    // shown in it.
    const Annotation empty = textAt(QString(), { 0, 0 });
    ASSERT_EQ(textLineGeometry(empty).size(), 1u);
    EXPECT_EQ(textLineGeometry(empty).front().cursorX.size(), 1u);
}

namespace {

// Lines of words, numbered, far more characters than a text laid out whole may have.
QString manyLines(int count)
{
    // The number makes each line different, so a glyph check cannot be satisfied by the whole line
    // above or below. 400 lines come to 19,491 characters.
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1 The quick brown fox jumps over the lazy dog.").arg(i + 1);
    return lines.join(QLatin1Char('\n'));
}

// The glyphs of the outline whose boxes, placed on the canvas, meet the area.
std::vector<QPainterPath> glyphsMeeting(const TextOutline& outline, const QRectF& area)
{
    // Glyph boxes are in frame coordinates and the area is on the canvas, so each box is mapped
    // first. For a turned text the mapped box is the upright rectangle around the turned one, so a
    // few glyphs just outside the area may be counted too. Empty paths, which meet nothing, are
    // left out.
    std::vector<QPainterPath> met;
    for (const QPainterPath& glyph : outline.glyphs) {
        if (outline.frameToCanvas.mapRect(glyph.boundingRect()).intersects(area))
            met.push_back(glyph);
    }
    return met;
}

} // namespace

// A long text is laid out only where it is seen: there, its glyphs are those of the whole
// layout, and elsewhere it holds few or none of them, also turned, wrapped or underlined.
TEST(TextOutlineTest, ALongTextLaidOutWhereSeenHoldsTheWholeLayoutsGlyphsThere)
{
    struct Case {
        const char* name;
        TextProperties properties;
        double rotation;
        QRectF area;
    };
    TextProperties plain;
    TextProperties wrapped;
    wrapped.width = 300;
    TextProperties underlined;
    underlined.isUnderlined = true;
    const Case cases[] = {
        { "its top", plain, 0, QRectF(0, 0, 400, 200) },
        { "far down", plain, 0, QRectF(0, 5000, 400, 200) },
        { "a narrow column", plain, 0, QRectF(200, 1000, 40, 300) },
        { "turned", plain, 30, QRectF(0, 5600, 600, 300) },
        { "wrapped", wrapped, 0, QRectF(0, 3000, 400, 200) },
        { "underlined", underlined, 0, QRectF(0, 400, 400, 100) },
    };
    for (const Case& c : cases) {
        Annotation text = textAt(manyLines(400), { 0, 0 }, c.properties);
        text.rotation = c.rotation;
        // Below this length the text would be laid out whole and the checks on the part would not
        // apply.
        ASSERT_GT(text.textProperties->text.size(), kTextLaidOutWhereSeenFrom);
        const TextOutline whole = textOutline(text);
        // The layout without an area serves as the reference for the partial one.
        const TextOutline part = textOutline(text, c.area);
        ASSERT_TRUE(part.part.has_value()) << c.name;
        EXPECT_FALSE(whole.part.has_value());
        EXPECT_TRUE(part.holdsGlyphsIn(c.area)) << c.name;
        // An area 1000 units further down lies outside what was laid out, so the outline must
        // report that it cannot serve it.
        EXPECT_FALSE(part.holdsGlyphsIn(c.area.translated(0, 1000))) << c.name;
        EXPECT_EQ(part.places.size(), part.glyphs.size());
        const std::vector<QPainterPath> wanted = glyphsMeeting(whole, c.area);
        // An empty list would let the loop below pass without checking a glyph.
        ASSERT_FALSE(wanted.empty()) << c.name;
        for (const QPainterPath& glyph : wanted) {
            // The paths are compared by shape and position, so a glyph laid out in the wrong place
            // counts as missing.
            EXPECT_NE(std::find(part.glyphs.begin(), part.glyphs.end(), glyph), part.glyphs.end())
                << c.name << ": a glyph at " << glyph.boundingRect().x() << ","
                << glyph.boundingRect().y() << " is missing";
        }
        // The part must hold fewer than an eighth of all glyphs; otherwise laying out by area
        // would save little.
        EXPECT_LT(part.glyphs.size() * 8, whole.glyphs.size()) << c.name;
        // Every glyph keeps within the box given for all of them.
        const QRectF all = glyphBounds(whole);
        // The box covers the glyphs of the whole text, including those that were not laid out.
        EXPECT_TRUE(part.part->glyphsWithin.contains(all)) << c.name;
    }
}

TEST(TextOutlineTest, AShortTextIsLaidOutWholeWhateverTheArea)
{
    // Three lines are 140 characters. The outline then has no part, and it reports holding the
    // glyphs of any area asked for here, even one far below the text, because nothing was left
    // out.
    const Annotation text = textAt(manyLines(3), { 0, 0 });
    const TextOutline part = textOutline(text, QRectF(0, 0, 10, 10));
    EXPECT_FALSE(part.part.has_value());
    EXPECT_EQ(part.glyphs.size(), textOutline(text).glyphs.size());
    EXPECT_TRUE(part.holdsGlyphsIn(QRectF(0, 500, 10, 10)));
}
