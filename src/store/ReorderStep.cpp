/*
 * Keeps a change of paint order as two lists of ids and replays either one on the items the board
 * holds at that moment. idOrderOf takes such a list from the items, reorderStep binds two of them
 * to a board, and applyIdOrder does the rearranging inside one mutateAnnotations call.
 */
#include "store/ReorderStep.h"

#include "store/AnnotationManagerLogging.h"
#include "store/SelectionGeometryBoard.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

void applyIdOrder(SelectionGeometryBoard& board, const IdOrder& order)
{
    QHash<QUuid, qsizetype> rank;
    // An id listed twice keeps its first rank; a second insert would replace it with the later
    // one.
    for (qsizetype i = 0; i < qsizetype(order.size()); ++i) {
        if (!rank.contains(order[size_t(i)]))
            rank.insert(order[size_t(i)], i);
    }
    // With items A X C B and the order B, A, C, the places are 0, 2 and 3, and the result is B X A
    // C.
    board.mutateAnnotations([&rank](std::vector<Annotation>& annotations) {
        std::vector<size_t> places;
        QSet<QUuid> seen;
        for (size_t i = 0; i < annotations.size(); ++i) {
            const QUuid& id = annotations[i].id;
            // Of items sharing an id, the first takes part and the others stay where they are.
            if (rank.contains(id) && !seen.contains(id)) {
                seen.insert(id);
                places.push_back(i);
            }
        }
        std::vector<Annotation> ranked;
        ranked.reserve(places.size());
        for (const size_t place : places)
            ranked.push_back(std::move(annotations[place]));
        std::stable_sort(
            ranked.begin(), ranked.end(), [&rank](const Annotation& a, const Annotation& b) {
                return rank.value(a.id) < rank.value(b.id);
            });
        for (size_t i = 0; i < places.size(); ++i)
            annotations[places[i]] = std::move(ranked[i]);
    });
}

} // namespace

IdOrder idOrderOf(const std::vector<Annotation>& annotations)
{
    IdOrder order;
    order.reserve(annotations.size());
    for (const Annotation& annotation : annotations)
        order.push_back(annotation.id);
    return order;
}

UndoStep reorderStep(
    SelectionGeometryBoard& board, IdOrder before, IdOrder after, const QString& actionName)
{
    // Each closure owns its list but refers to the board, which must outlive the step.
    return {
        [&board, before = std::move(before), actionName] {
            applyIdOrder(board, before);
            qCDebug(lcAnnotationManager).noquote() << "Registering redo for" << actionName;
            return true;
        },
        [&board, after = std::move(after), actionName] {
            applyIdOrder(board, after);
            qCDebug(lcAnnotationManager).noquote() << "Registering undo for" << actionName;
            return true;
        },
    };
}
