/*
 * Checks how canvas state reaches the painter: a scene gathered in one call from a filled
 * annotation store, and a viewport that converts between canvas and view coordinates. The first
 * test fills the store before taking the scene, since the scene is compared with what the store
 * held at that call. The second needs no store and works on bare numbers.
 */
#include "ui/canvas/CanvasScene.h"

#include "CanvasTestSupport.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "ui/canvas/CanvasViewport.h"

#include <gtest/gtest.h>

TEST(CanvasSceneTest, TakesWhatTheStorePublishes)
{
    UndoManager undo;
    AnnotationManagerPeers peers { .undoManager = undo };
    AnnotationManager store(peers);
    const Annotation line
        = strokeItem(AnnotationType::line, { { 0, 0 }, { 10, 0 } }, solid(StandardColors::red), 2);
    store.appendAnnotation(line);
    store.setSelectedAnnotations({ line.id });
    store.setBlackboardColor(Color::black());
    store.setAreDimensionLabelsEnabled(true);
    store.setActiveSnapGuides({ SnapGuide::alignmentGuide(true, 1, 2, 3) });

    CanvasViewport viewport;
    viewport.viewSize = QSizeF(640, 480);
    viewport.zoomScale = 3;
    CanvasInteraction interaction;
    interaction.hoveredAnnotation = line.id;
    const CanvasScene scene = CanvasScene::fromStore(store, 7, viewport, interaction, {}, {});
    ASSERT_EQ(scene.annotations.size(), 1u);
    // Comparing the data pointers, not the items, makes this fail if the list is ever copied or
    // detached on its way into the scene.
    EXPECT_EQ(scene.annotations.data(), store.annotations().data()) << "viewed, not copied";
    EXPECT_EQ(scene.annotationsRevision, 7u);
    EXPECT_EQ(scene.selectedAnnotations, QSet<QUuid> { line.id });
    ASSERT_TRUE(scene.singleLineOrArrow);
    EXPECT_EQ(scene.singleLineOrArrow->id, line.id);
    EXPECT_EQ(scene.blackboardColor, Color::black());
    EXPECT_TRUE(scene.areDimensionLabelsEnabled);
    EXPECT_EQ(scene.activeSnapGuides.size(), 1u);
    EXPECT_EQ(scene.viewport.zoomScale, 3);
    EXPECT_EQ(scene.interaction.hoveredAnnotation, line.id);
}

TEST(CanvasSceneTest, ViewportMapsCanvasToViewAndBoundsTheScale)
{
    CanvasViewport viewport;
    viewport.zoomScale = 2;
    viewport.zoomOffset = QSizeF(10, -4);
    // The scale comes first and the offset, in view points, is added after: 3 * 2 + 10 = 16 and 5
    // * 2 - 4 = 6.
    EXPECT_EQ(viewport.canvasToView().map(QPointF(3, 5)), QPointF(16, 6));
    EXPECT_EQ(viewport.toView(QRectF(1, 1, 2, 2)), QRectF(12, -2, 4, 4));
    EXPECT_EQ(viewport.toCanvas(QRectF(12, -2, 4, 4)), QRectF(1, 1, 2, 2));
    EXPECT_FALSE(viewport.isIdentity());
    EXPECT_TRUE(CanvasViewport().isIdentity());
    // The raw field accepts unusable values; scale() makes them usable, turning NaN into 1 and
    // raising 0.001 to 0.01.
    viewport.zoomScale = NAN;
    EXPECT_EQ(viewport.scale(), 1);
    viewport.zoomScale = 0.001;
    EXPECT_EQ(viewport.scale(), 0.01);
    viewport.devicePixelRatio = 0;
    EXPECT_EQ(viewport.pixelRatio(), 1);
}
