/*
 * Builds annotations from JSON objects like those an AI answer holds, and checks the item made or
 * the debug line that explains a refusal. Missing or mistyped fields mostly fall back to defaults,
 * whereas values past the limits are refused or clamped. Items near the edge of the coordinate
 * range are also saved as a board, decoded and restored, because an item must survive reopening
 * and not just creation. Text items need a measurer, which is shared by all the tests here.
 */
#include "services/AIAnnotationFactory.h"
#include "appstate/JsonCodec.h"
#include "models/StandardColors.h"
#include "store/RestoredAnnotations.h"
#include "utils/FixedMetricsTextMeasurer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace AIAnnotationFactory;
using Json = nlohmann::json;

// Fixed metrics take the place of a real font, so the expected text boxes do not depend on the
// fonts installed.
const FixedMetricsTextMeasurer measurer(FontLineMetrics { 0.8, -0.2, 0 }, 0.5);

// Json::parse throws on malformed text, so a test can vary the fields and their types here but not
// the JSON syntax.
Created make(const char* json)
{
    return createAnnotationFromData(Json::parse(json), measurer);
}

TEST(AIAnnotationFactoryTest, ARectangleObjectBecomesARectangleItem)
{
    const Created created = make(R"({"type":"RECTANGLE","x":10,"y":20,"width":30,"height":40})");
    ASSERT_TRUE(created.annotation);
    const Annotation& a = *created.annotation;
    EXPECT_EQ(a.type, AnnotationType::rectangle);
    // The corners run from the top left through top right and bottom right to bottom left: 10 + 30
    // = 40 across and 20 + 40 = 60 down.
    EXPECT_EQ(a.points, (std::vector<QPointF> { { 10, 20 }, { 40, 20 }, { 40, 60 }, { 10, 60 } }));
    EXPECT_EQ(a.bounds, QRectF(10, 20, 30, 40));
    // Without a rotation the turned box has the same corners as the shape itself.
    EXPECT_EQ(a.obbPoints, a.points);
    EXPECT_EQ(a.borderStyle, ColorStyle(Color::black()));
    EXPECT_EQ(a.fillStyle, ColorStyle(Color::clear()));
    EXPECT_EQ(a.thickness, 2);
    // The kind is matched without regard to case, but the name repeats the type as it was written.
    EXPECT_EQ(a.name, QStringLiteral("AI Generated RECTANGLE"));
    EXPECT_EQ(created.debugLine, QStringLiteral("Created rectangle annotation"));
}

