/*
 * Checks the pictures behind the cursors: their sizes, hot spots and pixels, and the keys under
 * which they are kept. Two kinds of reuse are covered. Sticks, circles and pipettes come back as
 * the same object only when the request repeats the one before, while symbols and their turned
 * copies are looked up by key in a cache of limited size. Since cursors are compared as objects,
 * an equality here means reuse and an inequality means a new cursor. CustomCursor is reset around
 * each test because its cache and pixel ratio are shared static state.
 */
#include "store/AnnotationManagerTestSupport.h"
#include "ui/cursors/CustomCursor.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

const ColorStyle kRed(Color { 1, 0, 0, 1 });
const ColorStyle kBlue(Color { 0, 0, 1, 1 });

class CustomCursorImagesTest : public AnnotationManagerTest {
protected:
    void SetUp() override
    {
        CustomCursor::reset();
        CustomCursor::setDevicePixelRatio(1);
    }
    void TearDown() override { CustomCursor::reset(); }

    // An item whose border is a gradient from the start to the end unit point.
    QUuid gradientItem(UnitPoint start, UnitPoint end)
    {
        Annotation item = makeRectangle(0, 0, 100, 100);
        item.borderStyle = ColorStyle::gradient(
            { Color { 1, 0, 0, 1 }, Color { 0, 0, 1, 1 } }, { 0, 1 }, start, end);
        store->appendAnnotation(item);
        return item.id;
    }

    // The middle part comes from the style's own identifier, so the tests spell out only the
    // prefix and the numbers behind it.
    static QString key(const QString& prefix, const ColorStyle& style, const char* rest)
    {
        return prefix + style.identifier() + QLatin1String(rest);
    }
};

TEST_F(CustomCursorImagesTest, StickAndCircleSizesAndHotSpots)
{
    // The height of 30 is used as given: the zoom of 2 goes into the key but does not scale the
    // stick again, so the caller passes a size already zoomed. The hot spot is the middle, 1.5 / 2
    // = 0.75 and 30 / 2 = 15.
    const CanvasCursor::Pointer stick = CustomCursor::createStickCursor(kRed, 30, 2);
    EXPECT_EQ(stick->size(), QSizeF(1.5, 30));
    EXPECT_EQ(stick->hotSpot(), QPointF(0.75, 15));
    EXPECT_TRUE(CustomCursor::isCached(key(QStringLiteral("stick_"), kRed, "_30.0_2.0")));

    // Below 4 points the disc keeps a diameter of 4 in a square 8 points larger.
    const CanvasCursor::Pointer circle = CustomCursor::createCircleCursor(kRed, 2, 1);
    EXPECT_EQ(circle->size(), QSizeF(12, 12));
    EXPECT_EQ(circle->hotSpot(), QPointF(6, 6));
    // The key keeps the requested diameter of 2, not the 4 that is drawn.
    EXPECT_TRUE(CustomCursor::isCached(key(QStringLiteral("circle_"), kRed, "_2.0_1.0")));

    const CanvasCursor::Pointer pipette
        = CustomCursor::createColorPickCursor(Color { 1, 0, 0, 1 }, 1);
    EXPECT_EQ(pipette->size(), QSizeF(40, 40));
    // The pipette points with its lower left corner, not with its middle: 39 is the last row of a
    // picture 40 high.
    EXPECT_EQ(pipette->hotSpot(), QPointF(0, 39));
    EXPECT_TRUE(CustomCursor::isCached(QStringLiteral("colorPick_1.000_0.000_0.000_1.000_1.0")));
}

