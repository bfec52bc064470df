// The right-click menu of the canvas.

#include "ui/canvas/ContentView.h"

#include "store/AnnotationReader.h"
#include "ui/canvas/CanvasView.h"
#include "ui/contextmenu/ContextMenu.h"
#include "ui/contextmenu/UnifiedContextMenuModifier.h"
#include "ui/widgets/CanvasPanels.h"

bool ContentView::showContextMenu(QPoint globalPoint)
{
    if (!peers_.commandRegistry || panels_.isUIHovered())
        return false;
    const UnifiedContextMenuModifier modifier(store_, *peers_.commandRegistry,
        board_.selectedAnnotations(), hoveredAnnotation_, canvasView_->delayedSteps());
    auto* menu = new ContextMenu(modifier.contextMenu(), this);
    menu->popup(globalPoint);
    return true;
}
