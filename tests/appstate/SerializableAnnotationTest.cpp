/*
 * Checks how a board item becomes its stored record and comes back, including records with members
 * left out and numbers far out of bounds. Tests start from an item built in memory or from a JSON
 * template, pass it through the conversions in one or both directions and compare the outcome.
 * Pictures travel as ids that are looked up in the shared ImageCache, so that state is reset
 * around the fixture's tests. Coordinates are judged by separate range checks, because decoding
 * accepts a record whose coordinates are too large.
 */
#include "appstate/SerializableAnnotation.h"
#include "appstate/ImageCache.h"
#include "appstate/JsonCodec.h"
#include "models/AnnotationLimits.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// The picture test stores under this board and readItem converts for the same one, so both sides
// of the lookup agree.
const QUuid boardId = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));

class SerializableAnnotationTest : public TempHomeTest {
protected:
    // The cache is shared by the whole process. Without a reset before and after, a picture left
    // by one test could be found in another that expects none.
    void SetUp() override { ImageCache::shared().resetForTesting(); }
    void TearDown() override { ImageCache::shared().resetForTesting(); }
};

Annotation rectangle()
{
    Annotation a;
    a.type = AnnotationType::rectangle;
    a.fillStyle = ColorStyle(Color { 1, 0, 0, 0.5 });
    a.borderStyle = ColorStyle::gradient(
        { Color { 0, 0, 1, 1 }, Color { 0, 1, 0, 1 } }, { 0.1, 0.9 }, { 0, 0.5 }, { 1, 0.5 });
    a.points = { { 10, 20 }, { 110, 20 }, { 110, 70 }, { 10, 70 } };
    a.thickness = 3;
    a.cornerRadius = 4;
    a.bounds = QRectF(10, 20, 100, 50);
    a.obbPoints = { { 10, 20 }, { 110, 20 }, { 110, 70 }, { 10, 70 } };
    a.filled = true;
    a.isFlippedVertically = true;
    // The one corner with a radius of its own. The others stay unset, and the round trip must
    // bring them back unset rather than as 0 or as the common cornerRadius.
    a.topLeftRadius = 8;
    a.name = QStringLiteral("Rectangle 2");
    a.rotation = 12.5;
    return a;
}

// Reads one stored item from JSON and converts it for the test board.
Annotation readItem(const QByteArray& json)
{
    const Expected<SerializableAnnotation> stored = decodeJson<SerializableAnnotation>(json);
    // The error is asked for only after a failed read. The test then goes on with an empty
    // Annotation, so further failures may follow from this one.
    EXPECT_TRUE(stored) << (stored ? "" : stored.error().message.toStdString());
    return stored ? annotationFromSerializable(*stored, boardId) : Annotation {};
}

// Builds a record without name, rotation, flips, obbPoints or text, so that tests can see what
// fills the gaps. The extra members go in without a leading comma and come last, which lets them
// override a member of the template. Some tests swap parts by their exact spelling, such as
// "thickness":8 or "regular"; if the template is respelled, those replacements quietly do nothing.
QByteArray item(const QByteArray& type, const QByteArray& extra = {})
{
    QByteArray json = R"({"id":"0A6E8A51-4B1C-4E3A-9D0B-2D9E1C7F5A10","type":")" + type
        + R"(","fillStyle":{"color":{"red":1,"green":0,"blue":0,"opacity":1}},)"
          R"("borderStyle":{"color":{"red":0,"green":0,"blue":1,"opacity":1}},)"
          R"("points":[],"thickness":8,"cornerRadius":0,"bounds":[[0,0],[10,10]],)"
          R"("filled":false,"fontWeight":"regular")";
    if (!extra.isEmpty())
        json += "," + extra;
    return json + "}";
}

} // namespace

