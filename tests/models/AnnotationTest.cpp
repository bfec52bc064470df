/*
 * Checks annotation records as values: copying, equality, the printed description and the numbers
 * in default names. Several tests start from one filled-in rectangle, copy it, change something
 * and compare the copy with the source. A shared list of small changes drives both the equality
 * test and the description test. The numbering test builds small boards of named items instead,
 * and asks three routes to the next name for the same answer.
 */
#include "models/Annotation.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The geometry agrees with itself: corners (10, 20) and (110, 70) give a box 100 wide and 50 high,
// and obbPoints are its four corners. The separate radii of single corners stay unset so that a
// later change can set them.
Annotation rectangle()
{
    Annotation a;
    a.type = AnnotationType::rectangle;
    a.fillStyle = ColorStyle(Color { 0.2, 0.4, 0.6, 0.5 });
    a.borderStyle = ColorStyle::gradient({ Color::black(), Color::white() }, { 0, 0 }, { 1, 1 });
    a.points = { QPointF(10, 20), QPointF(110, 70) };
    a.thickness = 2;
    a.cornerRadius = 4;
    a.bounds = QRectF(10, 20, 100, 50);
    a.obbPoints = { QPointF(10, 20), QPointF(110, 20), QPointF(110, 70), QPointF(10, 70) };
    a.backgroundImage = std::make_shared<const QImage>(2, 2, QImage::Format_ARGB32);
    a.name = QStringLiteral("Rectangle 1");
    a.backgroundImageId = QStringLiteral("abc123");
    return a;
}

TEST(AnnotationTest, CopyWithANewIdDiffersFromItsSourceOnlyInTheId)
{
    const Annotation source = rectangle();
    Annotation copy = Annotation::copy(source, false);
    EXPECT_NE(copy.id, source.id);
    EXPECT_FALSE(copy == source);
    EXPECT_EQ(copy.backgroundImage.get(), source.backgroundImage.get()); // shares the picture
    // Once the id is put back the two must be equal, which shows that copy() carried over the
    // other fields that equality looks at.
    copy.id = source.id;
    EXPECT_TRUE(copy == source);

    EXPECT_TRUE(Annotation::copy(source, true) == source);
}

// A text's settings are kept apart from the item, yet each copy owns its own: changing a copy's
// text, or taking its settings away, leaves the source as it was.
TEST(AnnotationTest, ACopyOfATextOwnsItsTextSettings)
{
    Annotation source = rectangle();
    source.type = AnnotationType::text;
    TextProperties first;
    first.text = QStringLiteral("first");
    source.textProperties = first;
    Annotation copy = source;
    ASSERT_TRUE(copy == source);

    copy.textProperties->text = QStringLiteral("second");
    EXPECT_EQ(source.textProperties->text, QStringLiteral("first"));
    EXPECT_FALSE(copy == source);

    copy = source;
    copy.textProperties.reset();
    EXPECT_TRUE(source.textProperties.has_value());
    EXPECT_EQ(copy.textProperties.value_or(TextProperties()).text, QString());

    copy = source;
    // Assigns over a record that already holds settings, from one that was itself copied from it;
    // the text must survive the round trip.
    source = copy;
    EXPECT_EQ(source.textProperties->text, QStringLiteral("first")) << "assigned from a copy";
}

TEST(AnnotationTest, EmptyIsOneClearLineForTheWholeRun)
{
    const Annotation& empty = Annotation::empty();
    // Comparing addresses shows that both calls return the same object, so its id stays fixed
    // between them.
    EXPECT_EQ(&empty, &Annotation::empty());
    EXPECT_EQ(empty.id, Annotation::empty().id);
    EXPECT_EQ(empty.type, AnnotationType::line);
    EXPECT_EQ(empty.name, QStringLiteral("Line"));
    EXPECT_EQ(empty.fillStyle.solidColor().opacity, 0);
    EXPECT_EQ(empty.borderStyle.solidColor().opacity, 0);
    EXPECT_EQ(empty.points.size(), 1u);
    EXPECT_EQ(empty.obbPoints.size(), 4u);
    EXPECT_FALSE(empty.textProperties || empty.backgroundImage || empty.backgroundImageId);
}

