#include "utils/TextFont.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <cmath>

// These tests read installed fonts: the DejaVu fonts (Debian package fonts-dejavu-core, which
// scripts/install-deps installs). DejaVu Sans Mono has exactly a Book and a Bold upright face.

namespace {

const QString kMono = QStringLiteral("DejaVu Sans Mono");

TextProperties propertiesOf(
    const QString& family, FontWeight weight, bool italic = false, double size = 24)
{
    TextProperties properties;
    properties.fontFamily = family;
    properties.fontWeight = weight;
    properties.isItalic = italic;
    properties.fontSize = size;
    return properties;
}

QString systemFamily()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

class TextFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFontDatabase::hasFamily(kMono))
            << "DejaVu Sans Mono is missing: install fonts-dejavu-core";
    }
};

} // namespace

TEST_F(TextFontTest, SystemFontAtTheSizeAndWeight)
{
    const QFont font = createFont(propertiesOf("System Font", FontWeight::bold, false, 17.5));
    EXPECT_EQ(font.family(), systemFamily());
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 17.5);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_FALSE(font.italic());

    const QFont italic = createFont(propertiesOf("System Font", FontWeight::light, true));
    EXPECT_EQ(italic.family(), systemFamily());
    EXPECT_EQ(italic.weight(), QFont::Light);
    EXPECT_TRUE(italic.italic());
}

TEST_F(TextFontTest, UnknownFamiliesFallBackToTheSystemFont)
{
    // Only the exact spelling means the system font; other spellings are family names, and
    // no family carries these.
    for (const QString& family :
        { QStringLiteral("system font"), QStringLiteral("No Such Font") }) {
        const QFont font = createFont(propertiesOf(family, FontWeight::heavy, true, 30));
        EXPECT_EQ(font.family(), systemFamily()) << family.toStdString();
        EXPECT_EQ(font.weight(), QFont::ExtraBold);
        EXPECT_TRUE(font.italic());
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 30);
    }
}

TEST_F(TextFontTest, NamedFamilyTakesAFaceOfTheWeightOnlyWhenOneExists)
{
    struct Case {
        FontWeight weight;
        int expectedWeight;
    };
    const Case cases[] = {
        { FontWeight::regular, QFont::Normal },
        // Semibold and heavier ask for a bold face: the family's Bold.
        { FontWeight::semibold, QFont::Bold },
        { FontWeight::bold, QFont::Bold },
        { FontWeight::black, QFont::Bold },
        // Lighter weights find no face of their own and keep the regular one.
        { FontWeight::medium, QFont::Normal },
        { FontWeight::ultraLight, QFont::Normal },
    };
    for (const Case& c : cases) {
        const QFont font = createFont(propertiesOf(kMono, c.weight));
        EXPECT_EQ(font.family(), kMono);
        EXPECT_EQ(font.weight(), c.expectedWeight) << static_cast<int>(c.weight);
        EXPECT_EQ(QFontInfo(font).weight(), c.expectedWeight) << static_cast<int>(c.weight);
    }
    EXPECT_TRUE(createFont(propertiesOf(kMono, FontWeight::bold, true)).italic());
}

TEST_F(TextFontTest, SizeThatIsNotPositiveGetsTheSystemSize)
{
    for (const double size : { 0.0, -4.0, std::nan("") }) {
        const QFont font = createFont(propertiesOf(kMono, FontWeight::regular, false, size));
        EXPECT_TRUE(std::isfinite(font.pointSizeF()));
        EXPECT_GT(font.pointSizeF(), 0);
    }
}
