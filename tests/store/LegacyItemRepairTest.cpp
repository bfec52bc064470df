/*
 * Tests the repairs that bring items saved in an older form up to date: text anchors, rectangle
 * and snip corners, circle corners and gradient positions. The fix methods rewrite the items held
 * by the store, so those tests set a list, run one repair and read the list back. The static
 * helpers are tested directly on values.
 */
#include "PersistenceTestSupport.h"

#include "appstate/ParkedImages.h"
#include "platform/Paths.h"
#include "store/LegacyItemRepair.h"

#include <QDir>

namespace {

using LegacyRepairTest = PersistenceTest;

// Every text gets the same box, with x from 10 to 110, y from 20 to 60 and its centre at (60, 40);
// only the stored anchor and the alignment or flips vary.
Annotation textAt(QPointF first, TextAlignment alignment, bool flipH = false, bool flipV = false)
{
    Annotation item = makeAnnotation(AnnotationType::text, { first });
    item.textProperties = TextProperties {};
    item.textProperties->alignment = alignment;
    item.bounds = QRectF(10, 20, 100, 40);
    item.isFlippedHorizontally = flipH;
    item.isFlippedVertically = flipV;
    return item;
}

TEST_F(LegacyRepairTest, TextAnchorsMoveOnlyBeyondOnePointAndATextWithoutPointsIsLeftAlone)
{
    Annotation noPoints = textAt({}, TextAlignment::leading);
    noPoints.points.clear();
    store->setAnnotations({ textAt({ 10.8, 20.8 }, TextAlignment::leading),
        textAt({ 11.2, 20 }, TextAlignment::leading),
        textAt({ 0, 0 }, TextAlignment::center, true, true), noPoints });
    LegacyItemRepair(*store).fixLegacyTextAnnotationAnchors();
    const auto& items = store->annotations();
    // The tolerance holds for each axis by itself: 0.8 off in both x and y stays, although the
    // straight distance is about 1.13. The next text is 1.2 off in x and moves.
    EXPECT_EQ(items[0].points[0], QPointF(10.8, 20.8));
    EXPECT_EQ(items[1].points[0], QPointF(10, 20));
    // Centred text anchors at the middle, x = 60, which a horizontal flip leaves alone; the
    // vertical flip moves the anchor from the top, 20, to the bottom, 60.
    EXPECT_EQ(items[2].points[0], QPointF(60, 60));
    EXPECT_TRUE(items[3].points.empty());
}

// A turned text's anchor is its box's corner turned with the box: one already there stays, one
// at the unturned corner is turned onto the box.
TEST_F(LegacyRepairTest, ATurnedTextsAnchorIsTurnedWithItsBox)
{
    // The box (10, 20, 100, 40) turned by 90 degrees about (60, 40): its top-left corner lies
    // at (80, -10).
    Annotation turned = textAt({ 80, -10 }, TextAlignment::leading);
    // Seen from the centre (60, 40), the corner (10, 20) is at (-50, -20). A turn by 90 degrees
    // makes that (20, -50), which is (80, -10) on the board.
    turned.rotation = 90;
    Annotation unturnedAnchor = textAt({ 10, 20 }, TextAlignment::leading);
    unturnedAnchor.rotation = 90;
    store->setAnnotations({ turned, unturnedAnchor });
    LegacyItemRepair(*store).fixLegacyTextAnnotationAnchors();
    EXPECT_EQ(store->annotations()[0].points[0], QPointF(80, -10));
    EXPECT_EQ(store->annotations()[1].points[0], QPointF(80, -10));
}

TEST_F(LegacyRepairTest, RectangleCornersAreNormalised)
{
    struct Case {
        std::vector<QPointF> points;
        QRectF bounds;
        std::vector<QPointF> expected;
    };
    // The bounds are null throughout, so the points alone decide. Two points are opposite corners
    // in any order, no point or one point gives a 100 by 100 square, three points get the missing
    // corner, and beyond four the rest is dropped.
    const std::vector<Case> cases {
        { { { 10, 20 }, { 5, 40 } }, {}, { { 5, 20 }, { 10, 20 }, { 10, 40 }, { 5, 40 } } },
        { {}, {}, { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } } },
        { { { 3, 4 } }, {}, { { 3, 4 }, { 103, 4 }, { 103, 104 }, { 3, 104 } } },
        { { { 0, 0 }, { 10, 0 }, { 10, 5 } }, {}, { { 0, 0 }, { 10, 0 }, { 10, 5 }, { 0, 5 } } },
        { { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 }, { 6, 6 } }, {},
            { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 } } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LegacyItemRepair::normalizeRectanglePoints(c.points, c.bounds), c.expected);
}

