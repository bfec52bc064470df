/*
 * Checks the table of named symbols from name to resource to rendered image, then the rendering's
 * colour and scale, and finally what an unknown name gives. Images are judged by sampling or
 * counting pixels, so no reference pictures are needed.
 */
#include "ui/widgets/SymbolImages.h"
#include "support/CategoryLog.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Counts pixels with any alpha at all, so faint antialiased edges count too.
int paintedPixels(const QImage& image)
{
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            painted += image.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    }
    return painted;
}

TEST(SymbolImagesTest, EveryNameOfTheTableHasAPictureThatPaints)
{
    const QStringList names = SymbolImages::names();
    // Without a minimum, an empty table would skip the loop and pass.
    EXPECT_GE(names.size(), 50);
    for (const QString& name : names) {
        const std::optional<QString> path = SymbolImages::resourcePath(name);
        ASSERT_TRUE(path) << name.toStdString();
        EXPECT_TRUE(QFile::exists(*path)) << path->toStdString();
        const QImage image = SymbolImages::render(name, 24, Qt::black, 1);
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_GT(paintedPixels(image), 20) << name.toStdString();
    }
}

TEST(SymbolImagesTest, APictureTakesTheColourAndThePixelRatio)
{
    const QImage image = SymbolImages::render(QStringLiteral("circle.fill"), 16, Qt::red, 2);
    // 16 points at a ratio of 2 give 32 pixels a side, which puts (16, 16) at the disc's centre
    // and (0, 0) outside it.
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.devicePixelRatio(), 2);
    EXPECT_EQ(image.pixelColor(16, 16), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

TEST(SymbolImagesTest, AnUnknownNameGivesNoPictureAndIsReportedOnce)
{
    CategoryLog log("app.lumivo.SymbolImages");
    const QString name = QStringLiteral("not.a.symbol.of.ours");
    EXPECT_FALSE(SymbolImages::resourcePath(name));
    EXPECT_TRUE(SymbolImages::render(name, 16, Qt::black, 1).isNull());
    EXPECT_TRUE(SymbolImages::render(name, 16, Qt::black, 1).isNull());
    // Three lookups of the same name leave a single line.
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().value(0).contains(name));
}

} // namespace