struct Change {
    const char* what;
    std::function<void(Annotation&)> apply;
    // False keeps a change out of the description test. A picture is printed only as present or
    // nil, so swapping it for another object can't show in the text.
    bool showsInDescription = true;
};

// One change per field, each as small as the field allows.
std::vector<Change> fieldChanges()
{
    // The equality and description tests both loop over this list, so a field of Annotation
    // without an entry here has no change tested by them.
    return {
        { "id", [](Annotation& a) { a.id = QUuid::createUuid(); } },
        { "type", [](Annotation& a) { a.type = AnnotationType::circle; } },
        { "fillStyle",
            [](Annotation& a) {
                // A step of 0.02 in opacity is needed, because styles compare with a tolerance and
                // 0.505 would still equal 0.5.
                a.fillStyle = ColorStyle(Color { 0.2, 0.4, 0.6, 0.52 });
            } },
        { "borderStyle",
            [](Annotation& a) {
                // The end point moves by 0.01, which is beyond the tolerance for gradient points;
                // plain numbers in this list change by as little as 1e-12.
                a.borderStyle = ColorStyle::gradient(
                    { Color::black(), Color::white() }, { 0, 0 }, { 1, 0.99 });
            } },
        { "points value", [](Annotation& a) { a.points.edit()[1].rx() += 1e-9; } },
        { "points count", [](Annotation& a) { a.points.push_back(a.points.back()); } },
        { "thickness", [](Annotation& a) { a.thickness += 1e-12; } },
        { "cornerRadius", [](Annotation& a) { a.cornerRadius = 5; } },
        { "bounds", [](Annotation& a) { a.bounds.setWidth(100 + 1e-9); } },
        { "obbPoints", [](Annotation& a) { a.obbPoints[2].ry() -= 1e-9; } },
        { "textProperties", [](Annotation& a) { a.textProperties = TextProperties(); } },
        { "backgroundImage absent", [](Annotation& a) { a.backgroundImage.reset(); } },
        { "backgroundImage another object with the same pixels",
            [](Annotation& a) {
                // The new object is copied from the old picture, so the pixels are the same. That
                // the records must still differ means pictures are compared by object, not by
                // content.
                a.backgroundImage = std::make_shared<const QImage>(*a.backgroundImage);
            },
            false },
        { "filled", [](Annotation& a) { a.filled = true; } },
        { "isFlippedHorizontally", [](Annotation& a) { a.isFlippedHorizontally = true; } },
        { "isFlippedVertically", [](Annotation& a) { a.isFlippedVertically = true; } },
        { "topLeftRadius 0 is not absent", [](Annotation& a) { a.topLeftRadius = 0.0; } },
        { "topRightRadius", [](Annotation& a) { a.topRightRadius = 3.0; } },
        { "bottomLeftRadius", [](Annotation& a) { a.bottomLeftRadius = 3.0; } },
        { "bottomRightRadius", [](Annotation& a) { a.bottomRightRadius = 3.0; } },
        { "name", [](Annotation& a) { a.name = QStringLiteral("Rectangle 1 "); } },
        { "rotation", [](Annotation& a) { a.rotation = 1e-9; } },
        { "backgroundImageId empty is not absent",
            [](Annotation& a) { a.backgroundImageId = QString(); }, false },
        { "backgroundImageId absent", [](Annotation& a) { a.backgroundImageId.reset(); } },
    };
}

TEST(AnnotationTest, AnyChangeOfAnyFieldMakesRecordsUnequal)
{
    const Annotation original = rectangle();
    for (const Change& change : fieldChanges()) {
        Annotation changed = original;
        change.apply(changed);
        // Both orders are tried, since an equality that checks a field on one side only could pass
        // in one of them.
        EXPECT_FALSE(changed == original) << change.what;
        EXPECT_FALSE(original == changed) << change.what;
    }
}

TEST(AnnotationTest, StylesCompareWithTheirOwnTolerances)
{
    const Annotation original = rectangle();
    Annotation changed = original;
    // ColorStyle treats 0.5 and 0.505 as equal, and the record must adopt that instead of
    // comparing the opacity exactly.
    changed.fillStyle = ColorStyle(Color { 0.2, 0.4, 0.6, 0.505 });
    EXPECT_TRUE(changed == original);
}

