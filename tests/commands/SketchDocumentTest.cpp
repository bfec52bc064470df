/*
 * Builds the JSON files and the preview picture of a Sketch document and checks them by exact
 * bytes, by geometry and by pixels. The artboard frame is calculated from the items and the
 * window, and page creation then writes item positions relative to that frame's corner. Bytes are
 * compared because a parsed value no longer shows whether a slash was escaped or how a number was
 * spelled.
 */
#include "commands/SketchDocument.h"

#include "models/Annotation.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace {

const QString kPageId = QStringLiteral("11111111-2222-3333-4444-555555555555");
const QString kArtboardId = QStringLiteral("AAAAAAAA-2222-3333-4444-555555555555");

// The corners follow the bounds even when a rotation is given, so only the angle field says that
// the item is turned.
Annotation boxed(AnnotationType type, QRectF bounds, double rotation = 0)
{
    Annotation annotation;
    annotation.type = type;
    annotation.bounds = bounds;
    annotation.points
        = { bounds.topLeft(), bounds.topRight(), bounds.bottomRight(), bounds.bottomLeft() };
    annotation.rotation = rotation;
    annotation.name = QStringLiteral("Item");
    return annotation;
}

QByteArray page(const std::vector<Annotation>& annotations, QRectF frame)
{
    const Expected<QByteArray> bytes = SketchDocument::createPage(
        { kPageId, QStringLiteral("Plan"), kArtboardId }, frame, annotations, {});
    // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void. After
    // a failure the caller goes on with empty bytes.
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : QByteArray();
}

} // namespace

TEST(SketchDocumentTest, TheFilesCarryTheExactBytesTheFormatReads)
{
    const QByteArray document
        = SketchDocument::createDocument(QStringLiteral("DOC"), { kPageId }).value();
    const QByteArray user = SketchDocument::createUser({ kPageId }).value();
    const QByteArray meta
        = SketchDocument::createMeta({ { kPageId, QStringLiteral("Plan"), kArtboardId } }).value();
    const QByteArray plain
        = page({ boxed(AnnotationType::rectangle, { 0, 0, 10, 10 }) }, QRectF(0, 0, 1024.0, 768));
    // The circle is given a turn of 15, yet its rotation must be written as plain 0, while the
    // unturned rectangle above carries -0.
    const QByteArray circle
        = page({ boxed(AnnotationType::circle, { 0, 0, 10, 10 }, 15) }, QRectF(0, 0, 1024, 768));
    const struct {
        const char* name;
        const QByteArray& file;
        QByteArray bytes;
    } cases[] = {
        { "page reference", document, "\"_ref\":\"pages\\/" + kPageId.toLatin1() + "\"" },
        { "scroll origin", user, R"("scrollOrigin":"{0, 0}")" },
        { "autosaved", meta, R"("autosaved":0,)" },
        { "current page", document, R"("currentPageIndex":0,)" },
        { "artboard width", plain, R"("width":1024,)" },
        { "unturned rotation", plain, R"("rotation":-0,)" },
        { "turned circle", circle, R"("rotation":0,)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.file.contains(c.bytes)) << c.file.left(400).toStdString();
    }
    // A reader gets the plain path back.
    const QJsonObject read = QJsonDocument::fromJson(document).object();
    EXPECT_EQ(read.value(QStringLiteral("pages"))
                  .toArray()
                  .at(0)
                  .toObject()
                  .value(QStringLiteral("_ref")),
        QStringLiteral("pages/") + kPageId);
    EXPECT_FALSE(circle.contains(R"("rotation":-0,)"));
}

// The margin is 40 on every side. Items from x 0 to 3000 give x -40 and width 3000 + 80 = 3080,
// while their height of 10 + 80 = 90 is raised to 768. With items present the window lends only
// its size: an item at 100 puts the corner at 60, and 50 + 80 = 130 is raised to 1440. The
// window's own corner counts only when there are no items.
TEST(SketchDocumentTest, TheArtboardHoldsTheItemsWithAMarginAndAtLeastTheWindow)
{
    const struct {
        const char* name;
        std::vector<Annotation> annotations;
        std::optional<QRectF> window;
        QRectF frame;
    } cases[] = {
        { "no items, no window", {}, std::nullopt, QRectF(0, 0, 1024, 768) },
        { "no items, a window", {}, QRectF(5, 6, 1440, 900), QRectF(5, 6, 1440, 900) },
        { "one item", { boxed(AnnotationType::rectangle, { 100, 100, 50, 50 }) },
            QRectF(0, 0, 1440, 900), QRectF(60, 60, 1440, 900) },
        { "items spanning 3000",
            { boxed(AnnotationType::rectangle, { 0, 0, 10, 10 }),
                boxed(AnnotationType::pen, { 2990, 0, 10, 10 }) },
            std::nullopt, QRectF(-40, -40, 3080, 768) },
        { "negative coordinates", { boxed(AnnotationType::rectangle, { -500, -300, 10, 10 }) },
            std::nullopt, QRectF(-540, -340, 1024, 768) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SketchDocument::calculateArtboardFrame(c.annotations, c.window), c.frame);
    }
    // However the artboard lies on the canvas, the page places it at its origin.
    const QRectF negative = cases[4].frame;
    const QByteArray bytes = page(cases[4].annotations, negative);
    EXPECT_TRUE(bytes.contains(R"("height":768,"width":1024,"x":0,"y":0)"));
    // The item's -500 less the frame's -540 gives 40, and -300 less -340 gives 40 as well.
    EXPECT_TRUE(bytes.contains(R"("x":40,"y":40)")); // the item, 40 in from the artboard's corner
}

TEST(SketchDocumentTest, APageWithANumberThatIsNotFiniteIsNotWritten)
{
    Annotation broken = boxed(AnnotationType::rectangle, { 0, 0, 10, 10 });
    // JSON has no spelling for NaN, so a single such number has to fail the whole page.
    broken.rotation = std::numeric_limits<double>::quiet_NaN();
    const Expected<QByteArray> bytes = SketchDocument::createPage(
        { kPageId, QStringLiteral("Plan"), kArtboardId }, QRectF(0, 0, 100, 100), { broken }, {});
    EXPECT_FALSE(bytes);
}

TEST(SketchDocumentTest, ThePreviewIsASquareOfThreeHundredPointsWithTheNameInTheMiddle)
{
    const std::optional<QByteArray> png
        = SketchDocument::createBasicPreview(QStringLiteral("Plan"));
    ASSERT_TRUE(png);
    const QImage image = QImage::fromData(*png, "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), image.height());
    // Multiples of 300 pass as well, which leaves room for a picture drawn at a higher pixel
    // density.
    EXPECT_EQ(image.width() % 300, 0);
    EXPECT_EQ(image.pixelColor(image.width() / 4, image.height() / 4), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(0, 0), QColor(Qt::white)); // the frame
    bool inked = false;
    // Scans the middle row across the central third and stops at the first dark pixel, which is
    // enough to show that the name was drawn there.
    for (int x = image.width() / 3; x < image.width() * 2 / 3 && !inked; ++x)
        inked = qGray(image.pixel(x, image.height() / 2)) < 128;
    EXPECT_TRUE(inked);
}
