/*
 * Converts annotations one at a time into Sketch layers and checks the resulting JSON tree in
 * memory, without writing a file. Path points are expected as fractions of the layer's frame, and
 * the frame itself as an offset from the artboard's corner. Styles and gradient points are also
 * tested directly through SketchStyle. The helpers walk the tree: member follows a dotted path,
 * while pointTexts and flags collect one value per path point.
 */
#include "commands/SketchLayers.h"

#include "commands/SketchStyle.h"
#include "models/Annotation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QRectF kArtboard(0, 0, 1024, 768);

// Thickness 2 applies to the figures below unless a test changes it afterwards, as the line with
// thickness 4 does.
Annotation item(AnnotationType type, std::vector<QPointF> points, QRectF bounds = {})
{
    Annotation annotation;
    annotation.type = type;
    annotation.points = std::move(points);
    annotation.bounds = bounds;
    annotation.thickness = 2;
    annotation.name = QStringLiteral("Item");
    annotation.borderStyle = Color { 1, 0, 0, 1 };
    return annotation;
}

SketchJson layerOf(const Annotation& annotation, const SketchLayers::ImageMap& imageMap = {})
{
    std::optional<SketchJson> layer
        = SketchLayers::convertAnnotationToSketchLayer(annotation, kArtboard, imageMap);
    EXPECT_TRUE(layer);
    return layer ? *layer : SketchJson();
}

QStringList pointTexts(const SketchJson& layer)
{
    QStringList texts;
    // A layer without points gives an empty list, so a missing path shows up as a mismatch and not
    // as a crash.
    if (const SketchJson* points = layer.find(QStringLiteral("points"))) {
        for (const SketchJson& point : points->array())
            texts << point.find(QStringLiteral("point"))->toString();
    }
    return texts;
}

// Dereferences the points without a check, so it may only be given a layer that has a path.
std::vector<bool> flags(const SketchJson& layer, const char* key)
{
    std::vector<bool> values;
    for (const SketchJson& point : layer.find(QStringLiteral("points"))->array())
        values.push_back(point.find(QString::fromLatin1(key))->toBool());
    return values;
}

// Follows a dotted path in which a segment that parses as a number is an array index:
// "fills.0.gradient" enters fills, takes its first element and then gradient. The result refers
// into the given object, so that object must outlive it.
const SketchJson& member(const SketchJson& object, const char* path)
{
    const SketchJson* current = &object;
    for (const QString& key : QString::fromLatin1(path).split(QLatin1Char('.'))) {
        bool isIndex = false;
        const int index = key.toInt(&isIndex);
        const SketchJson* next = isIndex
            ? (index < int(current->array().size()) ? &current->array()[std::size_t(index)]
                                                    : nullptr)
            : current->find(key);
        if (!next) {
            ADD_FAILURE() << "no member " << path;
            // Static, because the function returns a reference: the caller can go on reading after
            // the recorded failure.
            static const SketchJson none;
            return none;
        }
        current = next;
    }
    return *current;
}

} // namespace

TEST(SketchLayersTest, PenStrokesCurveBetweenTheirPointsAndAOnePointStrokeHasNoPath)
{
    // In a 10 by 10 box the point (5, 10) becomes {0.5, 1.0}. The path is open, so the first point
    // has no curve arriving and the last has none leaving, which the two flag lists show as mirror
    // images.
    const SketchJson pen
        = layerOf(item(AnnotationType::pen, { { 0, 0 }, { 5, 10 }, { 10, 0 } }, { 0, 0, 10, 10 }));
    EXPECT_EQ(member(pen, "_class").toString(), QStringLiteral("shapePath"));
    EXPECT_EQ(flags(pen, "hasCurveFrom"), (std::vector<bool> { false, true, true }));
    EXPECT_EQ(flags(pen, "hasCurveTo"), (std::vector<bool> { true, true, false }));
    EXPECT_EQ(pointTexts(pen),
        (QStringList { QStringLiteral("{0.0, 0.0}"), QStringLiteral("{0.5, 1.0}"),
            QStringLiteral("{1.0, 0.0}") }));
    EXPECT_TRUE(member(pen, "points.0.cornerRadius").isInteger());

    // A single point spans no path, so both points and style are left out, while members common to
    // shapes, such as pointRadiusBehaviour, stay.
    const SketchJson dot = layerOf(item(AnnotationType::pen, { { 3, 3 } }, { 3, 3, 0, 0 }));
    EXPECT_FALSE(dot.find(QStringLiteral("points")));
    EXPECT_FALSE(dot.find(QStringLiteral("style")));
    EXPECT_TRUE(dot.find(QStringLiteral("pointRadiusBehaviour")));
}

