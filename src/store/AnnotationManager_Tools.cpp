// Switching tools, which tidies what belonged to the tool being left, and presentation mode.

#include "store/AnnotationManager.h"

#include "models/AnnotationKind.h"
#include "store/AnnotationManagerLogging.h"
#include "store/ItemColouring.h"

void AnnotationManager::setCurrentTool(AnnotationType tool, bool filled)
{
    const AnnotationType previous = currentTool_;
    ItemColouring(*this).exitColorPickMode();
    if (traitsOf(previous).selectsItems && !selectedAnnotations_.isEmpty())
        clearSelection(); // one undoable selection step
    ItemColouring(*this).addToRecentColors(currentStyle_);
    if (traitsOf(previous).holdsText)
        setCurrentlyEditingTextAnnotation(std::nullopt);
    setCurrentAnnotation(std::nullopt); // a drawing in progress is dropped, not committed
    assignCurrentTool(tool);
    setIsFilled(filled);
    qCInfo(lcAnnotationManager).noquote().nospace()
        << "Set current tool to " << rawValue(tool)
        << ". Is filled: " << (isFilled_ ? "true" : "false");
}

void AnnotationManager::togglePresentationMode()
{
    setIsPresentationModeEnabled(!isPresentationModeEnabled_);
    qCInfo(lcAnnotationManager).noquote()
        << "Presentation mode" << (isPresentationModeEnabled_ ? "enabled" : "disabled");
}