TEST_F(CustomCursorImagesTest, PicturesAreDrawnAtTheScreensPixelRatio)
{
    CustomCursor::setDevicePixelRatio(2);
    // A disc of 16 in a square 8 points larger gives 24 points, which at a ratio of 2 makes 48
    // pixels. Pixel coordinates below count in pixels, so the middle is (24, 24), while sizes and
    // hot spots stay in points.
    const CanvasCursor::Pointer circle = CustomCursor::createCircleCursor(kRed, 16, 1);
    EXPECT_EQ(circle->size(), QSizeF(24, 24));
    EXPECT_EQ(circle->image().size(), QSize(48, 48));
    EXPECT_EQ(circle->image().devicePixelRatio(), 2);
    // The disc's middle is the colour; its corners are clear.
    EXPECT_EQ(circle->image().pixelColor(24, 24), QColor(Qt::red));
    EXPECT_EQ(circle->image().pixelColor(0, 0).alpha(), 0);
    // The window system takes the hot spot in points.
    EXPECT_EQ(circle->toQCursor().hotSpot(), QPoint(12, 12));

    const CanvasCursor::Pointer symbol
        = CustomCursor::createSFSymbolCursor(QStringLiteral("arrow.up.and.down"), 1);
    EXPECT_EQ(symbol->image().size(), QSize(48, 48));
}

TEST_F(CustomCursorImagesTest, AStickCircleOrPipetteIsReusedOnlyForTheSameKeyAsTheLastRequest)
{
    const CanvasCursor::Pointer a = CustomCursor::createCircleCursor(kRed, 10, 1);
    EXPECT_EQ(CustomCursor::createCircleCursor(kRed, 10, 1), a) << "A twice in a row";
    const CanvasCursor::Pointer b = CustomCursor::createCircleCursor(kBlue, 10, 1);
    // Only the latest circle is remembered, so the blue request in between makes this red one a
    // new object although its key is the same as the first.
    const CanvasCursor::Pointer again = CustomCursor::createCircleCursor(kRed, 10, 1);
    EXPECT_NE(b, a);
    EXPECT_NE(again, a) << "A, B, A makes three cursors";
    EXPECT_NE(again, b);

    const CanvasCursor::Pointer stick = CustomCursor::createStickCursor(kRed, 24, 1);
    EXPECT_EQ(CustomCursor::createStickCursor(kRed, 24, 1), stick);
    const Color green { 0, 1, 0, 1 };
    const CanvasCursor::Pointer pipette = CustomCursor::createColorPickCursor(green, 1);
    EXPECT_EQ(CustomCursor::createColorPickCursor(green, 1), pipette);
}

TEST_F(CustomCursorImagesTest, AClearColourShowsTheCheckerboard)
{
    const CanvasCursor::Pointer clear
        = CustomCursor::createCircleCursor(ColorStyle(Color::clear()), 40, 1);
    const QImage& image = clear->image();
    // Inside the disc some squares of the pattern are gray and some are nearly clear.
    int gray = 0;
    int clearish = 0;
    // A disc of 40 in a square of 48 spans 4 to 44, so these 20 pixels of the middle row lie well
    // inside its edge. An alpha from 30 to 40 counts for neither kind, which keeps blended pixels
    // between two squares out of both totals.
    for (int x = 14; x < 34; ++x) {
        const int alpha = image.pixelColor(x, 24).alpha();
        gray += alpha > 40 ? 1 : 0;
        clearish += alpha < 30 ? 1 : 0;
    }
    EXPECT_GE(gray, 5);
    EXPECT_GE(clearish, 5);
}

TEST_F(CustomCursorImagesTest, ASymbolCursorIsBlackWithAWhiteOutlineAndCachedByName)
{
    const QString name = QStringLiteral("arrow.left.and.right");
    const CanvasCursor::Pointer symbol = CustomCursor::createSFSymbolCursor(name, 1);
    EXPECT_EQ(symbol->size(), QSizeF(24, 24));
    EXPECT_EQ(symbol->hotSpot(), QPointF(12, 12));
    EXPECT_EQ(CustomCursor::createSFSymbolCursor(name, 1), symbol);
    EXPECT_TRUE(CustomCursor::isCached(QStringLiteral("sfSymbol_arrow.left.and.right_1.0")));
    // The shaft in the middle is black, with white just above it.
    const QImage& image = symbol->image();
    EXPECT_LT(image.pixelColor(12, 12).lightness(), 100);
    EXPECT_EQ(image.pixelColor(12, 12).alpha(), 255);
    bool whiteAbove = false;
    // Looks through the five pixels above the middle, from row 7 to row 11; one that is white and
    // nearly opaque is enough, so the exact thickness of the shaft does not matter.
    for (int y = 7; y < 12; ++y)
        whiteAbove
            |= image.pixelColor(12, y).lightness() > 200 && image.pixelColor(12, y).alpha() > 200;
    EXPECT_TRUE(whiteAbove);
}