TEST_F(SerializableAnnotationTest, ItemWithoutTextWritesDefaultTextMembersAndReadsBackWithoutText)
{
    const Annotation original = rectangle();
    const SerializableAnnotation stored = toSerializable(original);
    EXPECT_EQ(stored.type, "rectangle");
    EXPECT_EQ(stored.fontWeight, "regular");
    EXPECT_EQ(stored.fontSize, 24.0);
    EXPECT_EQ(stored.textAlignment, "leading");
    EXPECT_EQ(stored.isUnderlined, false);
    EXPECT_EQ(stored.isItalic, false);
    EXPECT_EQ(stored.fontFamily, "System Font");
    // The text itself, its sizes and the picture id have no default to write, so they stay unset,
    // in contrast to the members above.
    EXPECT_FALSE(stored.text || stored.textWidth || stored.textHeight || stored.lineHeight);
    EXPECT_FALSE(stored.backgroundImageID);

    const QByteArray json = encodeJson(stored).value();
    // Unset members must be missing from the text, not written as null; the last entry looks for a
    // null anywhere in it.
    for (const char* absent : { "\"text\"", "\"textWidth\"", "\"textHeight\"", "\"lineHeight\"",
             "\"topRightRadius\"", "\"backgroundImageID\"", "null" })
        EXPECT_FALSE(json.contains(absent)) << absent;

    const Annotation back = readItem(json);
    // Whether an item has text is decided by the text member alone. The default font members
    // written above must not give a rectangle text properties.
    EXPECT_FALSE(back.textProperties);
    EXPECT_EQ(back, original);
}

TEST_F(SerializableAnnotationTest, TextItemRoundTrips)
{
    Annotation original = rectangle();
    original.type = AnnotationType::text;
    TextProperties text;
    // Quotes, a line break and a character outside ASCII have to survive escaping and UTF-8.
    text.text = QStringLiteral("Hello \"world\"\n✓");
    text.fontWeight = FontWeight::bold;
    text.fontSize = 31;
    text.alignment = TextAlignment::trailing;
    text.isItalic = true;
    text.fontFamily = QStringLiteral("DejaVu Sans");
    // Line height is set while width and height are not, so the optional lengths are seen to be
    // stored independently of one another.
    text.lineHeight = 40;
    original.textProperties = text;

    const QByteArray json = encodeJson(toSerializable(original)).value();
    EXPECT_TRUE(json.contains(R"("fontWeight":"bold")"));
    EXPECT_TRUE(json.contains(R"("textAlignment":"trailing")"));
    EXPECT_FALSE(json.contains("textWidth"));
    EXPECT_EQ(readItem(json), original);
}

TEST_F(SerializableAnnotationTest, MissingAndLegacyMembersReadWithDefaults)
{
    struct Case {
        const char* what;
        QByteArray json;
        std::function<void(const Annotation&)> check;
    };
    const Case cases[] = {
        { "unknown type and no name", item("triangle"),
            [](const Annotation& a) {
                // An unknown type becomes a pen, and the missing name follows the type that was
                // chosen, not the one in the file.
                EXPECT_EQ(a.type, AnnotationType::pen);
                EXPECT_EQ(a.name, "Pen");
            } },
        { "circle without name", item("circle"),
            [](const Annotation& a) { EXPECT_EQ(a.name, "Circle"); } },
        { "snip without name", item("snip"),
            [](const Annotation& a) { EXPECT_EQ(a.name, "Image"); } },
        { "no obb points, rotation or flips", item("line"),
            [](const Annotation& a) {
                // Missing corner points are filled in as four points at the origin, not left as an
                // empty list.
                EXPECT_EQ(a.obbPoints, std::vector<QPointF>(4, QPointF(0, 0)));
                EXPECT_EQ(a.rotation, 0);
                EXPECT_FALSE(a.isFlippedHorizontally || a.isFlippedVertically);
                EXPECT_FALSE(a.topLeftRadius || a.bottomRightRadius || a.backgroundImageId);
            } },
        { "text members without text", item("text", R"("fontSize":40,"textAlignment":"center")"),
            [](const Annotation& a) { EXPECT_FALSE(a.textProperties); } },
        { "text without font size takes three times the thickness", item("text", R"("text":"a")"),
            [](const Annotation& a) {
                // This ends just the lambda when there is no text, which keeps the lines below
                // from reading through an empty optional.
                ASSERT_TRUE(a.textProperties);
                // The template's thickness of 8 times 3 gives 24. The fractional case below, 2.5
                // times 3, must give 7.5, so nothing is rounded on the way.
                EXPECT_EQ(a.textProperties->fontSize, 24);
                EXPECT_EQ(a.textProperties->alignment, TextAlignment::center);
                EXPECT_EQ(a.textProperties->fontFamily, "System Font");
                EXPECT_FALSE(a.textProperties->isUnderlined || a.textProperties->isItalic);
            } },
        { "fractional thickness",
            item("text", R"("text":"a")").replace(R"("thickness":8)", R"("thickness":2.5)"),
            [](const Annotation& a) { EXPECT_EQ(a.textProperties->fontSize, 7.5); } },
        { "unknown alignment is leading", item("text", R"("text":"a","textAlignment":"justified")"),
            [](const Annotation& a) {
                // An alignment that is present but unknown becomes leading, while a missing one
                // becomes center, as checked above. The two fallbacks differ and must not be
                // merged.
                EXPECT_EQ(a.textProperties->alignment, TextAlignment::leading);
            } },
        { "weight differing in case is regular",
            item("text", R"("text":"a")").replace("\"regular\"", "\"Bold\""),
            [](const Annotation& a) {
                // Weight names are matched with their case, so "Bold" is an unknown name and falls
                // back to regular.
                EXPECT_EQ(a.textProperties->fontWeight, FontWeight::regular);
            } },
        { "every weight by name",
            item("text", R"("text":"a")").replace("\"regular\"", "\"ultraLight\""),
            [](const Annotation& a) {
                EXPECT_EQ(a.textProperties->fontWeight, FontWeight::ultraLight);
            } },
        { "fixed width only", item("text", R"("text":"a","textWidth":200)"),
            [](const Annotation& a) {
                EXPECT_EQ(a.textProperties->width, 200.0);
                EXPECT_FALSE(a.textProperties->height);
            } },
    };
    for (const Case& c : cases) {
        // The checks run inside lambdas shared by one loop, so the trace is what names the failing
        // case in the output.
        SCOPED_TRACE(c.what);
        c.check(readItem(c.json));
    }
}

