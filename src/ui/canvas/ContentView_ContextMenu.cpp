// The right-click menu of the canvas.

#include "ui/canvas/ContentView.h"

#include "store/AnnotationReader.h"
#include "ui/canvas/CanvasView.h"
#include "ui/contextmenu/ContextMenu.h"
#include "ui/contextmenu/UnifiedContextMenuModifier.h"
#include "ui/widgets/CanvasPanels.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcContentView)

bool ContentView::showContextMenu(QPoint globalPoint)
{
    if (!peers_.commandRegistry || panels_.isUIHovered())
        return false;
    // A right click while the left button still drags: the menu takes the release, so the drag
    // ends here, as a hide ends it, and the next press starts afresh.
    if (canvasView_->bridge().isDragging()) {
        qCDebug(lcContentView) << "The menu opens on a drag under way, which ends there";
        cutDragShort();
    }
    const UnifiedContextMenuModifier modifier(store_, *peers_.commandRegistry,
        board_.selectedAnnotations(), hoveredAnnotation_, canvasView_->delayedSteps());
    auto* menu = new ContextMenu(modifier.contextMenu(), this);
    menu->popup(globalPoint);
    return true;
}
