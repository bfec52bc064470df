/*
 * Gathers what one frame of the canvas shows into a single value. The board's items, selection,
 * modes and colours are read from the store, while the viewport, pointer state, surroundings and
 * appearance come from the caller and are stored as given. The revision is passed through too:
 * nothing here detects that the items differ.
 */
#include "ui/canvas/CanvasScene.h"

#include "store/AnnotationManager.h"
#include "store/ChangeColorContext.h"
#include "store/InteractionState.h"

CanvasScene CanvasScene::fromStore(const AnnotationManager& store,
    std::uint64_t annotationsRevision, const CanvasViewport& viewport,
    const CanvasInteraction& interaction, const CanvasSurroundings& surroundings,
    const CanvasAppearance& appearance)
{
    CanvasScene scene;
    scene.viewport = viewport;
    scene.annotations = store.annotations();
    scene.annotationsRevision = annotationsRevision;
    scene.selectedAnnotations = store.selectedAnnotations();
    scene.highlightedAnnotations = store.highlightedAnnotations();
    scene.currentAnnotation = store.currentAnnotation();
    scene.currentTool = store.currentTool();
    scene.currentlyEditingTextAnnotation = store.currentlyEditingTextAnnotation();
    // Rotation, like the hovered gradient control below, comes from the caller's state rather than
    // the store; scene.interaction holds the same values again.
    scene.isRotating = interaction.isRotating;
    scene.isPresentationModeEnabled = store.isPresentationModeEnabled();
    scene.areDimensionLabelsEnabled = store.areDimensionLabelsEnabled();
    scene.areSnapGuidesEnabled = store.areSnapGuidesEnabled();
    scene.selectedAnnotationsBounds = store.selectedAnnotationsBounds();
    scene.singleLineOrArrow = store.getSingleLineOrArrow();
    scene.activeSnapGuides = store.activeSnapGuides();
    scene.hoveredGradientControl = interaction.hoveredGradientControl;
    // With no colour change context the stop stays empty, which differs from stop 0.
    if (store.interaction().changeColorContext())
        scene.focusedGradientStop = store.interaction().changeColorContext()->focusedStopIndex;
    scene.blackboardColor = store.blackboardColor();
    scene.isBackgroundEnabled = store.isBackgroundEnabled();
    scene.backgroundColor = store.backgroundColor();
    scene.interaction = interaction;
    scene.surroundings = surroundings;
    scene.appearance = appearance;
    return scene;
}