TEST(SketchLayersTest, ArrowsAndLinesPlaceTheirEndsAndHeadsInTheFrame)
{
    Annotation line = item(AnnotationType::line, { { 0, 10 }, { 100, 10 } }, { 0, 0, 100, 20 });
    line.thickness = 4;
    // The line's frame is widened by half the thickness on each side. With thickness 4 the width
    // is 104 and starts at -2, so the ends lie at 2 / 104 = 0.0192 and 102 / 104 = 0.9808. In
    // height, (10 + 2) / 24 stays at 0.5.
    EXPECT_EQ(pointTexts(layerOf(line)),
        (QStringList { QStringLiteral("{0.019230769230769232, 0.5}"),
            QStringLiteral("{0.9807692307692307, 0.5}") }));

    Annotation arrow = item(AnnotationType::arrow, { { 0, 10 }, { 100, 10 } }, { 0, 0, 100, 20 });
    // Unlike the line, the arrow's ends touch 0 and 1, so its frame is not widened. Five points
    // are expected: start, tip, one wing, the tip again and the other wing. In unit coordinates
    // each wing lies 0.1039 back and 0.06 aside, which is a side of 0.12 at 30 degrees.
    EXPECT_EQ(pointTexts(layerOf(arrow)),
        (QStringList { QStringLiteral("{0.0, 0.5}"), QStringLiteral("{1.0, 0.5}"),
            QStringLiteral("{0.8960769515458673, 0.44}"), QStringLiteral("{1.0, 0.5}"),
            QStringLiteral("{0.8960769515458673, 0.5599999999999999}") }));

    // With both ends in one place there is no direction for a head, so the points are dropped. The
    // style stays, unlike in the pen's one-point case.
    const SketchJson still
        = layerOf(item(AnnotationType::arrow, { { 5, 5 }, { 5, 5 } }, { 5, 5, 0, 0 }));
    EXPECT_FALSE(still.find(QStringLiteral("points")));
    EXPECT_TRUE(still.find(QStringLiteral("style")));

    // A vertical arrow has a frame of no width: its head stays finite.
    const SketchJson upright
        = layerOf(item(AnnotationType::arrow, { { 5, 0 }, { 5, 50 } }, { 5, 0, 0, 50 }));
    // Five points mean that shaft and head both survive the frame's width of zero; writing the
    // layer then shows that its numbers can be put into JSON.
    EXPECT_EQ(pointTexts(upright).size(), 5);
    EXPECT_TRUE(SketchJson(upright).write());
}

TEST(SketchLayersTest, TextLayersDescribeAlignmentLengthAndColour)
{
    const struct {
        TextAlignment alignment;
        // The numbers do not follow reading order: trailing is 1 and center is 2.
        int number;
    } alignments[] = {
        { TextAlignment::leading, 0 },
        { TextAlignment::center, 2 },
        { TextAlignment::trailing, 1 },
    };
    for (const auto& c : alignments) {
        Annotation text = item(AnnotationType::text, {}, { 10, 10, 200, 30 });
        text.textProperties = TextProperties {};
        text.textProperties->text = QStringLiteral("Hello");
        text.textProperties->alignment = c.alignment;
        const SketchJson layer = layerOf(text);
        EXPECT_EQ(
            member(layer, "style.textStyle.encodedAttributes.paragraphStyle.alignment").toInteger(),
            c.number);
    }

    // Length counts characters as a reader sees them, not code units. The accented letter is two
    // code units and the emoji is several joined together, yet each must give 1.
    const struct {
        const char* name;
        QString text;
        int length;
    } lengths[] = {
        { "family emoji",
            QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80"
                              "\x8D\xF0\x9F\x91\xA7"),
            1 },
        { "combining accent", QString::fromUtf8("e\xCC\x81"), 1 },
        { "empty", QString(), 0 },
        { "plain", QStringLiteral("abc"), 3 },
    };
    for (const auto& c : lengths) {
        SCOPED_TRACE(c.name);
        Annotation text = item(AnnotationType::text, {}, { 0, 0, 100, 20 });
        text.textProperties = TextProperties {};
        text.textProperties->text = c.text;
        const SketchJson layer = layerOf(text);
        EXPECT_EQ(member(layer, "attributedString.attributes.0.length").toInteger(), c.length);
    }

    // Without textProperties a text gets only the members shared by the layers: 22 of them, and no
    // _class. A member added to the common set has to be counted here too.
    Annotation bare = item(AnnotationType::text, {}, { 0, 0, 100, 20 });
    const SketchJson common = layerOf(bare);
    EXPECT_FALSE(common.find(QStringLiteral("_class")));
    EXPECT_EQ(common.object().size(), 22u);
}

