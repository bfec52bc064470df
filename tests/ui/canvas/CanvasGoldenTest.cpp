/*
 * Renders small fixed boards with a new renderer for each test and compares the result with a
 * stored picture by name. Two tests share one board, first plain and then with selection, labels,
 * guides and hover on top; the others build their own for zoom and for stroke geometry. A scene is
 * filled in completely before it is rendered, as the renderer takes everything it shows from it.
 * Changing a coordinate, colour or the order of items changes the picture expected.
 */
#include "CanvasTestSupport.h"
#include "GoldenImage.h"

#include "models/SnapGuide.h"
#include "ui/canvas/CanvasRenderer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// Pictures of small boards compared with reference pictures in tests/fixtures/canvas.

namespace {

void expectMatchesReference(const QImage& rendered, const QString& name)
{
    expectMatchesGolden(rendered, QStringLiteral("canvas/") + name);
}

// Every kind once, solid and gradient, some turned.
std::vector<Annotation> everyKind()
{
    using namespace StandardColors;
    // The order matters beyond painting: the selection test picks items[2], the rounded rectangle,
    // and items[4], the ellipse, by index. Add new items at the end, or adjust those indexes.
    std::vector<Annotation> items;
    items.push_back(strokeItem(AnnotationType::pen,
        { { 30, 60 }, { 55, 30 }, { 80, 70 }, { 105, 35 }, { 130, 75 }, { 150, 45 } }, solid(red),
        6));
    items.push_back(strokeItem(AnnotationType::pen,
        { { 30, 120 }, { 70, 95 }, { 110, 130 }, { 150, 100 } }, gradient(blue, green), 12));
    Annotation rounded
        = boxItem(AnnotationType::rectangle, { 190, 30, 120, 70 }, 20, solid(orange), 5);
    rounded.cornerRadius = 14;
    rounded.filled = true;
    rounded.fillStyle = gradient(yellow, pink, { 0, 0 }, { 1, 1 });
    items.push_back(rounded);
    Annotation corners
        = boxItem(AnnotationType::rectangle, { 340, 30, 140, 80 }, 0, solid(purple), 4);
    corners.cornerRadius = 0;
    corners.topLeftRadius = 30;
    // Larger than both sides of the 140 by 80 box, so the picture also covers a radius that cannot
    // fit.
    corners.bottomRightRadius = 200;
    items.push_back(corners);
    Annotation ellipse
        = boxItem(AnnotationType::circle, { 30, 160, 120, 70 }, -15, gradient(red, blue), 6);
    ellipse.filled = true;
    ellipse.fillStyle = solid(Color { 0.2, 0.8, 0.4, 0.6 });
    items.push_back(ellipse);
    items.push_back(
        strokeItem(AnnotationType::line, { { 190, 170 }, { 300, 230 } }, solid(green), 3));
    items.push_back(strokeItem(
        AnnotationType::arrow, { { 320, 230 }, { 460, 160 } }, gradient(orange, purple), 5));
    items.push_back(textItem(QStringLiteral("Lumivo 24"), { 30, 260 }, 24, solid(Color::white())));
    items.push_back(textItem(QStringLiteral("Turned"), { 210, 265 }, 30,
        gradient(yellow, red, { 0, 0 }, { 1, 0 }), -12));
    items.push_back(boxItem(AnnotationType::snip, { 380, 250, 110, 80 }, 0, solid(red), 2));
    return items;
}

} // namespace

TEST(CanvasGoldenTest, EveryKindSolidGradientAndTurned)
{
    const std::vector<Annotation> items = everyKind();
    // The view leaves a margin around the outermost item, the snip, which ends at x 490 and y 330.
    CanvasScene scene = sceneOf(items, { 520, 350 });
    CanvasRenderer renderer;
    expectMatchesReference(renderer.render(scene), QStringLiteral("every_kind"));
}

