// Ending the in-place text edit, as far as the store's core needs it.

#include "managers/AnnotationManager.h"

void AnnotationManager::stopEditingText(bool selectEditedAnnotation)
{
    const std::optional<QUuid> editedId = textEditingSession
        ? std::optional<QUuid>(textEditingSession->id)
        : currentlyEditingTextAnnotation_;
    // Cleared first, so that selecting the edited item below cannot end the edit again.
    textEditingSession.reset();
    setCurrentlyEditingTextAnnotation(std::nullopt);
    if (selectEditedAnnotation && editedId) {
        if (const std::optional<Annotation> edited = getAnnotationById(*editedId))
            selectAnnotation(*edited);
    }
    setTextNeedsUpdateCounter(textNeedsUpdateCounter_ + 1);
}