TEST(AIAnnotationFactoryTest, ObjectsByKind)
{
    struct Case {
        const char* json;
        AnnotationType type;
        std::vector<QPointF> points;
        QString name;
    };
    // Line ends are taken as a set: with endY missing, the arrow drops the three given values and
    // runs from 0,0 to 100,100. A pen point without y gets 0, but a member that is not a number
    // replaces the whole list with three default points, while an empty list stays empty. A
    // missing name becomes "AI Generated" plus the type, and an empty one the plain name of the
    // kind. The text "7" is not read as a number, so x stays 0.
    const Case cases[] = {
        { R"({"type":"arrow"})", AnnotationType::arrow, { { 0, 0 }, { 100, 100 } },
            "AI Generated arrow" },
        { R"({"type":"arrow","startX":5,"startY":6,"endX":7})", AnnotationType::arrow,
            { { 0, 0 }, { 100, 100 } }, "AI Generated arrow" },
        { R"({"type":"line","startX":5,"startY":6,"endX":7,"endY":8})", AnnotationType::line,
            { { 5, 6 }, { 7, 8 } }, "AI Generated line" },
        { R"({"type":"pen","points":[]})", AnnotationType::pen, {}, "AI Generated pen" },
        { R"({"type":"pen","points":[{"x":1}]})", AnnotationType::pen, { { 1, 0 } },
            "AI Generated pen" },
        { R"({"type":"pen","points":[{"x":1,"y":2,"z":"a"}]})", AnnotationType::pen,
            { { 0, 0 }, { 50, 50 }, { 100, 100 } }, "AI Generated pen" },
        { R"({"type":"snip"})", AnnotationType::snip,
            { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, "AI Generated snip" },
        { R"({"type":"circle","name":""})", AnnotationType::circle,
            { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, "Circle" },
        { R"({"type":"rectangle","name":"","x":"7"})", AnnotationType::rectangle,
            { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, "Rectangle" },
    };
    for (const Case& c : cases) {
        const Created created = make(c.json);
        ASSERT_TRUE(created.annotation) << c.json;
        EXPECT_EQ(created.annotation->type, c.type) << c.json;
        EXPECT_EQ(created.annotation->points, c.points) << c.json;
        EXPECT_EQ(created.annotation->name, c.name) << c.json;
        EXPECT_FALSE(created.annotation->backgroundImage) << c.json;
    }
}

TEST(AIAnnotationFactoryTest, ObjectsWithoutAKindAreRefusedWithTheValueWrittenOut)
{
    struct Case {
        const char* json;
        const char* line;
    };
    // The debug line repeats the type it was given: a missing one is written as nil and the number
    // 5 as its digits.
    const Case cases[] = {
        { R"({"type":"polygon"})", "Invalid annotation type: polygon" },
        { R"({"x":1})", "Invalid annotation type: nil" },
        { R"({"type":5})", "Invalid annotation type: 5" },
        { R"({"type":"eraser"})", "Invalid annotation type: eraser" },
    };
    for (const Case& c : cases) {
        const Created created = make(c.json);
        EXPECT_FALSE(created.annotation) << c.json;
        EXPECT_EQ(created.debugLine, QString::fromLatin1(c.line));
    }
}

TEST(AIAnnotationFactoryTest, HostileNumbersAreRefusedOrBounded)
{
    // Coordinates are limited to 10,000,000 either way. The third rectangle has both values in
    // range, but its right edge would lie at 18,000,000, so sums are checked as well.
    const char* refused[] = {
        R"({"type":"rectangle","x":1e308})",
        R"({"type":"rectangle","x":10000001})",
        R"({"type":"rectangle","x":9000000,"width":9000000})",
        R"({"type":"line","startX":0,"startY":0,"endX":-2e7,"endY":0})",
        R"({"type":"rectangle","cornerRadius":1e9})",
        R"({"type":"text","width":1e12})",
    };
    for (const char* json : refused) {
        const Created created = make(json);
        EXPECT_FALSE(created.annotation) << json;
        EXPECT_TRUE(created.debugLine.startsWith(QStringLiteral("Invalid annotation values: ")))
            << json;
    }
    Json pen = { { "type", "pen" }, { "points", Json::array() } };
    // These coordinates are far inside the range, so the count alone decides: 10,001 points are
    // refused, and the same pen with one point fewer is made.
    for (int i = 0; i < 10001; ++i)
        pen["points"].push_back({ { "x", i }, { "y", i } });
    EXPECT_FALSE(createAnnotationFromData(pen, measurer).annotation);
    pen["points"].erase(pen["points"].size() - 1);
    EXPECT_TRUE(createAnnotationFromData(pen, measurer).annotation);
    // One character past the limit of 10,000; the debug line names the field at fault.
    const Created longText = createAnnotationFromData(
        { { "type", "text" }, { "text", std::string(10001, 'a') } }, measurer);
    EXPECT_EQ(longText.debugLine, QStringLiteral("Invalid annotation values: text"));

    // Size and rotation are brought into range instead of refused: 1e9 becomes 1000, and 725
    // degrees less two full turns leaves 5.
    const Created big = make(R"({"type":"text","text":"a","fontSize":1e9,"rotation":725})");
    ASSERT_TRUE(big.annotation);
    EXPECT_EQ(big.annotation->textProperties->fontSize, 1000);
    EXPECT_EQ(big.annotation->rotation, 5);
    const Created thin = make(R"({"type":"rectangle","thickness":-5})");
    ASSERT_TRUE(thin.annotation);
    EXPECT_EQ(thin.annotation->thickness, 0);
}

// Each point within the range, the shape beyond it: its box, its turned corners, or the band a
// line gets when its board is opened. Such an item was shown and then lost at the next start;
// it is refused, and its neighbours just inside are made, saved and opened again whole.
TEST(AIAnnotationFactoryTest, ShapesThatSpanPastTheRangeAreRefused)
{
    struct Case {
        const char* json;
        bool made;
    };
    // The first line has both ends in range but is 12,000,000 wide; the second spans 8,000,000.
    // The pen's box just fits until it is turned: 10 degrees around its middle would put a corner
    // near 10,800,000. A line ending at exactly 10,000,000 leaves no room for the band around it,
    // and stopping 20 short does. The last rectangle is 10,000,000 wide but reaches from
    // -9,000,000 to 1,000,000 only.
    const Case cases[] = {
        { R"({"type":"line","startX":-6000000,"startY":0,"endX":6000000,"endY":0})", false },
        { R"({"type":"line","startX":-4000000,"startY":0,"endX":4000000,"endY":0})", true },
        { R"({"type":"pen","rotation":10,"points":[{"x":0,"y":0},{"x":9999990,"y":9999990}]})",
            false },
        { R"({"type":"pen","points":[{"x":0,"y":0},{"x":9999990,"y":9999990}]})", true },
        { R"({"type":"line","startX":0,"startY":0,"endX":10000000,"endY":2})", false },
        { R"({"type":"arrow","startX":0,"startY":0,"endX":10000000,"endY":2})", false },
        { R"({"type":"line","startX":0,"startY":0,"endX":9999980,"endY":2})", true },
        { R"({"type":"rectangle","x":-9000000,"y":0,"width":10000000,"height":5})", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const Created created = make(c.json);
        // Printing the debug line shows the factory's reason when an object expected to pass is
        // refused.
        ASSERT_EQ(created.annotation.has_value(), c.made) << created.debugLine.toStdString();
        if (!c.made) {
            EXPECT_TRUE(
                created.debugLine.startsWith(QStringLiteral("Invalid annotation values: ")));
            continue;
        }
        BoardState board;
        // From here the item takes the way of a saved board: serializable form, JSON bytes,
        // decoded state, restored item.
        board.annotations = { toSerializable(*created.annotation) };
        const Expected<QByteArray> saved = encodeJson(board);
        ASSERT_TRUE(saved);
        const Expected<BoardState> read = decodeJson<BoardState>(saved.value());
        ASSERT_TRUE(read);
        // Items can be dropped at two places, while decoding and while restoring, and each keeps
        // its own count. Checking both tells which step lost the item.
        EXPECT_EQ(read.value().itemsLeftOut, 0u);
        const RestoredAnnotations opened = restoredAnnotations(read.value(), QUuid(), measurer);
        EXPECT_EQ(opened.leftOut, 0u);
        ASSERT_EQ(opened.items.size(), 1u);
        EXPECT_EQ(opened.items[0].points, created.annotation->points);
    }
}

TEST(AIAnnotationFactoryTest, TextObjects)
{
    const Created hi = make(R"({"type":"text","text":"Hi"})");
    ASSERT_TRUE(hi.annotation);
    const Annotation& a = *hi.annotation;
    // A text has a single anchor point, here at the default 0,0; its box comes from measuring the
    // text.
    EXPECT_EQ(a.points, std::vector<QPointF> { QPointF(0, 0) });
    EXPECT_EQ(a.textProperties->fontSize, 18);
    EXPECT_EQ(a.textProperties->fontWeight, FontWeight::regular);
    EXPECT_EQ(a.textProperties->alignment, TextAlignment::leading);
    EXPECT_EQ(a.textProperties->fontFamily, QStringLiteral("System Font"));
    EXPECT_EQ(a.borderStyle, ColorStyle(Color::black()));
    EXPECT_EQ(a.fillStyle, ColorStyle(Color::black()));
    EXPECT_EQ(a.name, QStringLiteral("AI Generated text"));
    EXPECT_EQ(a.bounds.topLeft(), QPointF(0, 0));
    EXPECT_EQ(hi.debugLine, QStringLiteral("Created text annotation with text: Hi"));

    const Created centred = make(R"({"type":"text","text":"Centre","alignment":"center","x":200})");
    ASSERT_TRUE(centred.annotation);
    // With centre alignment x marks the middle of the text instead of its left edge.
    EXPECT_NEAR(centred.annotation->bounds.center().x(), 200, 0.01);

    // The weight "black" is accepted as another word for heavy.
    EXPECT_EQ(
        make(R"({"type":"text","fontWeight":"black"})").annotation->textProperties->fontWeight,
        FontWeight::heavy);

    // A given width replaces the measured one in the box, while the top left corner stays at the
    // anchor.
    const Created wide = make(R"({"type":"text","text":"Hi","width":300})");
    ASSERT_TRUE(wide.annotation);
    EXPECT_EQ(wide.annotation->textProperties->width, 300);
    EXPECT_EQ(wide.annotation->bounds.width(), 300);
    EXPECT_EQ(wide.annotation->bounds.topLeft(), QPointF(0, 0));
    // As with x, a number sent as text is ignored, so the width stays unset.
    EXPECT_FALSE(make(R"({"type":"text","width":"300"})").annotation->textProperties->width);

    const Created turned = make(R"({"type":"text","text":"Hi","rotation":30})");
    ASSERT_TRUE(turned.annotation);
    const QPointF centre = turned.annotation->bounds.center();
    const QPointF corner = turned.annotation->obbPoints.front();
    const QPointF fromCentre = turned.annotation->bounds.topLeft() - centre;
    const double angle = 30 * M_PI / 180;
    // The first turned corner must be the box's top left corner rotated by 30 degrees around the
    // box's centre. The expected place is worked out from the offset to the centre, with a small
    // tolerance for rounding.
    EXPECT_NEAR(corner.x(),
        centre.x() + fromCentre.x() * std::cos(angle) - fromCentre.y() * std::sin(angle), 0.02);
    EXPECT_NEAR(corner.y(),
        centre.y() + fromCentre.x() * std::sin(angle) + fromCentre.y() * std::cos(angle), 0.02);
}

TEST(AIAnnotationFactoryTest, ColourTexts)
{
    struct Case {
        const char* text;
        Color color;
    };
    // Names and the rgb prefix ignore case. Channels are divided by 255 and not clamped, so 300
    // gives about 1.18 and 1e308 stays finite. An alpha that cannot be read counts as 1, yet an
    // infinite alpha or a nan channel turns the whole colour black, as does a missing channel or
    // bracket. Hex takes three or six digits; "#0x0000" is there because some number parsers
    // accept a 0x prefix.
    const Case cases[] = {
        { "RED", StandardColors::red },
        { "grey", StandardColors::gray },
        { "Blue", StandardColors::blue },
        { "white", StandardColors::white },
        { "black", StandardColors::black },
        { "rgb(255, 0, 0)", { 1, 0, 0, 1 } },
        { "RGB(300,0,0)", { 300 / 255.0, 0, 0, 1 } },
        { "rgba(10,132,255,0.15)", { 10 / 255.0, 132 / 255.0, 1, 0.15 } },
        { "rgba(255,0,0,0.5)", { 1, 0, 0, 0.5 } },
        { "rgba(255,0,0,x)", { 1, 0, 0, 1 } },
        { "rgb(255,0)", Color::black() },
        { "rgb(255,0,0", Color::black() },
        { "rgb(nan,0,0)", Color::black() },
        { "rgba(1,0,0,inf)", Color::black() },
        { "rgb(1e308,1e308,1e308)", { 1e308 / 255, 1e308 / 255, 1e308 / 255, 1 } },
        { "#f00", { 1, 0, 0, 1 } },
        { "#FF0000", { 1, 0, 0, 1 } },
        { "#ff0000", { 1, 0, 0, 1 } },
        { "#ff000080", Color::black() },
        { "#0x0000", Color::black() },
        { "#gg0000", Color::black() },
        { "hsl(0,100%,50%)", Color::black() },
        { "", Color::black() },
    };
    for (const Case& c : cases) {
        const Color color = parseColor(QString::fromLatin1(c.text));
        EXPECT_EQ(color, c.color) << c.text;
    }
    // The raw string needs the J delimiter: the colour ends in a bracket followed by a quote,
    // which would close a plain raw string early.
    const Created highlight
        = make(R"J({"type":"rectangle","filled":true,"color":"rgba(10,132,255,0.15)"})J");
    ASSERT_TRUE(highlight.annotation);
    const Color blue { 10 / 255.0, 132 / 255.0, 1, 0.15 };
    // Border and fill both keep the alpha of 0.15, so a highlight stays translucent.
    EXPECT_EQ(highlight.annotation->borderStyle, ColorStyle(blue));
    EXPECT_EQ(highlight.annotation->fillStyle, ColorStyle(blue));
}

} // namespace
