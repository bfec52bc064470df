// After an undo or redo, the state that points into the items is brought back in line with
// them: the selection, the drawing in progress and the text edit.

#include "store/AnnotationManager.h"

#include "platform/UuidText.h"
#include "store/AnnotationManagerLogging.h"
#include "store/InPlaceTextEdit.h"
#include "store/InteractionState.h"

void AnnotationManager::validateState()
{
    qCDebug(lcAnnotationManager).noquote() << "⚠️ Validating state...";

    const qsizetype countBefore = qsizetype(annotations_.size());
    mutateAnnotations([](std::vector<Annotation>& annotations) {
        std::erase_if(annotations, [](const Annotation& a) { return a.points.empty(); });
    });
    // The change handling above recomputed the bounds and asked for a save, as every undo and
    // redo should.
    if (const qsizetype dropped = countBefore - qsizetype(annotations_.size()); dropped > 0)
        qCDebug(lcAnnotationManager).noquote().nospace()
            << "⚠️ Filtered out " << dropped << " empty annotations";

    const qsizetype selectedBefore = selectedAnnotations_.size();
    QSet<QUuid> stillThere;
    stillThere.reserve(selectedBefore);
    for (const QUuid& id : std::as_const(selectedAnnotations_)) {
        if (containsAnnotation(id))
            stillThere.insert(id);
    }
    const qsizetype removedIds = selectedBefore - stillThere.size();
    setSelectedAnnotations(std::move(stillThere));
    if (removedIds > 0)
        qCDebug(lcAnnotationManager).noquote().nospace()
            << "⚠️ Filtered out " << removedIds << " invalid selections";

    if (currentAnnotation_ && !containsAnnotation(currentAnnotation_->id)) {
        qCDebug(lcAnnotationManager).noquote()
            << "⚠️ Resetting invalid current annotation:" << uuidString(currentAnnotation_->id);
        setCurrentAnnotation(std::nullopt);
    }

    const std::optional<TextEditingSession>& session = interaction_->textEditingSession();
    if (session && !containsAnnotation(session->id)) {
        qCDebug(lcAnnotationManager).noquote()
            << "⚠️ Stopping invalid text editing session for id:" << uuidString(session->id);
        InPlaceTextEdit(*this).stopEditingText(true);
    }

    qCDebug(lcAnnotationManager).noquote() << "⚠️ State validation complete";
}

std::vector<Annotation> AnnotationManager::getHighlightedAnnotations() const
{
    std::vector<Annotation> highlighted;
    if (highlightedAnnotations_.isEmpty())
        return highlighted;
    for (const Annotation& annotation : annotations_) {
        if (highlightedAnnotations_.contains(annotation.id))
            highlighted.push_back(annotation);
    }
    return highlighted;
}
