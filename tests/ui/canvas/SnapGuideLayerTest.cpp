/*
 * Checks how snap guides are drawn and when they are shown. penOf() turns a guide's kind and the
 * layer's zoom into a pen, lineOf() turns its position into a line or into nothing, and of() picks
 * the guides to show from the scene's state.
 */
#include "ui/canvas/SnapGuideLayer.h"

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

TEST(SnapGuideLayerTest, KindsDifferInColourWidthAndDash)
{
    SnapGuideLayer layer;
    layer.zoomScale = 2;
    const SnapGuide alignment = SnapGuide::alignmentGuide(true, 10, 0, 100);
    // Copies that differ only in guideType separate what the kind decides from what being a direct
    // guide decides.
    SnapGuide spacing = alignment;
    spacing.guideType = SnapGuideType::spacing;
    const SnapGuide direct = SnapGuide::spacingGuide(true, { 0, 0 }, { 50, 50 }, 70.71);
    SnapGuide directAlignment = direct;
    directAlignment.guideType = SnapGuideType::alignment;

    EXPECT_EQ(layer.penOf(alignment).color(), StandardColors::blue.toQColor());
    EXPECT_EQ(layer.penOf(spacing).color(), StandardColors::green.toQColor());
    EXPECT_EQ(layer.penOf(directAlignment).color(), StandardColors::green.toQColor())
        << "a direct guide is green whatever its kind";
    // Widths are divided by the zoom of 2: 0.5 on screen becomes 0.25, and 0.8 for a direct guide
    // becomes 0.4.
    EXPECT_DOUBLE_EQ(layer.penOf(alignment).widthF(), 0.25);
    EXPECT_DOUBLE_EQ(layer.penOf(direct).widthF(), 0.4);
    // Dashes are counted in line widths: 5 and 3 screen points, or 3 and 2 for direct guides.
    const QList<qreal> dashes = layer.penOf(alignment).dashPattern();
    EXPECT_DOUBLE_EQ(dashes[0] * 0.5, 5);
    EXPECT_DOUBLE_EQ(dashes[1] * 0.5, 3);
    const QList<qreal> directDashes = layer.penOf(direct).dashPattern();
    EXPECT_DOUBLE_EQ(directDashes[0] * 0.8, 3);
    EXPECT_DOUBLE_EQ(directDashes[1] * 0.8, 2);
    // Any other cap would lengthen each dash by half a line width at both ends and narrow the
    // gaps.
    EXPECT_EQ(layer.penOf(alignment).capStyle(), Qt::FlatCap);
}

TEST(SnapGuideLayerTest, LinesRunAlongTheirAxisOrBetweenTheirPoints)
{
    // With true the guide is horizontal: 10 is its y, and 0 to 100 its extent in x. With false the
    // axes change places.
    EXPECT_EQ(SnapGuideLayer::lineOf(SnapGuide::alignmentGuide(true, 10, 0, 100)),
        QLineF(0, 10, 100, 10));
    EXPECT_EQ(
        SnapGuideLayer::lineOf(SnapGuide::alignmentGuide(false, 10, 5, 50)), QLineF(10, 5, 10, 50));
    EXPECT_EQ(SnapGuideLayer::lineOf(SnapGuide::spacingGuide(true, { 1, 2 }, { 3, 4 }, 2)),
        QLineF(1, 2, 3, 4));
    SnapGuide broken = SnapGuide::alignmentGuide(true, NAN, 0, 100);
    // A position that is not a number gives no line at all, instead of a line with NaN in it.
    EXPECT_FALSE(SnapGuideLayer::lineOf(broken));
}

TEST(SnapGuideLayerTest, ShownOnlyWhenOnWithoutCommandOutsidePresentation)
{
    const std::vector<Annotation> none;
    CanvasScene scene = sceneOf(none, { 100, 100 });
    scene.activeSnapGuides = { SnapGuide::alignmentGuide(true, 10, 0, 100) };
    // With nothing in the way the guide is shown; each block below then changes one condition and
    // undoes it before the next.
    EXPECT_EQ(SnapGuideLayer::of(scene).guides.size(), 1u);
    scene.interaction.isCommandKeyPressed = true;
    EXPECT_TRUE(SnapGuideLayer::of(scene).guides.empty());
    scene.interaction.isCommandKeyPressed = false;
    scene.isPresentationModeEnabled = true;
    EXPECT_TRUE(SnapGuideLayer::of(scene).guides.empty());
    scene.isPresentationModeEnabled = false;
    scene.areSnapGuidesEnabled = false;
    EXPECT_TRUE(SnapGuideLayer::of(scene).guides.empty());
}
