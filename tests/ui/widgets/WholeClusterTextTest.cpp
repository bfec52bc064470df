#include "ui/widgets/WholeClusterText.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <vector>

namespace {

QFont nameFont()
{
    QFont font;
    font.setPixelSize(16);
    return font;
}

// The x of every grapheme boundary of text on one line, both ends included.
std::vector<double> clusterEdges(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    std::vector<double> edges { line.cursorToX(0) };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1)
        edges.push_back(line.cursorToX(int(finder.position())));
    return edges;
}

bool isEdge(const std::vector<double>& edges, double x)
{
    for (const double edge : edges) {
        if (std::abs(edge - x) < 0.02)
            return true;
    }
    return false;
}

} // namespace

// Wherever a frame's edges fall, what shows starts and ends between two whole characters: an
// emoji with its skin tone, a letter with its combining accent, a flag of two code points.
TEST(WholeClusterTextTest, ShownPartStartsAndEndsBetweenWholeCharacters)
{
    const QFont font = nameFont();
    const QStringList names { QStringLiteral("Board 👍🏽 plan"),
        QStringLiteral("Cafe\u0301 de\u0301ja\u0300 vu"), QStringLiteral("Trip 🇫🇷🇮🇹 notes"),
        QStringLiteral("Wide WWWW name") };
    for (const QString& name : names) {
        const std::vector<double> edges = clusterEdges(name, font);
        const double width = WholeClusterText::naturalWidth(name, font);
        ASSERT_GT(width, 0) << name.toStdString();
        for (double from = 0; from < width; from += 3.5) {
            for (double room = 10; from + room <= width + 10; room += 7.25) {
                const WholeClusterText::Span span
                    = WholeClusterText::wholeClusters(name, font, from, from + room);
                if (span.right <= span.left)
                    continue;
                EXPECT_TRUE(isEdge(edges, span.left)) << name.toStdString() << " from " << from;
                EXPECT_TRUE(isEdge(edges, span.right))
                    << name.toStdString() << " to " << from + room;
                EXPECT_GE(span.left, from - 0.02);
                EXPECT_LE(span.right, from + room + 0.02);
            }
        }
    }
}

TEST(WholeClusterTextTest, TextThatFitsShowsWhole)
{
    const QFont font = nameFont();
    const QString name = QStringLiteral("Sketch 👍🏽");
    const double width = WholeClusterText::naturalWidth(name, font);
    const WholeClusterText::Span span = WholeClusterText::wholeClusters(name, font, 0, width + 5);
    EXPECT_DOUBLE_EQ(span.left, 0);
    EXPECT_NEAR(span.right, width, 0.02);
    EXPECT_DOUBLE_EQ(WholeClusterText::maxScroll(name, font, width + 5), 0);
    EXPECT_NEAR(WholeClusterText::maxScroll(name, font, width - 10), 10, 0.02);
}

// A narrow frame cuts inside a wide letter: nothing of that letter is painted.
TEST(WholeClusterTextTest, PaintingLeavesNoPartOfACutCharacter)
{
    const QFont font = nameFont();
    const QString name = QStringLiteral("WWWWWWWWWW");
    const std::vector<double> edges = clusterEdges(name, font);
    const double cut = (edges[3] + edges[4]) / 2; // in the middle of the fourth W
    for (const double scroll : { 0.0, (edges[1] + edges[2]) / 2 }) {
        QImage image(200, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            WholeClusterText::paint(
                painter, QRectF(10, 0, cut - scroll, 40), name, font, Qt::black, scroll);
        }
        const WholeClusterText::Span span
            = WholeClusterText::wholeClusters(name, font, scroll, cut);
        ASSERT_GT(span.right, span.left);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const double canvasX = x + 0.5 - 10 + scroll;
                // A pixel the clip's edge crosses may go either way.
                if (canvasX > span.left - 1 && canvasX < span.right + 1)
                    continue;
                EXPECT_EQ(image.pixel(x, y), QColor(Qt::white).rgb())
                    << "ink at " << x << "," << y << " scrolled " << scroll;
                if (image.pixel(x, y) != QColor(Qt::white).rgb())
                    return;
            }
        }
    }
}

TEST(WholeClusterTextTest, WheelScrollsSidewaysWithinTheName)
{
    struct Case {
        double scroll;
        QPoint angle;
        double maxScroll;
        double expected;
    };
    const std::vector<Case> cases {
        { 0, { -120, 0 }, 100, 16 }, // one notch right
        { 16, { 120, 0 }, 100, 0 }, // and back
        { 0, { 120, 0 }, 100, 0 }, // never before the start
        { 95, { -240, 0 }, 100, 100 }, // never past the end
        { 10, { 0, -120 }, 100, 10 }, // an upright turn leaves it
        { 0, { -120, 0 }, 0, 0 }, // a name that fits never scrolls
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(WholeClusterText::scrolledBy(c.scroll, c.angle, c.maxScroll), c.expected)
            << c.scroll << " by " << c.angle.x();
}

namespace {

// A name as long as a pasted text, with clusters of several code points everywhere a cut may
// fall: emoji with a skin tone, letters with combining accents, flags.
QString longName(int lines)
{
    QString name;
    for (int i = 0; i < lines; ++i)
        name += QStringLiteral("%1 👍🏽 Cafe\u0301 🇫🇷 WWW iii\n").arg(i + 1);
    return name;
}

} // namespace

// However long a name, a row lays out only the start of it that its frame reaches: that part
// ends between whole characters, reaches past the frame, and gives the same whole characters
// as a layout of the whole name, scrolled or not.
TEST(WholeClusterTextTest, ALongNameIsLaidOutOnlyAsFarAsTheFrameReaches)
{
    const QFont font = nameFont();
    const QString name = longName(150);
    QTextLayout whole(name, font);
    whole.beginLayout();
    QTextLine line = whole.createLine();
    line.setLineWidth(1e6);
    whole.endLayout();
    for (const double reach : { 0.0, 40.0, 130.0, 333.3, 1200.0 }) {
        const QString part = WholeClusterText::partReaching(name, font, reach);
        EXPECT_TRUE(name.startsWith(part)) << reach;
        EXPECT_LT(part.size(), name.size() / 4) << reach;
        EXPECT_GE(WholeClusterText::naturalWidth(part, font), reach) << reach;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
        finder.setPosition(part.size());
        EXPECT_TRUE(finder.isAtBoundary()) << reach << " cuts a cluster at " << part.size();
        for (const double from : { 0.0, reach / 3 }) {
            const WholeClusterText::Span expected
                = WholeClusterText::wholeClusters(line, name, from, reach);
            const WholeClusterText::Span span
                = WholeClusterText::wholeClusters(name, font, from, reach);
            EXPECT_NEAR(span.left, expected.left, 0.01) << reach << " from " << from;
            EXPECT_NEAR(span.right, expected.right, 0.01) << reach << " from " << from;
        }
    }
    const double end = line.naturalTextWidth();
    EXPECT_EQ(WholeClusterText::maxScroll(name, font, 130, 500), 500) << "it goes on past 500";
    EXPECT_NEAR(WholeClusterText::maxScroll(name, font, 130, 1e9), end - 130, 0.02);
    EXPECT_NEAR(WholeClusterText::scrolledBy(end, { -1200, 0 }, name, font, 130), end - 130, 0.02)
        << "never past the end";
    EXPECT_EQ(WholeClusterText::scrolledBy(0, { -120, 0 }, name, font, 130), 16);
}
