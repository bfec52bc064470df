// The paint order of the items (their layers). A change of order is recorded as two orders of
// ids (reorderStep), so that renames and items added since are kept.

#include "store/SelectionGeometry.h"

#include "platform/UuidText.h"
#include "store/AnnotationManagerLogging.h"
#include "store/ReorderStep.h"
#include "store/SelectionGeometryBoard.h"

#include <QStringList>

#include <algorithm>

namespace {

void registerReorderUndo(
    SelectionGeometryBoard& board, IdOrder before, IdOrder after, const QString& actionName)
{
    qCDebug(lcAnnotationManager).noquote() << "Registering undo for" << actionName;
    board.registerUndoStep(reorderStep(board, std::move(before), std::move(after), actionName));
}

QString indexListText(const std::vector<qsizetype>& indices)
{
    QStringList texts;
    for (const qsizetype index : indices)
        texts << QString::number(index);
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

void SelectionGeometry::reorderAnnotation(qsizetype from, qsizetype to)
{
    const qsizetype count = qsizetype(board_.annotations().size());
    if (from < 0 || from == to || from >= count || to < 0 || to > count) {
        qCWarning(lcAnnotationManager).noquote().nospace()
            << "Invalid indices for reorderAnnotation: " << from << " -> " << to;
        return;
    }
    IdOrder before = idOrderOf(board_.annotations());
    const QUuid movedId = board_.annotations()[size_t(from)].id;
    // The gap `to` is counted before the item leaves its place.
    const qsizetype insertion = from < to ? to - 1 : to;
    board_.mutateAnnotations([from, insertion](std::vector<Annotation>& annotations) {
        Annotation moved = std::move(annotations[size_t(from)]);
        annotations.erase(annotations.begin() + from);
        annotations.insert(annotations.begin() + insertion, std::move(moved));
    });
    registerReorderUndo(board_, std::move(before), idOrderOf(board_.annotations()),
        QStringLiteral("Reorder Layer"));
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "Reordered annotation " << uuidString(movedId) << " from index " << from << " to "
        << insertion;
}

void SelectionGeometry::reorderAnnotations(std::vector<qsizetype> indices, qsizetype to)
{
    const qsizetype count = qsizetype(board_.annotations().size());
    const bool valid = !indices.empty() && to >= 0 && to <= count
        && std::all_of(indices.begin(), indices.end(),
            [count](qsizetype index) { return index >= 0 && index < count; });
    if (!valid) {
        qCWarning(lcAnnotationManager).noquote().nospace()
            << "Invalid indices for reorderAnnotations: " << indexListText(indices) << " -> " << to;
        return;
    }
    // An index given twice names one item, which moves once.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());

    const bool consecutive = indices.back() - indices.front() == qsizetype(indices.size()) - 1;
    if (consecutive && (indices.front() == to || indices.back() + 1 == to)) {
        qCDebug(lcAnnotationManager)
            << "No-op reorder detected, indices already in correct position";
        return;
    }

    IdOrder before = idOrderOf(board_.annotations());
    const qsizetype below = qsizetype(std::count_if(
        indices.begin(), indices.end(), [to](qsizetype index) { return index < to; }));
    const qsizetype insertion
        = std::clamp<qsizetype>(to - below, 0, count - qsizetype(indices.size()));
    board_.mutateAnnotations([&indices, insertion](std::vector<Annotation>& annotations) {
        // In place, in one pass: the moved items aside, the others closed up, then the moved
        // ones into their gap.
        std::vector<Annotation> moved;
        moved.reserve(indices.size());
        auto next = indices.cbegin();
        size_t kept = 0;
        for (size_t i = 0; i < annotations.size(); ++i) {
            if (next != indices.cend() && size_t(*next) == i) {
                moved.push_back(std::move(annotations[i]));
                ++next;
            } else {
                if (kept != i)
                    annotations[kept] = std::move(annotations[i]);
                ++kept;
            }
        }
        const auto gap = annotations.begin() + insertion;
        std::move_backward(gap, annotations.begin() + std::ptrdiff_t(kept), annotations.end());
        std::move(moved.begin(), moved.end(), gap);
    });
    registerReorderUndo(board_, std::move(before), idOrderOf(board_.annotations()),
        QStringLiteral("Reorder Multiple Layers"));
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "Reordered " << indices.size() << " annotations to index " << insertion;
}

void SelectionGeometry::registerUndoForReorder(const std::vector<Annotation>& oldState,
    const std::vector<Annotation>& newState, const QString& actionName)
{
    registerReorderUndo(board_, idOrderOf(oldState), idOrderOf(newState), actionName);
}

void SelectionGeometry::registerRedoForReorder(const std::vector<Annotation>& oldState,
    const std::vector<Annotation>& newState, const QString& actionName)
{
    qCDebug(lcAnnotationManager).noquote() << "Registering redo for" << actionName;
    board_.registerUndoStep(
        reversed(reorderStep(board_, idOrderOf(oldState), idOrderOf(newState), actionName)));
}

// ---- Arranging the selection ----

namespace {

// The paint-order indices of the selected items, ascending.
std::vector<size_t> selectedIndices(
    const std::vector<Annotation>& annotations, const QSet<QUuid>& selection)
{
    std::vector<size_t> indices;
    for (size_t i = 0; i < annotations.size(); ++i) {
        if (selection.contains(annotations[i].id))
            indices.push_back(i);
    }
    return indices;
}

// The paint-order indices of the selected items to move to the front or back; none when
// nothing is selected or, emptying the selection, none of its ids is on the board.
std::optional<std::vector<size_t>> indicesToArrange(SelectionGeometryBoard& board)
{
    if (board.selectedAnnotations().isEmpty())
        return std::nullopt;
    std::vector<size_t> indices = selectedIndices(board.annotations(), board.selectedAnnotations());
    if (indices.empty()) {
        board.setSelectedAnnotations({});
        return std::nullopt;
    }
    return indices;
}

// The selected items after (to the front) or before (to the back) the others, each part in
// its present order.
std::vector<Annotation> partitioned(
    const std::vector<Annotation>& annotations, const QSet<QUuid>& selection, bool selectedLast)
{
    std::vector<Annotation> result = annotations;
    std::stable_partition(
        result.begin(), result.end(), [&selection, selectedLast](const Annotation& annotation) {
            return selection.contains(annotation.id) != selectedLast;
        });
    return result;
}

// Each selected item swapped with the unselected item next to it towards the front (step +1,
// walking from the top down) or the back (step −1, walking from the bottom up); nothing when no
// item could move.
std::optional<std::vector<Annotation>> steppedOnePlace(const std::vector<Annotation>& annotations,
    const QSet<QUuid>& selection, const std::vector<size_t>& indices, bool forward)
{
    std::vector<Annotation> result = annotations;
    bool swapped = false;
    const auto step = [&](size_t i) {
        if (forward ? i + 1 >= result.size() : i == 0)
            return;
        const size_t neighbour = forward ? i + 1 : i - 1;
        if (selection.contains(result[neighbour].id))
            return;
        std::swap(result[i], result[neighbour]);
        swapped = true;
    };
    if (forward) {
        for (auto i = indices.rbegin(); i != indices.rend(); ++i)
            step(*i);
    } else {
        for (const size_t i : indices)
            step(i);
    }
    if (!swapped)
        return std::nullopt;
    return result;
}

} // namespace

void SelectionGeometry::applyArrangement(
    std::vector<Annotation> arranged, const QString& actionName)
{
    IdOrder before = idOrderOf(board_.annotations());
    board_.setAnnotations(std::move(arranged));
    registerReorderUndo(board_, std::move(before), idOrderOf(board_.annotations()), actionName);
}

void SelectionGeometry::bringSelectedAnnotationsToFront()
{
    const std::optional<std::vector<size_t>> indices = indicesToArrange(board_);
    if (!indices)
        return;
    if (indices->front() >= board_.annotations().size() - indices->size())
        return; // already the top items
    applyArrangement(partitioned(board_.annotations(), board_.selectedAnnotations(), true),
        QStringLiteral("Bring to Front"));
}

void SelectionGeometry::sendSelectedAnnotationsToBack()
{
    const std::optional<std::vector<size_t>> indices = indicesToArrange(board_);
    if (!indices)
        return;
    if (indices->back() < indices->size())
        return; // already the bottom items
    applyArrangement(partitioned(board_.annotations(), board_.selectedAnnotations(), false),
        QStringLiteral("Send to Back"));
}

void SelectionGeometry::bringSelectedAnnotationsForward()
{
    const std::vector<size_t> indices
        = selectedIndices(board_.annotations(), board_.selectedAnnotations());
    if (auto stepped
        = steppedOnePlace(board_.annotations(), board_.selectedAnnotations(), indices, true))
        applyArrangement(std::move(*stepped), QStringLiteral("Bring Forward"));
}

void SelectionGeometry::sendSelectedAnnotationsBackward()
{
    const std::vector<size_t> indices
        = selectedIndices(board_.annotations(), board_.selectedAnnotations());
    if (auto stepped
        = steppedOnePlace(board_.annotations(), board_.selectedAnnotations(), indices, false))
        applyArrangement(std::move(*stepped), QStringLiteral("Send Backward"));
}