TEST(CanvasGoldenTest, SelectionWithLabelsGuidesAndHover)
{
    const std::vector<Annotation> items = everyKind();
    CanvasScene scene = sceneOf(items, { 520, 350 });
    scene.currentTool = AnnotationType::move;
    scene.areDimensionLabelsEnabled = true;
    // The turned rounded rectangle: its outline, eight turned handles and the gray box.
    scene.selectedAnnotations = { items[2].id };
    // Computed from the ids just set, so the selection has to be assigned first.
    scene.selectedAnnotationsBounds
        = calculateSelectedAnnotationsBounds(items, scene.selectedAnnotations);
    // A different item from the selected one, so that hover and selection both appear in the
    // picture.
    scene.interaction.hoveredAnnotation = items[4].id;
    // The guides are given by hand, not computed from the items. The spacing guide still fits the
    // board: the rounded rectangle, before its turn, ends at x 190 + 120 = 310 and the next one
    // starts at 340, a gap of 30.
    scene.activeSnapGuides = {
        SnapGuide::alignmentGuide(true, 30, 20, 500),
        SnapGuide::equidistantGuide(false, 170, 160, 240, 24.5),
        SnapGuide::spacingGuide(false, { 310, 120 }, { 340, 120 }, 30),
    };
    CanvasRenderer renderer;
    expectMatchesReference(renderer.render(scene), QStringLiteral("selection_guides"));
}

TEST(CanvasGoldenTest, SelectedLineWithLengthAtZoomTwoOnBlackboard)
{
    const std::vector<Annotation> items = { strokeItem(
        AnnotationType::line, { { 20, 30 }, { 120, 30 } }, solid(StandardColors::yellow), 4) };
    CanvasScene scene = sceneOf(items, { 280, 140 });
    scene.viewport.zoomScale = 2;
    // Zoom and pixel ratio multiply: one canvas point spans 2 * 2 = 4 device pixels, so the stroke
    // of width 4 is 16 device pixels thick.
    scene.viewport.devicePixelRatio = 2;
    scene.currentTool = AnnotationType::move;
    scene.areDimensionLabelsEnabled = true;
    scene.selectedAnnotations = { items[0].id };
    // The scene takes the line itself besides its id in the selection; both have to name the same
    // item.
    scene.singleLineOrArrow = items[0];
    scene.blackboardColor = Color { 0.1, 0.25, 0.2, 1 };
    CanvasRenderer renderer;
    expectMatchesReference(renderer.render(scene), QStringLiteral("line_zoom2_blackboard"));
}

TEST(CanvasGoldenTest, StrokeJoinsCapsAndOverlaps)
{
    using namespace StandardColors;
    std::vector<Annotation> items;
    // Crossing itself, translucent: the crossing is painted once.
    items.push_back(
        strokeItem(AnnotationType::pen, { { 20, 20 }, { 120, 100 }, { 140, 40 }, { 30, 110 } },
            solid(Color { 0.2, 0.5, 1, 0.5 }), 18));
    // Sharp turns: round joins on the outside, no notch on the inside.
    items.push_back(strokeItem(AnnotationType::line, { { 170, 30 }, { 260, 30 } }, solid(red), 14));
    // The legs around (215, 60) go 15 across for 60 down, which makes a tip of about 28 degrees,
    // where a join shows most.
    items.push_back(strokeItem(AnnotationType::pen,
        { { 170, 70 }, { 200, 120 }, { 215, 60 }, { 230, 120 }, { 245, 60 }, { 280, 110 } },
        solid(orange), 10));
    // A dot: a pen of one distinct point.
    items.push_back(
        strokeItem(AnnotationType::pen, { { 300, 40 }, { 300, 40 } }, solid(green), 16));
    // A closed outline with a border of 12 on a 60 by 50 box: it has corners to join but no ends
    // to cap.
    Annotation square
        = boxItem(AnnotationType::rectangle, { 300, 70, 60, 50 }, 0, solid(purple), 12);
    items.push_back(square);
    // Translucent, so the picture tells whether shaft and head are painted as one shape: two coats
    // at 0.6 would add up to 1 - 0.4 * 0.4 = 0.84 where they overlap.
    items.push_back(strokeItem(
        AnnotationType::arrow, { { 20, 140 }, { 200, 140 } }, solid(Color { 1, 1, 1, 0.6 }), 8));
    CanvasScene scene = sceneOf(items, { 380, 170 });
    CanvasRenderer renderer;
    expectMatchesReference(renderer.render(scene), QStringLiteral("stroke_joins"));
}
