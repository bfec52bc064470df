/*
 * Paints command glyphs into a small transparent image and samples single pixels to check their
 * opacity and colour. Transparency glyphs must take on the primary text colour they are given,
 * while a gradient with colours of its own must ignore it. The fixture supplies the store that the
 * transparency commands are built on.
 */
#include "ui/widgets/VisualAidView.h"

#include "commands/Commands_OpacityCornerRadius.h"
#include "store/AnnotationManagerTestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The glyph painted into a transparent 40 × 40 square.
QImage painted(const VisualAid& aid, QColor primary)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so without this fill the alpha readings would mean
    // nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    VisualAidView::paint(painter, aid, QRectF(0, 0, 40, 40), primary, Qt::gray);
    painter.end();
    return image;
}

class VisualAidViewTest : public AnnotationManagerTest { };

TEST_F(VisualAidViewTest, TransparencyGlyphsAreInThePrimaryColourOfTheAppearance)
{
    struct Case {
        std::shared_ptr<BaseCommand> command;
        double leftOpacity;
        double rightOpacity;
    };
    // A fixed level n expects an even opacity of 1 - n / 10, so level 3 gives 0.7. The increase
    // and decrease glyphs run between 1.0 and 0.3 in opposite directions.
    const Case cases[] = {
        { std::make_shared<SetTransparencyLevelCommand>(0, *store), 1.0, 1.0 },
        { std::make_shared<SetTransparencyLevelCommand>(3, *store), 0.7, 0.7 },
        { std::make_shared<SetTransparencyLevelCommand>(9, *store), 0.1, 0.1 },
        { std::make_shared<IncreaseTransparencyCommand>(*store), 1.0, 0.3 },
        { std::make_shared<DecreaseTransparencyCommand>(*store), 0.3, 1.0 },
    };
    // The primary text of the dark and of the light appearance.
    for (const QColor primary : { QColor(255, 255, 255), QColor(0, 0, 0) }) {
        for (const Case& c : cases) {
            const std::string what
                = c.command->id().toStdString() + " on " + primary.name().toStdString();
            ASSERT_TRUE(c.command->visualAid()) << what;
            const QImage glyph = painted(*c.command->visualAid(), primary);
            // Near the disc's left and right edges, on its middle line.
            for (const auto& [x, opacity] :
                { std::pair { 3, c.leftOpacity }, std::pair { 36, c.rightOpacity } }) {
                const QColor seen = glyph.pixelColor(x, 20);
                // Three pixels in from the edge, a gradient has already moved a little from its
                // end value, which the 0.1 takes up.
                EXPECT_NEAR(seen.alphaF(), opacity, 0.1) << what << " at x " << x;
                // Premultiplied storage rounds the colour of faint pixels.
                EXPECT_NEAR(seen.red(), primary.red(), 12) << what;
                // At opacity 0.1 the alpha is about 26 of 255, so one stored step is worth about
                // 10 colour levels, just inside the 12.
                EXPECT_NEAR(seen.green(), primary.green(), 12) << what;
                EXPECT_NEAR(seen.blue(), primary.blue(), 12) << what;
            }
        }
    }
}

TEST_F(VisualAidViewTest, AColourGradientKeepsItsOwnColours)
{
    // Both stops are the same red, so the sampled colour does not depend on the position along the
    // gradient.
    const VisualAid aid = VisualAid::gradient(
        { Color { 1, 0, 0, 1 }, Color { 1, 0, 0, 1 } }, QPointF(0, 0.5), QPointF(1, 0.5));
    EXPECT_EQ(painted(aid, Qt::white).pixelColor(20, 20), QColor(255, 0, 0));
}

} // namespace