TEST_F(LegacyRepairTest, ASnipIsRemovedOnlyWhenItsPictureFileIsAbsent)
{
    const QString unreadable = QString(64, 'a');
    const QString parked = QString(64, 'b');
    const QString absent = QString(64, 'c');
    QDir().mkpath(boardImagesFolderPath(boardId));
    QFile damaged(boardImagesFolderPath(boardId) + '/' + unreadable + ".png");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // These bytes are no picture, yet the snip stays: what counts is that the file exists, in the
    // board's folder or among the parked images.
    damaged.write("damaged");
    damaged.close();
    QDir().mkpath(Paths::tempImagesDir());
    QFile parkedFile(ParkedImages::path(parked));
    ASSERT_TRUE(parkedFile.open(QIODevice::WriteOnly));
    parkedFile.close();

    std::vector<Annotation> items;
    for (const QString& id : { unreadable, parked, absent }) {
        Annotation snip = makeAnnotation(AnnotationType::snip, { { 0, 0 }, { 5, 5 } });
        snip.backgroundImageId = id;
        items.push_back(snip);
    }
    items.push_back(makeRectangle(1, 1));
    store->setAnnotations(items);
    LegacyItemRepair(*store).fixLegacyRectangles();
    ASSERT_EQ(store->annotations().size(), 3u);
    EXPECT_EQ(store->annotations()[0].backgroundImageId, unreadable);
    EXPECT_EQ(store->annotations()[1].backgroundImageId, parked);
    // The snips that stay are repaired as well: they become filled, and their two points become
    // four corners.
    EXPECT_TRUE(store->annotations()[0].filled);
    EXPECT_EQ(store->annotations()[0].points.size(), 4u);
    EXPECT_EQ(store->annotations()[2].type, AnnotationType::rectangle);
}

TEST_F(LegacyRepairTest, CirclesGetTheTurnedCornersOfTheirBox)
{
    const auto circle = [](std::vector<QPointF> points, double rotation) {
        Annotation item = makeAnnotation(AnnotationType::circle, std::move(points));
        item.rotation = rotation;
        return item;
    };
    // The box from (0, 0) to (10, 20) turns about its centre (5, 10). At 90 degrees the corner (0,
    // 0), which is (-5, -10) from the centre, goes to (10, -5) from it, so to (15, 5).
    store->setAnnotations(
        { circle({ { 0, 0 }, { 10, 20 } }, 0), circle({ { 0, 0 }, { 10, 20 } }, 90),
            circle({ { 0, 0 }, { 10, 20 } }, 45), circle({ { 7, 7 } }, 0) });
    LegacyItemRepair(*store).fixLegacyCircles();
    const auto& items = store->annotations();
    EXPECT_EQ(
        items[0].points, (std::vector<QPointF> { { 0, 0 }, { 10, 0 }, { 10, 20 }, { 0, 20 } }));
    EXPECT_EQ(
        items[1].points, (std::vector<QPointF> { { 15, 5 }, { 15, 15 }, { -5, 15 }, { -5, 5 } }));
    // The results are rounded to two decimals: the first x is 5 + 5 * 0.7071, about 8.54.
    EXPECT_EQ(items[2].points,
        (std::vector<QPointF> {
            { 8.54, -0.61 }, { 15.61, 6.46 }, { 1.46, 20.61 }, { -5.61, 13.54 } }));
    // A single point becomes a 10 by 10 box here, not 100 by 100 as for rectangles.
    EXPECT_EQ(
        items[3].points, (std::vector<QPointF> { { 7, 7 }, { 17, 7 }, { 17, 17 }, { 7, 17 } }));
}

TEST_F(LegacyRepairTest, GradientsWithoutFittingPositionsGetEqualOnes)
{
    const std::vector<Color> three { Color::black(), Color::black(), Color::black() };
    const auto positionsOf
        = [](const ColorStyle& style) { return style.gradientValue().positions; };
    // Positions are replaced when they are all zero or their number differs from the number of
    // colours; 0, 0.3, 1 fits three colours and is kept.
    EXPECT_EQ(positionsOf(LegacyItemRepair::migrateGradientIfNeeded(
                  ColorStyle(Gradient { three, { 0, 0, 0 }, {}, {} }))),
        (std::vector<double> { 0, 0.5, 1 }));
    EXPECT_EQ(positionsOf(LegacyItemRepair::migrateGradientIfNeeded(
                  ColorStyle(Gradient { three, { 0.2, 0.8 }, {}, {} }))),
        (std::vector<double> { 0, 0.5, 1 }));
    EXPECT_EQ(positionsOf(LegacyItemRepair::migrateGradientIfNeeded(
                  ColorStyle(Gradient { three, { 0, 0.3, 1 }, {}, {} }))),
        (std::vector<double> { 0, 0.3, 1 }));
    // A single colour has no distance to divide, so it gets position 0.
    EXPECT_EQ(LegacyItemRepair::createEquallyDistributedPositions(1), std::vector<double> { 0 });
}

} // namespace
