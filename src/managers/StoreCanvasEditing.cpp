/*
 * Passes the canvas's gradient and colour operations on to the store and keeps no state besides
 * the reference to it. Gradient calls go straight through with their arguments and results
 * unchanged, while a picked colour goes to the colour change the store currently holds. Operations
 * not overridden here keep the base class's behaviour of finding and doing nothing.
 */
#include "managers/StoreCanvasEditing.h"

#include "managers/AnnotationManager.h"
#include "managers/ChangeColorContext.h"

std::optional<GradientHitTestResult> StoreCanvasEditing::hitTestGradientControls(
    QPointF point) const
{
    return store_.hitTestGradientControls(point);
}

bool StoreCanvasEditing::isInteractingWithGradientControls() const
{
    return store_.isInteractingWithGradientControls();
}

void StoreCanvasEditing::setGradientHover(const GradientHitTestResult& result)
{
    store_.setGradientHover(result);
}

void StoreCanvasEditing::clearGradientHover()
{
    store_.clearGradientHover();
}

void StoreCanvasEditing::startGradientDrag(const GradientHitTestResult& result)
{
    store_.startGradientDrag(result);
}

void StoreCanvasEditing::handleGradientControlDrag(QPointF point)
{
    store_.handleGradientControlDrag(point);
}

bool StoreCanvasEditing::handleGradientDragEnd(QPointF startLocation, QPointF endLocation)
{
    return store_.handleGradientDragEnd(startLocation, endLocation);
}

// Without a colour change in progress the picked colour is dropped.
void StoreCanvasEditing::updateColor(const Color& color, bool isPreview)
{
    // Held while it runs: committing may replace the store's colour change.
    if (const std::shared_ptr<ChangeColorContext> context = store_.changeColorContext)
        context->updateColor(color, isPreview);
}