TEST(AnnotationTest, DescriptionChangesWithEveryShownField)
{
    const Annotation original = rectangle();
    for (const Change& change : fieldChanges()) {
        if (!change.showsInDescription)
            continue;
        Annotation changed = original;
        change.apply(changed);
        // A step as small as 1e-12 must show, so the text can't round its numbers to a few
        // decimals.
        EXPECT_NE(changed.description(), original.description()) << change.what;
    }
}

TEST(AnnotationTest, DescriptionOfTheEmptyRecord)
{
    // The template fixes the order of the fields, their indentation and the decimal written on
    // whole numbers. The marker %1 takes the record's own id, in upper case without braces, so the
    // id needn't be known in advance.
    const QString expected = QStringLiteral(
        "Annotation(\n"
        "  id: %1,\n"
        "  type: line,\n"
        "  fillStyle: color(Color(red: 0.0, green: 0.0, blue: 0.0, opacity: 0.0)),\n"
        "  borderStyle: color(Color(red: 0.0, green: 0.0, blue: 0.0, opacity: 0.0)),\n"
        "  points: [(0.0, 0.0)],\n"
        "  thickness: 0.0,\n"
        "  cornerRadius: 0.0,\n"
        "  bounds: (0.0, 0.0, 0.0, 0.0),\n"
        "  obbPoints: [(0.0, 0.0), (0.0, 0.0), (0.0, 0.0), (0.0, 0.0)],\n"
        "  textProperties: nil,\n"
        "  backgroundImage: nil,\n"
        "  filled: false,\n"
        "  isFlippedHorizontally: false,\n"
        "  isFlippedVertically: false,\n"
        "  topLeftRadius: nil,\n"
        "  topRightRadius: nil,\n"
        "  bottomLeftRadius: nil,\n"
        "  bottomRightRadius: nil,\n"
        "  name: \"Line\",\n"
        "  rotation: 0.0,\n"
        "  backgroundImageId: nil\n"
        ")");
    const Annotation& empty = Annotation::empty();
    EXPECT_EQ(empty.description().toStdString(),
        expected.arg(empty.id.toString(QUuid::WithoutBraces).toUpper()).toStdString());
}