TEST(SketchLayersTest, StylesSortStopsAndLeaveOutBordersOfNoThickness)
{
    Gradient gradient;
    gradient.colors = { Color { 1, 0, 0, 1 }, Color { 0, 1, 0, 1 }, Color { 0, 0, 1, 1 } };
    // The stops are given out of order, and each colour has to travel with its position: green at
    // 0.2 comes first, blue at 0.5 second and red at 0.8 last.
    gradient.positions = { 0.8, 0.2, 0.5 };
    gradient.endPoint = { 1, 1 };
    const SketchJson style = SketchStyle::createSketchStyle(
        ColorStyle(gradient), Color::black(), 2, true, false, nullptr, std::nullopt);
    const SketchJson::Array& stops = member(style, "fills.0.gradient.stops").array();
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[0].find(QStringLiteral("position"))->toDouble(), 0.2);
    EXPECT_EQ(stops[1].find(QStringLiteral("position"))->toDouble(), 0.5);
    EXPECT_EQ(stops[2].find(QStringLiteral("position"))->toDouble(), 0.8);
    EXPECT_EQ(member(stops[0], "color.green").toDouble(), 1.0);
    EXPECT_EQ(member(stops[2], "color.red").toDouble(), 1.0);

    // Zero and negative thickness both leave out the border but must not take the fill with it.
    for (const double thickness : { 0.0, -1.0 }) {
        const SketchJson none = SketchStyle::createSketchStyle(
            Color::black(), Color::black(), thickness, true, false, nullptr, std::nullopt);
        EXPECT_TRUE(member(none, "borders").array().empty());
        EXPECT_EQ(member(none, "fills").array().size(), 1u);
    }
    // The two alphas straddle the limit: 0.01 still counts as invisible and drops the fill, while
    // 0.011 is enough to keep the border.
    const SketchJson faint = SketchStyle::createSketchStyle(
        Color { 0, 0, 0, 0.01 }, Color { 0, 0, 0, 0.011 }, 1, true, true, nullptr, std::nullopt);
    EXPECT_TRUE(member(faint, "fills").array().empty());
    EXPECT_EQ(member(faint, "borders.0.lineCapStyle").toInteger(), 1);
}

TEST(SketchLayersTest, GradientPointsFollowTheTurnedBoxAndStayFiniteOnAFlatOne)
{
    Annotation square = item(AnnotationType::rectangle, {});
    square.rotation = 90;
    // Corners of a square after a quarter turn, still listed from its own top left. The unit point
    // (0, 0.5) is the middle of its left side, between (10, 0) and (0, 0), so it lands at (5, 0),
    // or {0.5, 0.0} in the corners' own box. The rectangle passed in lies at -50; measured from
    // there x would come out as 5.5.
    square.obbPoints = { { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } };
    auto [from, to] = SketchStyle::calculateSketchGradientPoints(
        { 0, 0.5 }, { 1, 0.5 }, &square, QRectF(-50, -50, 10, 10));
    EXPECT_EQ(sketchPointText(from.x, from.y), QStringLiteral("{0.5, 0.0}"));
    EXPECT_EQ(sketchPointText(to.x, to.y), QStringLiteral("{0.5, 1.0}"));

    Annotation flat = square;
    // All four corners have x 10, so the box has no width to divide by. The expected x is then the
    // middle, 0.5, while y is only required to be finite.
    flat.obbPoints = { { 10, 0 }, { 10, 10 }, { 10, 10 }, { 10, 0 } };
    std::tie(from, to)
        = SketchStyle::calculateSketchGradientPoints({ 0, 0.5 }, { 1, 0.5 }, &flat, std::nullopt);
    EXPECT_EQ(from.x, 0.5);
    EXPECT_TRUE(std::isfinite(from.y) && std::isfinite(to.y));
}