TEST_F(SerializableAnnotationTest, PictureThatCannotBeFoundKeepsItsId)
{
    // The cache holds no picture with this id. The item must keep the id all the same and write it
    // out again, or saving a board while a picture is missing would lose the link for good.
    const QString id(64, QLatin1Char('a'));
    const Annotation a = readItem(item("snip", R"("backgroundImageID":")" + id.toLatin1() + "\""));
    EXPECT_EQ(a.backgroundImageId, id);
    EXPECT_FALSE(a.backgroundImage);
    EXPECT_EQ(toSerializable(a).backgroundImageID, id);
}

TEST_F(SerializableAnnotationTest, PictureComesBackFromTheImageCache)
{
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 128));
    const auto picture = std::make_shared<const QImage>(image);

    Annotation snip = rectangle();
    snip.type = AnnotationType::snip;
    snip.backgroundImage = picture;
    // Without an id of its own, the item is written with the id the cache gives its picture.
    const QString expectedId = ImageCache::shared().getImageId(image);
    // At this point the picture has not been stored and the item has no id, so the id has to come
    // from the picture itself.
    EXPECT_EQ(toSerializable(snip).backgroundImageID, expectedId);

    // Has to come before the read back, which finds the picture by this id. Storing gives the same
    // id as asking for it did, so an item written before its picture was stored still points to
    // it.
    snip.backgroundImageId = ImageCache::shared().store(picture, boardId);
    EXPECT_EQ(snip.backgroundImageId, expectedId);
    const Annotation back = readItem(encodeJson(toSerializable(snip)).value());
    // Compares shared pointers, so an equal copy of the picture would not pass.
    EXPECT_EQ(back.backgroundImage, picture); // the very picture the cache holds
    EXPECT_EQ(back, snip);
}

