/*
 * Builds the undo step of a move that lines items up: undo and redo both run moveTo, each with the
 * position list its closure owns. The geometry and the board are held by reference and must
 * outlive the step.
 */
#include "store/AlignmentStep.h"

#include "store/AnnotationManagerLogging.h"
#include "store/SelectionGeometry.h"
#include "store/SelectionGeometryBoard.h"
#include "utils/RectRules.h"

#include <utility>

namespace {

void moveTo(
    SelectionGeometry& geometry, SelectionGeometryBoard& board, const PositionList& positions)
{
    const SelectionGeometryBoard::Batch batch(board);
    for (const AnnotationPosition& position : positions) {
        // Looked up afresh, as the item may have moved or been deleted since; a deleted one is
        // skipped.
        const std::optional<Annotation> current = board.getAnnotationById(position.id);
        if (!current)
            continue;
        // The offset is measured from where the item is now: a target left of 10 and a current
        // left of 25 give -15. An item already in place gets a zero offset.
        const QRectF target = RectRules::standardized(position.bounds);
        const QRectF now = RectRules::standardized(current->bounds);
        geometry.moveAnnotation(*current, { target.left() - now.left(), target.top() - now.top() });
    }
}

} // namespace

UndoStep alignmentStep(SelectionGeometry& geometry, SelectionGeometryBoard& board,
    PositionList oldPositions, PositionList newPositions, const QString& action)
{
    return {
        [&geometry, &board, oldPositions = std::move(oldPositions), action] {
            moveTo(geometry, board, oldPositions);
            qCDebug(lcAnnotationManager).noquote() << "Undoing" << action;
            return true;
        },
        [&geometry, &board, newPositions = std::move(newPositions), action] {
            moveTo(geometry, board, newPositions);
            qCDebug(lcAnnotationManager).noquote() << "Redoing" << action;
            return true;
        },
    };
}