TEST_F(CustomCursorImagesTest, AnUnknownSymbolGivesTheArrowWithoutCachingIt)
{
    // The count is compared with its earlier value, so the test does not depend on what the cache
    // already holds.
    const int before = CustomCursor::cacheSize();
    const CanvasCursor::Pointer cursor
        = CustomCursor::createSFSymbolCursor(QStringLiteral("no.such.symbol"), 1);
    EXPECT_EQ(cursor, CanvasCursor::arrow());
    EXPECT_EQ(CustomCursor::cacheSize(), before);
    EXPECT_FALSE(CustomCursor::isCached(QStringLiteral("sfSymbol_no.such.symbol_1.0")));
    // A standard shape cannot be turned: it comes back as it is.
    EXPECT_EQ(CustomCursor::rotateCursor(cursor, 90), cursor);
}

TEST_F(CustomCursorImagesTest, TurnedCopiesAreCachedPerWholeDegree)
{
    const CanvasCursor::Pointer source
        = CustomCursor::createSFSymbolCursor(QStringLiteral("arrow.up.and.down"), 1);
    // Even at angle 0 the copy is a new object under its own key.
    const CanvasCursor::Pointer unturned = CustomCursor::rotateCursor(source, 0);
    EXPECT_NE(unturned, source);
    EXPECT_EQ(CustomCursor::rotateCursor(source, 0), unturned);
    // The key carries the serial of the source cursor, so copies turned from different sources
    // never share an entry.
    EXPECT_TRUE(
        CustomCursor::isCached(QStringLiteral("rotated_cursor_%1_0.0").arg(source->serial())));

    // Angles within the same whole degree share one picture.
    const CanvasCursor::Pointer turned = CustomCursor::rotateCursor(source, 30.2);
    EXPECT_EQ(CustomCursor::rotateCursor(source, 29.7), turned);
    EXPECT_EQ(CustomCursor::rotateCursor(source, 30), turned);
    EXPECT_NE(CustomCursor::rotateCursor(source, 31), turned);
    EXPECT_EQ(turned->hotSpot(), QPointF(12, 12));

    // A quarter turn clockwise lays the vertical arrow flat.
    const QImage flat = CustomCursor::rotateCursor(source, 90)->image();
    // After the turn the shaft is found left of the middle at (8, 12), and nothing is left above
    // the middle at (12, 5).
    EXPECT_LT(flat.pixelColor(8, 12).lightness(), 100);
    EXPECT_EQ(flat.pixelColor(12, 5).alpha(), 0);
}

TEST_F(CustomCursorImagesTest, TheCacheStaysBoundedWhateverTheAngles)
{
    const CanvasCursor::Pointer source
        = CustomCursor::createSFSymbolCursor(QStringLiteral("beziercurve"), 1);
    // A slow rotation asks for every fraction of a degree, several times round.
    for (int step = 0; step < 4000; ++step)
        CustomCursor::rotateCursor(source, step * 0.37);
    // The loop runs up to 3999 * 0.37 = 1479.63 degrees, a little over four turns, so older copies
    // have to make room if the limit is to hold.
    EXPECT_LE(CustomCursor::cacheSize(), CustomCursor::cacheCapacity);
    // The newest entries stay: the same key still gives the same object.
    const CanvasCursor::Pointer last = CustomCursor::rotateCursor(source, 3999 * 0.37);
    EXPECT_EQ(CustomCursor::rotateCursor(source, 3999 * 0.37), last);
}