TEST(SketchLayersTest, PictureLayersReferToTheirFileOnlyWhenTheMapNamesIt)
{
    Annotation snip = item(
        AnnotationType::snip, { { 0, 0 }, { 20, 0 }, { 20, 10 }, { 0, 10 } }, { 0, 0, 20, 10 });
    // The top left corner has its own radius of 8; the corners without one fall back to the common
    // 2.
    snip.cornerRadius = 2;
    snip.topLeftRadius = 8;
    // The map is keyed by the id in upper case without braces, and its value is the file name
    // without folder or extension.
    const QString id = snip.id.toString(QUuid::WithoutBraces).toUpper();
    const SketchJson named = layerOf(snip, { { id, QStringLiteral("abc") } });
    EXPECT_EQ(member(named, "image._ref").toString(), QStringLiteral("images/abc.png"));

    const SketchJson missing = layerOf(snip, { { QStringLiteral("OTHER"), QStringLiteral("x") } });
    EXPECT_FALSE(missing.find(QStringLiteral("image")));
    for (const char* key : { "_class", "clippingMask", "fillReplacesImage", "intendedDPI", "points",
             "topLeftCornerRadius", "topRightCornerRadius", "bottomRightCornerRadius",
             "bottomLeftCornerRadius", "cornerRadiusBehavior", "cornerStyle", "style" })
        EXPECT_TRUE(missing.find(QString::fromLatin1(key))) << key;
    EXPECT_EQ(member(missing, "_class").toString(), QStringLiteral("bitmap"));
    EXPECT_EQ(member(missing, "topLeftCornerRadius").toDouble(), 8.0);
    EXPECT_EQ(member(missing, "topRightCornerRadius").toDouble(), 2.0);
    EXPECT_EQ(pointTexts(missing),
        (QStringList { QStringLiteral("{0.0, 0.0}"), QStringLiteral("{1.0, 0.0}"),
            QStringLiteral("{1.0, 1.0}"), QStringLiteral("{0.0, 1.0}") }));
}

TEST(SketchLayersTest, ToolsGiveNoLayerAndTurnsAreWrittenNegated)
{
    // A tool gives no value at all, not an empty layer, so a caller has to test the result before
    // using it.
    for (const AnnotationType tool :
        { AnnotationType::move, AnnotationType::eraser, AnnotationType::hand })
        EXPECT_FALSE(
            SketchLayers::convertAnnotationToSketchLayer(item(tool, { { 0, 0 } }), kArtboard, {}));

    // The frame is that of the item before its turn. Its sides are 40 and 20 long about the centre
    // (0, 20), which puts the corner at (-20, 10); less the artboard's corner at (-100, -100) that
    // is (80, 110). Using the bounds directly would swap width and height.
    Annotation turned = item(AnnotationType::rectangle,
        { { 10, 0 }, { 10, 40 }, { -10, 40 }, { -10, 0 } }, { -10, 0, 20, 40 });
    turned.rotation = 90;
    const SketchJson rectangle
        = SketchLayers::convertAnnotationToSketchLayer(turned, QRectF(-100, -100, 500, 500), {})
              .value();
    EXPECT_EQ(member(rectangle, "_class").toString(), QStringLiteral("rectangle"));
    EXPECT_EQ(member(rectangle, "frame.x").toDouble(), 80.0);
    EXPECT_EQ(member(rectangle, "frame.y").toDouble(), 110.0);
    EXPECT_EQ(member(rectangle, "frame.width").toDouble(), 40.0);
    EXPECT_EQ(member(rectangle, "frame.height").toDouble(), 20.0);
    EXPECT_EQ(member(rectangle, "rotation").toDouble(), -90.0);
}
