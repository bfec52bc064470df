#include "ui/widgets/AdaptiveBackground.h"

#include "models/Color.h"
#include "ui/inspector/AccessibilityAnalysis.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

QPalette paletteWithWindow(const QColor& window)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

} // namespace

TEST(AdaptiveBackgroundTest, AppearanceFollowsThePalette)
{
    EXPECT_EQ(AdaptiveBackground::colorSchemeOf(paletteWithWindow(QColor(30, 30, 30))),
        ColorScheme::dark);
    EXPECT_EQ(AdaptiveBackground::colorSchemeOf(paletteWithWindow(QColor(240, 240, 240))),
        ColorScheme::light);
}

TEST(AdaptiveBackgroundTest, SwitchingTheAppearanceSwapsTheTintAtOnce)
{
    AdaptiveBackgroundView view;
    view.resize(40, 20);
    view.setPalette(paletteWithWindow(QColor(20, 20, 20)));
    const QColor dark = view.grab().toImage().pixelColor(20, 10);
    view.setPalette(paletteWithWindow(QColor(250, 250, 250)));
    const QColor light = view.grab().toImage().pixelColor(20, 10);
    EXPECT_LT(dark.lightness(), 80);
    EXPECT_GT(light.lightness(), 180);
}

namespace {

// The contrast of two opaque colours, 1 to 21.
double contrast(const QColor& first, const QColor& second)
{
    const double a = calculateRelativeLuminance(Color::fromQColor(first));
    const double b = calculateRelativeLuminance(Color::fromQColor(second));
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// Restores the material's blur when a test has changed it.
struct BlurRestorer {
    bool wasBlurred = AdaptiveBackground::behindIsBlurred();
    ~BlurRestorer() { AdaptiveBackground::setBehindIsBlurred(wasBlurred); }
};

// What a field lies on: the plate over what is behind the window, and over the plate the field's
// own background where it has one (the palette's base, or the command search's faint grey).
struct FieldGround {
    QColor behind;
    std::optional<QColor> field;
};

// The pixels of a field's background and of its placeholder's text, painted as the panels paint.
std::pair<QColor, QColor> groundAndPlaceholder(
    ColorScheme scheme, bool isBlurred, const FieldGround& ground)
{
    AdaptiveBackground::setBehindIsBlurred(isBlurred);
    QImage image(2, 1, QImage::Format_RGB32);
    image.fill(ground.behind);
    QPainter painter(&image);
    QPainterPath shape;
    shape.addRect(QRectF(0, 0, 2, 1));
    AdaptiveBackground::paint(painter, shape, scheme);
    if (ground.field)
        painter.fillRect(QRectF(0, 0, 2, 1), *ground.field);
    painter.fillRect(QRectF(1, 0, 1, 1), AdaptiveBackground::placeholderTextColor(scheme));
    painter.end();
    return { image.pixelColor(0, 0), image.pixelColor(1, 0) };
}

} // namespace

TEST(AdaptiveBackgroundTest, PlaceholdersReadAtFourAndAHalfToOneOnTheFieldsOfEitherAppearance)
{
    const BlurRestorer restorer;
    const QColor commandSearchGrey(128, 128, 128, 26);
    // The plate over what lies behind it, bare and under the command search's faint grey, and a
    // framed field's own base (a light theme's white, a dark theme's near black).
    const auto groundsWithBase = [&](const QColor& base) {
        return std::vector<FieldGround> {
            { Qt::black, std::nullopt },
            { Qt::white, std::nullopt },
            { QColor(128, 128, 128), std::nullopt },
            { Qt::black, commandSearchGrey },
            { Qt::white, commandSearchGrey },
            { QColor(128, 128, 128), base },
        };
    };
    struct Case {
        ColorScheme scheme;
        std::vector<FieldGround> grounds;
    };
    const std::vector<Case> cases {
        { ColorScheme::light, groundsWithBase(QColor(255, 255, 255)) },
        { ColorScheme::dark, groundsWithBase(QColor(27, 30, 32)) },
    };
    for (const Case& each : cases) {
        for (const bool isBlurred : { false, true }) {
            for (const FieldGround& ground : each.grounds) {
                const auto [background, text]
                    = groundAndPlaceholder(each.scheme, isBlurred, ground);
                EXPECT_GE(contrast(background, text), 4.5)
                    << "scheme " << int(each.scheme) << ", blurred " << isBlurred << ", behind "
                    << ground.behind.name().toStdString() << ", field "
                    << (ground.field ? ground.field->name(QColor::HexArgb).toStdString() : "none")
                    << ": " << background.name().toStdString() << " and "
                    << text.name().toStdString();
            }
        }
    }
}
