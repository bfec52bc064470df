/*
 * Checks how the layout commands change the box of the selected text: automatic height, automatic
 * size, fixed size and line height. Each test puts a text into the store as the selection, runs
 * one command and reads the item back by its id, because the local copy does not change. The
 * expected sizes rest on the metrics the fixture sets. The recurring question is which edge or
 * point stays in place when the box changes, above all for turned and flipped texts.
 */
#include "TextTestSupport.h"

#include "store/TextBoxLayout.h"

namespace {

class TextLayoutTest : public TextStoreTest {
protected:
    // The line height behind the expected sizes: two lines of 19 and a margin of 2 make a box 40
    // high.
    TextLayoutTest()
        : TextStoreTest(19)
    {
    }

    // Turned a quarter at (100, 50, 80, 20), automatic size, 38 characters: 40 high at 80.
    Annotation turnedText(bool flippedVertically)
    {
        Annotation text = makeText({ 100, 50 }, QString(38, QLatin1Char('x')),
            TextAlignment::leading, QRectF(100, 50, 80, 20));
        text.rotation = 90;
        text.isFlippedVertically = flippedVertically;
        // Worked out after the turn is set, since the corners depend on it.
        text.obbPoints = calculateOBBPoints(text);
        return text;
    }
};

TEST_F(TextLayoutTest, AutoHeightOfATurnedTextHoldsTheMiddleOfItsTopEdge)
{
    // The box's centre is (140, 60), and a quarter turn puts the middle of its top edge at (150,
    // 60). At 40 high that edge lies 20 from the centre, so the centre moves to (130, 60) and the
    // box starts at (90, 40). Flipped, the text's top is the box's lower edge, at (130, 60), and
    // the centre moves to (150, 60).
    const struct {
        bool flippedVertically;
        QRectF bounds;
    } cases[] = {
        { false, { 90, 40, 80, 40 } },
        { true, { 110, 40, 80, 40 } },
    };
    for (const auto& c : cases) {
        const Annotation text = turnedText(c.flippedVertically);
        put({ text }, { text.id });
        TextBoxLayout(*store).autoHeightSelectedText();
        const Annotation changed = stored(text.id);
        EXPECT_EQ(changed.bounds, c.bounds);
        EXPECT_EQ(changed.textProperties->width, 80);
        EXPECT_FALSE(changed.textProperties->height);
        EXPECT_EQ(changed.obbPoints, calculateOBBPoints(changed));
    }
}

TEST_F(TextLayoutTest, AutoSizeAndAutoHeightPassOverTextsAlreadyInTheirMode)
{
    StoreLog log;
    Annotation text = makeText({ 0, 0 }, QStringLiteral("a"));
    // A width without a height is what automatic height means, so the command has nothing to
    // change and must not leave an undo step. Both log lines still appear.
    text.textProperties->width = 50;
    put({ text }, { text.id });
    TextBoxLayout(*store).autoHeightSelectedText();
    EXPECT_FALSE(undoManager.canUndo());
    EXPECT_TRUE(log.contains(QStringLiteral("beginning of auto height method")));
    EXPECT_TRUE(log.contains(QStringLiteral("end of auto height method")));

    TextBoxLayout(*store).autoSizeSelectedText();
    endEvent();
    EXPECT_FALSE(stored(text.id).textProperties->width);
    EXPECT_EQ(stored(text.id).bounds.width(), 8); // one character and the margin
    store->undo();
    EXPECT_EQ(stored(text.id), text);
}

TEST_F(TextLayoutTest, FixedSizeFreezesTheBoxAndPlacesTheAnchor)
{
    // The box spans 100 to 180 across and 50 to 70 down. Centred text has its anchor at x = 140,
    // and a vertical flip moves it from the top, 50, to the bottom, 70. Trailing text would have
    // it at 180, but the horizontal flip swaps the sides and gives 100.
    const struct {
        TextAlignment alignment;
        bool flippedHorizontally;
        bool flippedVertically;
        QPointF anchor;
    } cases[] = {
        { TextAlignment::center, false, false, { 140, 50 } },
        { TextAlignment::center, false, true, { 140, 70 } },
        { TextAlignment::trailing, true, false, { 100, 50 } },
    };
    for (const auto& c : cases) {
        Annotation text
            = makeText({ 0, 0 }, QStringLiteral("a"), c.alignment, QRectF(100, 50, 80, 20));
        text.isFlippedHorizontally = c.flippedHorizontally;
        text.isFlippedVertically = c.flippedVertically;
        put({ text }, { text.id });
        TextBoxLayout(*store).fixSizeSelectedText();
        const Annotation changed = stored(text.id);
        EXPECT_EQ(changed.textProperties->width, 80);
        EXPECT_EQ(changed.textProperties->height, 20);
        EXPECT_EQ(changed.points.front(), c.anchor);
        EXPECT_EQ(changed.bounds, QRectF(100, 50, 80, 20));
    }
}

TEST_F(TextLayoutTest, LineHeightStepsFromTheAutomaticValue)
{
    useMetrics({ 18, -6, 0 }); // base 26.4, step 1.32
    // The automatic value is 5.28, a fifth of the base: one step up gives 6.6, one down 3.96. From
    // 1.0 a step down would give -0.32, so the result stops at 0.
    const struct {
        bool up;
        std::optional<double> from;
        double expected;
    } cases[] = {
        { true, std::nullopt, 6.6 },
        { false, std::nullopt, 3.96 },
        { false, 1.0, 0 },
        { false, 0.0, 0 },
    };
    for (const auto& c : cases) {
        Annotation text = makeText({ 0, 0 }, QStringLiteral("a"));
        text.textProperties->lineHeight = c.from;
        put({ text }, { text.id });
        c.up ? TextBoxLayout(*store).increaseLineHeightForSelectedAnnotations()
             : TextBoxLayout(*store).decreaseLineHeightForSelectedAnnotations();
        endEvent();
        EXPECT_NEAR(stored(text.id).textProperties->lineHeight.value(), c.expected, 1e-9);
        EXPECT_TRUE(undoManager.canUndo());
    }
}

TEST_F(TextLayoutTest, LineHeightStepKeepsATurnedTextInPlaceWithFreshCorners)
{
    // Two lines, so that a larger line height makes the box taller. The growth is shared by both
    // sides, because a turned text stays in place only if its centre does.
    Annotation text = makeText({ 100, 50 }, QStringLiteral("a\nb"));
    text.rotation = 30;
    text.obbPoints = calculateOBBPoints(text);
    const QPointF centre = text.bounds.center();
    put({ text }, { text.id });
    TextBoxLayout(*store).increaseLineHeightForSelectedAnnotations();
    const Annotation changed = stored(text.id);
    EXPECT_GT(changed.bounds.height(), text.bounds.height());
    EXPECT_EQ(changed.bounds.center(), centre);
    EXPECT_EQ(changed.obbPoints, calculateOBBPoints(changed));
}

TEST_F(TextLayoutTest, LineHeightStepKeepsAFixedHeightFromTheAnchorEdge)
{
    Annotation text = makeText({ 100, 50 }, QStringLiteral("a\nb"));
    text.isFlippedVertically = true;
    text.textProperties->height = 70;
    // Flipped, the anchor at y = 50 is the lower edge, so the box runs from -20 to 50. The fixed
    // height outweighs the smaller line height, and the box must not jump to start at 50.
    text.bounds = QRectF(100, -20, 20, 70);
    put({ text }, { text.id });
    TextBoxLayout(*store).decreaseLineHeightForSelectedAnnotations();
    EXPECT_EQ(stored(text.id).bounds.height(), 70);
    EXPECT_EQ(stored(text.id).bounds.y(), -20);
}

TEST_F(TextLayoutTest, ResetAndPreviewOfTheLineHeight)
{
    Annotation text = makeText({ 0, 0 }, QStringLiteral("a\nb"));
    text.textProperties->lineHeight = 12;
    put({ text }, { text.id });
    // With true the call is a preview: the value reaches the item, but there is nothing to undo.
    TextBoxLayout(*store).setLineHeightForSelectedAnnotations(30, true);
    EXPECT_EQ(stored(text.id).textProperties->lineHeight, 30);
    EXPECT_FALSE(undoManager.canUndo());
    // No value means automatic again, which is not the same as returning to the 12 set at the
    // start.
    TextBoxLayout(*store).setLineHeightForSelectedAnnotations(std::nullopt, false);
    endEvent();
    EXPECT_FALSE(stored(text.id).textProperties->lineHeight);
    // Automatic: two lines of 19 and the margin.
    EXPECT_EQ(stored(text.id).bounds.height(), 40);
}

} // namespace
