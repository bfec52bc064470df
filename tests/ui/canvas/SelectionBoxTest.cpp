/*
 * Checks when a selection gets a box, what its label says and where it sits, and how the box's
 * sizes follow the zoom. The tests build a CanvasScene, pass it to SelectionBox::of() and read the
 * optional result: no value means that no box is drawn, and a box may still lack its label. A lone
 * line is boxed by its two end points, a rectangle by the selection's bounds.
 */
#include "ui/canvas/SelectionBox.h"

#include "CanvasTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A scene with the first item selected, under the conditions that give a label: the move tool and
// labels switched on. There must be at least one item. It is set as singleLineOrArrow too, besides
// being in the selection.
CanvasScene lineSelection(const std::vector<Annotation>& items, double zoom)
{
    CanvasScene scene = sceneOf(items, { 300, 200 });
    scene.viewport.zoomScale = zoom;
    scene.currentTool = AnnotationType::move;
    scene.areDimensionLabelsEnabled = true;
    scene.selectedAnnotations = { items[0].id };
    scene.singleLineOrArrow = items[0];
    return scene;
}

} // namespace

TEST(SelectionBoxTest, ALoneLineIsBoxedAlongItselfWithItsLength)
{
    const std::vector<Annotation> items { strokeItem(
        AnnotationType::line, { { 0, 0 }, { 100, 0 } }, solid(StandardColors::red), 2) };
    // The label sits 20 screen units below the middle of the line, so in canvas units the distance
    // is 20 / zoom: 20 at zoom 1, 10 at zoom 2. The text gives the canvas length and does not
    // change with the zoom.
    for (const auto& [zoom, center] :
        { std::pair { 1.0, QPointF(50, 20) }, std::pair { 2.0, QPointF(50, 10) } }) {
        const auto box = SelectionBox::of(lineSelection(items, zoom));
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isLine);
        EXPECT_EQ(box->startPoint, QPointF(0, 0));
        EXPECT_EQ(box->endPoint, QPointF(100, 0));
        ASSERT_TRUE(box->label);
        EXPECT_EQ(box->label->text, QStringLiteral("100.0 px"));
        EXPECT_EQ(box->label->center, center);
    }
}

TEST(SelectionBoxTest, LabelOnlyWithTheMoveToolAndLabelsOn)
{
    const std::vector<Annotation> items { strokeItem(
        AnnotationType::line, { { 0, 0 }, { 100, 0 } }, solid(StandardColors::red), 2) };
    CanvasScene scene = lineSelection(items, 1);
    scene.currentTool = AnnotationType::pen;
    // Only the label goes away. The box itself must still be there, as it is dereferenced without
    // a check.
    EXPECT_FALSE(SelectionBox::of(scene)->label);
    scene.currentTool = AnnotationType::move;
    scene.areDimensionLabelsEnabled = false;
    EXPECT_FALSE(SelectionBox::of(scene)->label);
}

TEST(SelectionBoxTest, HiddenWhileMovingTurningOrPresenting)
{
    const std::vector<Annotation> items { boxItem(
        AnnotationType::rectangle, { 0, 0, 150, 80.5 }, 0, solid(StandardColors::red), 2) };
    CanvasScene scene = sceneOf(items, { 300, 200 });
    scene.currentTool = AnnotationType::move;
    scene.areDimensionLabelsEnabled = true;
    EXPECT_FALSE(SelectionBox::of(scene)) << "nothing selected";
    scene.selectedAnnotations = { items[0].id };
    scene.selectedAnnotationsBounds = QRectF(0, 0, 150, 80.5);
    const auto box = SelectionBox::of(scene);
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isLine);
    EXPECT_EQ(box->label->text, QStringLiteral("150.0 \u00D7 80.5"));
    // Halfway across the width of 150, and 20 below the bottom edge at 80.5.
    EXPECT_EQ(box->label->center, QPointF(75, 100.5));

    // Each flag is set alone and put back before the next, so each missing box has a single cause.
    scene.interaction.isMoving = true;
    EXPECT_FALSE(SelectionBox::of(scene));
    scene.interaction.isMoving = false;
    scene.isRotating = true;
    EXPECT_FALSE(SelectionBox::of(scene));
    scene.isRotating = false;
    scene.isPresentationModeEnabled = true;
    EXPECT_FALSE(SelectionBox::of(scene));
    scene.isPresentationModeEnabled = false;
    scene.selectedAnnotationsBounds = QRectF(0, 0, NAN, 3);
    EXPECT_FALSE(SelectionBox::of(scene)) << "bounds that are not finite";
}

TEST(SelectionBoxTest, OutlineAndHandlesKeepTheirScreenSize)
{
    SelectionBox box;
    box.zoomScale = 10;
    // At zoom 1 the outline is 0.5 and a handle 5, or 4 for a line. Zoom 10 and zoom 100 give the
    // same 0.1 and 1, so these are the smallest sizes and the box stops shrinking there.
    EXPECT_DOUBLE_EQ(box.outlineWidth(), 0.1);
    EXPECT_DOUBLE_EQ(box.handleSize(), 1);
    box.zoomScale = 1;
    EXPECT_DOUBLE_EQ(box.outlineWidth(), 0.5);
    EXPECT_DOUBLE_EQ(box.handleSize(), 5);
    box.isLine = true;
    EXPECT_DOUBLE_EQ(box.handleSize(), 4);
    box.zoomScale = 100;
    EXPECT_DOUBLE_EQ(box.outlineWidth(), 0.1);
    EXPECT_DOUBLE_EQ(box.handleSize(), 1);
}
