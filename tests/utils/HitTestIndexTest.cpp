/*
 * Holds HitTestIndex to the answers of the plain walk over all items: for the same board and
 * point, topmostAt must return what topmostAnnotationAt returns. The boards are random, from fixed
 * seeds, and mix kinds, sizes and thicknesses so that items overlap and differ widely in extent. A
 * separate test checks hitTestReach, the rectangle that must enclose each point where an item can
 * be hit. An answer is a position in the vector, so a query passes the same board that rebuild was
 * given.
 */
#include "utils/HitTestIndex.h"

#include "utils/HitTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

Annotation item(
    AnnotationType type, std::vector<QPointF> points, double thickness, bool filled = false)
{
    Annotation annotation;
    annotation.type = type;
    annotation.points = std::move(points);
    annotation.thickness = thickness;
    annotation.filled = filled;
    return annotation;
}

// A board of every kind, some thick, some filled, some turned, some huge, spread wide.
std::vector<Annotation> randomBoard(std::mt19937& random, int count)
{
    std::uniform_real_distribution<double> where(-2000, 2000);
    std::uniform_real_distribution<double> span(1, 300);
    // Both ends are included, so there are seven values: 3 and 4 share the closed shapes, and 6
    // falls to the long line.
    std::uniform_int_distribution<int> kind(0, 6);
    std::vector<Annotation> board;
    for (int i = 0; i < count; ++i) {
        const QPointF origin(where(random), where(random));
        const QPointF far = origin + QPointF(span(random), span(random));
        // Half of 60 reaches 30 beyond the points, which an index built from the bare points would
        // miss.
        const double thickness = i % 7 == 0 ? 60 : 2;
        switch (kind(random)) {
        case 0:
            board.push_back(
                item(AnnotationType::pen, { origin, (origin + far) / 2, far }, thickness));
            break;
        case 1:
            board.push_back(item(AnnotationType::line, { origin, far }, thickness));
            break;
        case 2:
            board.push_back(item(AnnotationType::arrow, { origin, far }, thickness));
            break;
        case 3:
        case 4: {
            // A second draw picks the shape: 1, 3 and 5 give a rectangle, the four even values a
            // circle.
            const auto type = kind(random) % 2 ? AnnotationType::rectangle : AnnotationType::circle;
            board.push_back(
                item(type, { origin, { far.x(), origin.y() }, far, { origin.x(), far.y() } },
                    thickness, i % 3 == 0));
            break;
        }
        case 5: {
            Annotation text = item(AnnotationType::text, { origin }, 1);
            // Text is hit by its turned box, not by its points, so the box has to be set here;
            // every fourth index is turned.
            text.bounds = QRectF(origin, far);
            text.rotation = i % 4 ? 0 : 37;
            board.push_back(text);
            break;
        }
        default:
            // Spans many cells.
            board.push_back(item(AnnotationType::line, { origin, origin + QPointF(9000, 50) }, 2));
            break;
        }
    }
    return board;
}

TEST(HitTestIndexTest, AnswersAsTheTestOfEveryItemFromTheTopDown)
{
    std::mt19937 random(7);
    const std::vector<Annotation> board = randomBoard(random, 2000);
    HitTestIndex index;
    index.rebuild(board);
    std::uniform_real_distribution<double> where(-2100, 2100);
    int hits = 0;
    for (int i = 0; i < 20000; ++i) {
        const QPointF point(where(random), where(random));
        const auto expected = topmostAnnotationAt(board, point);
        ASSERT_EQ(index.topmostAt(board, point), expected) << point.x() << ", " << point.y();
        hits += expected.has_value();
    }
    // Two searches that both find nothing agree as well, so at least one point in twenty must hit
    // something.
    EXPECT_GT(hits, 1000) << "the board is too sparse to show anything";
}

TEST(HitTestIndexTest, EveryHitLiesInsideTheItemsReach)
{
    std::mt19937 random(11);
    const std::vector<Annotation> board = randomBoard(random, 300);
    // Offsets of around 40 from a point on or near the item give a mix of hits and near misses.
    std::normal_distribution<double> near(0, 40);
    for (const Annotation& annotation : board) {
        const std::optional<QRectF> reach = hitTestReach(annotation);
        ASSERT_TRUE(reach);
        const QPointF anchor = annotation.type == AnnotationType::text ? annotation.bounds.center()
                                                                       : annotation.points.back();
        for (int i = 0; i < 200; ++i) {
            const QPointF point = anchor + QPointF(near(random), near(random));
            // Checked one way only: the reach may be larger than the item, but a hit outside it
            // would be lost to a search that relies on it.
            if (isPointOnAnnotation(point, annotation)) {
                ASSERT_TRUE(reach->contains(point)) << rawValue(annotation.type).toStdString();
            }
        }
    }
}

TEST(HitTestIndexTest, ToolsAreNeverHitAndBrokenNumbersDoNotHideAnItem)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Annotation> board {
        item(AnnotationType::line, { { 0, 0 }, { 100, 0 } }, 2),
        item(AnnotationType::eraser, { { 0, 0 }, { 100, 0 } }, 2),
        item(AnnotationType::pen, { { nan, 0 }, { 50, 0 } }, 2),
    };
    EXPECT_FALSE(hitTestReach(board[1]));
    HitTestIndex index;
    index.rebuild(board);
    // The pen item with the NaN lies above the line, so the plain test decides what is expected
    // instead of a fixed position.
    EXPECT_EQ(index.topmostAt(board, { 50, 1 }), topmostAnnotationAt(board, { 50, 1 }));
    // NaN and 1e300 fit no integer, and converting them to one is undefined in C++, so such points
    // must be answered without it.
    EXPECT_FALSE(index.topmostAt(board, { nan, 1 }));
    EXPECT_FALSE(index.topmostAt(board, { 1e300, 1e300 }));
}

} // namespace
