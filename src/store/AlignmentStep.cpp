#include "store/AlignmentStep.h"

#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/SelectionGeometry.h"
#include "utils/RectRules.h"

#include <utility>

namespace {

void moveTo(AnnotationManager& store, const PositionList& positions)
{
    const AnnotationManager::AnnotationsBatch batch(store);
    for (const AnnotationPosition& position : positions) {
        const std::optional<Annotation> current = store.getAnnotationById(position.id);
        if (!current)
            continue;
        const QRectF target = RectRules::standardized(position.bounds);
        const QRectF now = RectRules::standardized(current->bounds);
        store.selectionGeometry().moveAnnotation(
            *current, { target.left() - now.left(), target.top() - now.top() });
    }
}

} // namespace

UndoStep alignmentStep(AnnotationManager& store, PositionList oldPositions,
    PositionList newPositions, const QString& action)
{
    return {
        [&store, oldPositions = std::move(oldPositions), action] {
            moveTo(store, oldPositions);
            qCDebug(lcAnnotationManager).noquote() << "Undoing" << action;
            return true;
        },
        [&store, newPositions = std::move(newPositions), action] {
            moveTo(store, newPositions);
            qCDebug(lcAnnotationManager).noquote() << "Redoing" << action;
            return true;
        },
    };
}