TEST(AnnotationTest, DescriptionCountsLongPointListsAndListsTheCorners)
{
    // The type is still rectangle, so what changes the points line in this test is how many points
    // there are.
    Annotation pen = rectangle();
    pen.points = std::vector<QPointF>(10, QPointF(1.5, 2));
    pen.topLeftRadius = 24;
    pen.textProperties = TextProperties();
    const QString text = pen.description();
    // The line breaks on both sides pin a whole line of the description. Text settings print over
    // several lines, so only their opening line is matched.
    EXPECT_TRUE(text.contains(QStringLiteral("\n  points: [10 points],\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "\n  obbPoints: [(10.0, 20.0), (110.0, 20.0), (110.0, 70.0), (10.0, 70.0)],\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n  topLeftRadius: 24.0,\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n  textProperties: TextProperties(\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\n  backgroundImage: NSImage(present),\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n  backgroundImageId: abc123\n)")));

    // Finds the switch between the two forms: four points are counted, three are written out. The
    // corners have a limit one higher, with four listed and five counted.
    pen.points.resize(4);
    EXPECT_TRUE(pen.description().contains(QStringLiteral("\n  points: [4 points],\n")));
    pen.points.resize(3);
    EXPECT_TRUE(pen.description().contains(
        QStringLiteral("\n  points: [(1.5, 2.0), (1.5, 2.0), (1.5, 2.0)],\n")));
    pen.obbPoints.push_back(QPointF());
    EXPECT_TRUE(pen.description().contains(QStringLiteral("\n  obbPoints: [5 obb points],\n")));
}

Annotation item(AnnotationType type, const QString& name)
{
    Annotation a;
    a.type = type;
    a.name = name;
    return a;
}

struct NumberingCase {
    const char* what;
    std::vector<Annotation> board;
    AnnotationType type;
    QString expected;
};

TEST(AnnotationTest, NewItemsAreNumberedOnePastTheHighestNumberOfTheirKind)
{
    using T = AnnotationType;
    const auto rect = [](const QString& name) { return item(T::rectangle, name); };
    const NumberingCase cases[] = {
        { "empty board", {}, T::rectangle, "Rectangle 1" },
        { "spaced", { rect("Rectangle 3") }, T::rectangle, "Rectangle 4" },
        { "unspaced", { rect("Rectangle3") }, T::rectangle, "Rectangle 4" },
        { "plus sign", { rect("Rectangle +3") }, T::rectangle, "Rectangle 4" },
        { "leading zeros", { rect("Rectangle 003") }, T::rectangle, "Rectangle 4" },
        { "highest, not last", { rect("Rectangle 7"), rect("Rectangle 2") }, T::rectangle,
            "Rectangle 8" },
        { "no number",
            { rect("Rectangle"), rect("Rectangle copy"), rect("Rectangle 2b"), rect("Rectangles 2"),
                rect("Rectangle 1 2"), rect("Rectangle +-3"), rect("Rectangle 0x10"),
                rect("Rectangle +"), rect("rectangle 5") },
            T::rectangle, "Rectangle 1" },
        { "other kind's name", { item(T::circle, "Rectangle 9") }, T::rectangle, "Rectangle 1" },
        { "texts 2 and 10", { item(T::text, "Text 2"), item(T::text, "Text 10") }, T::text,
            "Text 11" },
        { "negative never counts",
            { item(T::text, "Text"), item(T::text, "Text x"), item(T::text, "Text -4") }, T::text,
            "Text 1" },
        { "images among images", { item(T::snip, "Image 1"), rect("Rectangle 7") }, T::snip,
            "Image 2" },
        { "unicode spaces and tabs stripped",
            { rect(QStringLiteral("Rectangle\u00A05\t")),
                rect(QStringLiteral("Rectangle\u3000\u20036")) },
            T::rectangle, "Rectangle 7" },
        { "line breaks are not stripped", { rect("Rectangle 5\n"), rect("\nRectangle 4") },
            T::rectangle, "Rectangle 1" },
        { "only ASCII digits",
            { rect(QStringLiteral("Rectangle \u0663")), rect(QStringLiteral("Rectangle \uFF13")) },
            T::rectangle, "Rectangle 1" },
        { "too large for 64 bits", { rect("Rectangle 9223372036854775808"), rect("Rectangle 4") },
            T::rectangle, "Rectangle 5" },
        { "most negative fits", { rect("Rectangle -9223372036854775808") }, T::rectangle,
            "Rectangle 1" },
        // The successor of the largest number is still written out rather than overflowing.
        { "largest 64-bit number", { rect("Rectangle 9223372036854775807") }, T::rectangle,
            "Rectangle 9223372036854775808" },
    };
    for (const NumberingCase& c : cases) {
        EXPECT_EQ(nextDefaultName(c.board, c.type).toStdString(), c.expected.toStdString())
            << c.what;
        // The counter of a whole board, and one that counts the items as they join, agree.
        EXPECT_EQ(
            DefaultNameCounter(c.board).nextName(c.type).toStdString(), c.expected.toStdString())
            << c.what;
        DefaultNameCounter joined({});
        for (const Annotation& annotation : c.board)
            joined.add(annotation);
        EXPECT_EQ(joined.nextName(c.type).toStdString(), c.expected.toStdString()) << c.what;
    }
}

TEST(AnnotationTest, MaxNumberForTypeReadsSigned64BitNumbers)
{
    EXPECT_EQ(maxNumberForType({}, AnnotationType::pen), 0);
    // The -3 is a valid number but lies below the floor of 0, which is also the answer for no
    // items at all.
    EXPECT_EQ(maxNumberForType({ item(AnnotationType::pen, "Pen -3") }, AnnotationType::pen), 0);
    // The largest qint64 is returned as it is; going one past it is left to the code that writes
    // the next name.
    EXPECT_EQ(maxNumberForType(
                  { item(AnnotationType::pen, "Pen 9223372036854775807") }, AnnotationType::pen),
        std::numeric_limits<qint64>::max());
}

} // namespace