TEST_F(CustomCursorImagesTest, TheAddStopHandTurnsAlongTheAxisAndNeverUpsideDown)
{
    struct Case {
        const char* name;
        UnitPoint start;
        UnitPoint end;
        const char* key;
    };
    // Angles follow the canvas, where y grows downwards, so an axis from top to bottom is at 90.
    // An angle beyond 90 either way gets 180 added to keep the hand upright: 180 becomes 360 and
    // -135 becomes 45. The sum is not reduced, so 360.0 and 0.0 are separate keys for the same
    // direction.
    const Case cases[] = {
        { "pointing left (180)", { 1, 0.5 }, { 0, 0.5 }, "addStop_360.0" },
        { "up and to the left (-135)", { 1, 1 }, { 0, 0 }, "addStop_45.0" },
        { "straight down the canvas (90)", { 0.5, 0 }, { 0.5, 1 }, "addStop_90.0" },
        { "to the right (0)", { 0, 0.5 }, { 1, 0.5 }, "addStop_0.0" },
    };
    for (const Case& c : cases) {
        // The item is a square, so directions between unit points are also the directions on the
        // canvas; in an oblong the diagonal would not give 45.
        const QUuid id = gradientItem(c.start, c.end);
        const CanvasCursor::Pointer cursor = CustomCursor::createAddStopCursor(id, *store);
        EXPECT_TRUE(CustomCursor::isCached(QString::fromLatin1(c.key))) << c.name;
        EXPECT_EQ(CustomCursor::createAddStopCursor(id, *store), cursor) << c.name;
    }
    EXPECT_EQ(CustomCursor::addStopTurn(180), 360);
    EXPECT_EQ(CustomCursor::addStopTurn(-135), 45);
    // Exactly 90 and -90 are still left as they are; only angles beyond them are turned round.
    EXPECT_EQ(CustomCursor::addStopTurn(90), 90);
    EXPECT_EQ(CustomCursor::addStopTurn(-90), -90);

    // Without an item, or with a solid border, the hand is not turned.
    const CanvasCursor::Pointer hand
        = CustomCursor::createSFSymbolCursor(QStringLiteral("hand.pinch"), 1);
    // A fresh id matches no item in the store. The result is the plain symbol object itself, not a
    // copy turned by 0.
    EXPECT_EQ(CustomCursor::createAddStopCursor(QUuid::createUuid(), *store), hand);
    Annotation solid = makeRectangle(0, 0);
    store->appendAnnotation(solid);
    EXPECT_EQ(CustomCursor::createAddStopCursor(solid.id, *store), hand);
}

TEST_F(CustomCursorImagesTest, HelpersOfTheDrawnCursors)
{
    const std::vector<QPointF> box { { 0, 0 }, { 10, 0 }, { 10, 20 }, { 0, 20 } };
    // The corners run clockwise from the top left, so the unit point is scaled by the box: half of
    // 10 and half of 20 give (5, 10). With fewer than four corners the result is the origin.
    EXPECT_EQ(CustomCursor::mapUnitPointToOBB({ 0.5, 0.5 }, box), QPointF(5, 10));
    EXPECT_EQ(CustomCursor::mapUnitPointToOBB({ 1, 0 }, box), QPointF(10, 0));
    EXPECT_EQ(CustomCursor::mapUnitPointToOBB({ 1, 1 }, { { 1, 1 }, { 2, 2 } }), QPointF(0, 0));

    // The opacity is the mean over the colours, (0.2 + 0.6) / 2 = 0.4, and an empty list gives 0
    // instead of a division by zero.
    EXPECT_EQ(CustomCursor::calculateGradientOpacity({}), 0);
    EXPECT_DOUBLE_EQ(
        CustomCursor::calculateGradientOpacity({ Color { 0, 0, 0, 0.2 }, Color { 0, 0, 0, 0.6 } }),
        0.4);
    // Each channel is lowered by 0.3 and stops at 0: 0.2 gives 0, 0.5 gives 0.2 and 1 gives 0.7.
    const Color shadow = CustomCursor::getShadowColor(ColorStyle(Color { 0.2, 0.5, 1, 1 }));
    EXPECT_EQ(shadow.red, 0);
    EXPECT_DOUBLE_EQ(shadow.green, 0.2);
    EXPECT_DOUBLE_EQ(shadow.blue, 0.7);
    EXPECT_EQ(shadow.opacity, 0.5);
    EXPECT_EQ(
        CustomCursor::rgbString(Color { 1, 0, 0, 1 }), QStringLiteral("1.000_0.000_0.000_1.000"));
    // A gradient without colours draws without failing.
    const ColorStyle empty(Gradient {});
    EXPECT_TRUE(CustomCursor::createCircleCursor(empty, 10, 1));
    EXPECT_TRUE(CustomCursor::createStickCursor(empty, 10, 1));
}

} // namespace