TEST_F(SerializableAnnotationTest, HugeStoredNumbersAreBoundedAsTheSettersBoundThem)
{
    struct Case {
        const char* what;
        QByteArray json;
        std::function<void(const Annotation&)> check;
    };
    // The extra text follows the text member directly and so has to bring its own leading comma,
    // unlike the extra of item().
    const auto withThickness = [](const QByteArray& thickness, const QByteArray& extra = {}) {
        return item("text", R"("text":"a")" + extra)
            .replace(R"("thickness":8)", R"("thickness":)" + thickness);
    };
    // Thickness is held within 0 to 1000 and font size within 0.2 to 1000. A font size derived
    // from the thickness is bounded too: three times 1e308 is more than a double can hold and must
    // end as 1000, and three times 0 must end as 0.2. Rotations beyond a full turn are brought
    // into 0 to 360, so -370.5 plus two turns is 349.5, while those within a turn, negative ones
    // and 360 included, stay as stored.
    const Case cases[] = {
        { "stroke width", withThickness("1e308"),
            [](const Annotation& a) { EXPECT_EQ(a.thickness, 1000); } },
        { "negative stroke width", withThickness("-4"),
            [](const Annotation& a) { EXPECT_EQ(a.thickness, 0); } },
        { "font size taken from a huge stroke width", withThickness("1e308"),
            [](const Annotation& a) { EXPECT_EQ(a.textProperties->fontSize, 1000); } },
        { "font size taken from no stroke width", withThickness("0"),
            [](const Annotation& a) { EXPECT_EQ(a.textProperties->fontSize, 0.2); } },
        { "huge font size", withThickness("8", R"(,"fontSize":1e308)"),
            [](const Annotation& a) { EXPECT_EQ(a.textProperties->fontSize, 1000); } },
        { "font size of 0", withThickness("8", R"(,"fontSize":0)"),
            [](const Annotation& a) { EXPECT_EQ(a.textProperties->fontSize, 0.2); } },
        { "huge rotation", item("pen", R"("rotation":1e308)"),
            [](const Annotation& a) {
                // Just the range is checked, as the exact remainder of so large a number tells
                // nothing useful.
                EXPECT_GE(a.rotation, 0);
                EXPECT_LT(a.rotation, 360);
            } },
        { "rotation past a turn", item("pen", R"("rotation":-370.5)"),
            [](const Annotation& a) { EXPECT_EQ(a.rotation, 349.5); } },
        { "rotations within a turn stay", item("line", R"("rotation":-90)"),
            [](const Annotation& a) { EXPECT_EQ(a.rotation, -90); } },
        { "a full turn stays", item("pen", R"("rotation":360)"),
            [](const Annotation& a) { EXPECT_EQ(a.rotation, 360); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(readItem(c.json));
    }
}

TEST_F(SerializableAnnotationTest, AnyCoordinateOrLengthPastTenMillionPointsIsOutOfRange)
{
    // COORD marks the place where a number is put in. The entries with a minus sign show that the
    // distance from zero counts, not just large positive values.
    const QByteArray members[] = {
        R"("points":[[0,0],[COORD,0]])",
        R"("points":[[0,-COORD]])",
        R"("bounds":[[COORD,0],[10,10]])",
        R"("bounds":[[0,0],[10,COORD]])",
        R"("obbPoints":[[0,0],[0,0],[0,COORD],[0,0]])",
        R"("textWidth":COORD)",
        R"("textHeight":COORD)",
        R"("lineHeight":COORD)",
        R"("cornerRadius":COORD)",
        R"("topLeftRadius":COORD)",
        R"("bottomRightRadius":-COORD)",
    };
    for (const QByteArray& member : members) {
        SCOPED_TRACE(member.constData());
        // The limit itself, 1e7, is still in range. The template is copied for each number, since
        // replace changes the array it is called on and COORD is needed again for the second
        // round.
        for (const auto& [coordinate, inRange] :
            { std::pair { QByteArray("1e7"), true }, std::pair { QByteArray("2e7"), false } }) {
            // A later member of the same name replaces the one the template holds.
            const Expected<SerializableAnnotation> stored = decodeJson<SerializableAnnotation>(
                item("rectangle", QByteArray(member).replace("COORD", coordinate)));
            // Decoding succeeds for both numbers. The reader does not refuse a far coordinate, so
            // code that loads records has to ask for the range check itself.
            ASSERT_TRUE(stored) << stored.error().message.toStdString();
            EXPECT_EQ(hasCoordinatesWithinRange(*stored), inRange) << coordinate.constData();
        }
    }
}

// An item about to be stored: any point past ten million points, or not a number, anywhere in
// a long stroke, keeps it out.
TEST(AnnotationCoordinateRange, AnyPointOfAStrokeCounts)
{
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // The limit is inclusive and holds on both sides of zero; 1e7 + 2 is just past it. A NaN
    // compares false with any number, so a check that merely asks whether a value is larger than
    // the limit would let it through. Both x and y are tried for that reason.
    const struct {
        QPointF point;
        bool inRange;
    } cases[] = {
        { { 1e7, -1e7 }, true },
        { { 1e7 + 2, 0 }, false },
        { { 0, -infinity }, false },
        { { notANumber, 0 }, false },
        { { 0, notANumber }, false },
    };
    for (const auto& c : cases) {
        Annotation stroke;
        stroke.type = AnnotationType::pen;
        stroke.points = std::vector<QPointF>(100, QPointF(5, 5));
        // The odd point sits in the middle of a hundred ordinary ones, so a check that looked at
        // just the ends of the stroke would miss it.
        stroke.points.edit()[50] = c.point;
        EXPECT_EQ(AnnotationLimits::hasCoordinatesWithinRange(stroke), c.inRange)
            << c.point.x() << ", " << c.point.y();
    }
}
