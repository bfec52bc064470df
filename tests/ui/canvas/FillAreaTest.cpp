#include "ui/canvas/FillArea.h"

#include "CanvasTestSupport.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// A wavy closed outline of `count` points about `center`, `radius` units out.
QPolygonF waveAround(QPointF center, double radius, int count)
{
    QPolygonF outline;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * M_PI * i / count;
        const double r = radius * (1 + 0.1 * std::sin(5 * angle)) + 0.123456789;
        outline.append(center + QPointF(r * std::cos(angle), r * std::sin(angle)));
    }
    return outline;
}

// The outlines the area gives back, one per subpath of the path it adds them to.
std::vector<QPolygonF> outlinesOf(const FillArea& area)
{
    QPainterPath path;
    area.addTo(path);
    std::vector<QPolygonF> outlines;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo())
            outlines.emplace_back();
        outlines.back().append(QPointF(element.x, element.y));
    }
    return outlines;
}

struct KeptPointsCase {
    const char* what;
    std::vector<QPolygonF> outlines;
    double mostError; // canvas units
};

} // namespace

// An area gives back the points of its outlines, each outline apart, close enough that no
// device pixel can tell at the deepest zoom: wherever it lies on the canvas and however wide.
TEST(FillAreaTest, KeepsItsOutlinesPointsWhereverItLies)
{
    const KeptPointsCase cases[] = {
        { "a stroke's piece", { waveAround({ 120, 80 }, 6, 40) }, 1e-5 },
        { "a piece far out on the canvas", { waveAround({ 1e6, -2e6 }, 6, 40) }, 1e-5 },
        { "an area at the widest kept compact", { waveAround({ -3000, 500 }, 1000, 64) }, 1e-4 },
        { "an area wider than that", { waveAround({ 5e5, 5e5 }, 80000, 64) }, 1e-7 },
        { "a ring of two outlines",
            { waveAround({ 10, 10 }, 50, 30), waveAround({ 10, 10 }, 20, 12) }, 1e-5 },
    };
    for (const KeptPointsCase& test : cases) {
        SCOPED_TRACE(test.what);
        const FillArea area(test.outlines);
        const std::vector<QPolygonF> kept = outlinesOf(area);
        ASSERT_EQ(kept.size(), test.outlines.size());
        QRectF bounds;
        for (std::size_t o = 0; o < kept.size(); ++o) {
            ASSERT_EQ(kept[o].size(), test.outlines[o].size());
            for (qsizetype i = 0; i < kept[o].size(); ++i) {
                EXPECT_NEAR(kept[o][i].x(), test.outlines[o][i].x(), test.mostError);
                EXPECT_NEAR(kept[o][i].y(), test.outlines[o][i].y(), test.mostError);
            }
            bounds = bounds.united(test.outlines[o].boundingRect());
        }
        EXPECT_EQ(area.bounds(), bounds);
    }
}

// Outlines of fewer than two points enclose nothing and are left out; an area of none is empty
// and fills nothing.
TEST(FillAreaTest, LeavesOutDegenerateOutlines)
{
    const FillArea area({ QPolygonF({ QPointF(5, 5) }), QPolygonF(),
        QPolygonF({ QPointF(0, 0), QPointF(10, 0), QPointF(10, 10) }) });
    const std::vector<QPolygonF> kept = outlinesOf(area);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].size(), 3);
    EXPECT_EQ(area.bounds(), QRectF(0, 0, 10, 10));

    const FillArea nothing({ QPolygonF({ QPointF(5, 5) }) });
    EXPECT_TRUE(nothing.isEmpty());
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(Qt::red);
    nothing.fill(painter);
    painter.end();
    EXPECT_EQ(pixelAt(image, { 5, 5 }).alpha(), 0);
}

// An area far out on the canvas fills the very pixels its outline does, antialiased.
TEST(FillAreaTest, FillsAsItsOutlineFarOutOnTheCanvas)
{
    const QPolygonF outline = waveAround({ 1e6 + 0.37, 3e5 + 0.81 }, 30, 90);
    const auto painted = [](const std::function<void(QPainter&)>& fill) {
        QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(QPointF(40, 40) - QPointF(1e6, 3e5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::blue);
        fill(painter);
        return image;
    };
    const QImage area
        = painted([&outline](QPainter& painter) { FillArea({ outline }).fill(painter); });
    const QImage direct
        = painted([&outline](QPainter& painter) { painter.drawPolygon(outline, Qt::WindingFill); });
    EXPECT_EQ(differingPixels(area, direct, 0), 0);
}
