// The paint order of the items (their layers) and their names. A change of order is recorded as
// two orders of ids; undo and redo arrange the items as they are then into the recorded order,
// so that renames and items added since are kept.

#include "store/AnnotationManager.h"

#include "platform/UuidText.h"
#include "store/AnnotationManagerLogging.h"
#include "store/UndoStep.h"

#include <QStringList>

#include <algorithm>

namespace {

using IdOrder = std::vector<QUuid>;

IdOrder idOrderOf(const std::vector<Annotation>& annotations)
{
    IdOrder order;
    order.reserve(annotations.size());
    for (const Annotation& annotation : annotations)
        order.push_back(annotation.id);
    return order;
}

// Arranges the items named in the order into that order, within the places those items hold
// now; other items keep their places, and ids no longer on the board are passed over.
void applyIdOrder(AnnotationManager& store, const IdOrder& order)
{
    QHash<QUuid, qsizetype> rank;
    for (qsizetype i = 0; i < qsizetype(order.size()); ++i) {
        if (!rank.contains(order[size_t(i)]))
            rank.insert(order[size_t(i)], i);
    }
    store.mutateAnnotations([&rank](std::vector<Annotation>& annotations) {
        std::vector<size_t> places;
        QSet<QUuid> seen;
        for (size_t i = 0; i < annotations.size(); ++i) {
            const QUuid& id = annotations[i].id;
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

// Undo puts the items into the order before the change, redo into the order after it.
UndoStep reorderStep(
    AnnotationManager& store, IdOrder before, IdOrder after, const QString& actionName)
{
    return {
        [&store, before = std::move(before), actionName] {
            applyIdOrder(store, before);
            qCDebug(lcAnnotationManager).noquote() << "Registering redo for" << actionName;
            return true;
        },
        [&store, after = std::move(after), actionName] {
            applyIdOrder(store, after);
            qCDebug(lcAnnotationManager).noquote() << "Registering undo for" << actionName;
            return true;
        },
    };
}

void registerReorderUndo(
    AnnotationManager& store, IdOrder before, IdOrder after, const QString& actionName)
{
    qCDebug(lcAnnotationManager).noquote() << "Registering undo for" << actionName;
    registerUndoStep(store.undoManager(), &store,
        reorderStep(store, std::move(before), std::move(after), actionName));
}

QString indexListText(const std::vector<qsizetype>& indices)
{
    QStringList texts;
    for (const qsizetype index : indices)
        texts << QString::number(index);
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

void AnnotationManager::reorderAnnotation(qsizetype from, qsizetype to)
{
    const qsizetype count = qsizetype(annotations_.size());
    if (from < 0 || from == to || from >= count || to < 0 || to > count) {
        qCWarning(lcAnnotationManager).noquote().nospace()
            << "Invalid indices for reorderAnnotation: " << from << " -> " << to;
        return;
    }
    IdOrder before = idOrderOf(annotations_);
    const QUuid movedId = annotations_[size_t(from)].id;
    // The gap `to` is counted before the item leaves its place.
    const qsizetype insertion = from < to ? to - 1 : to;
    mutateAnnotations([from, insertion](std::vector<Annotation>& annotations) {
        Annotation moved = std::move(annotations[size_t(from)]);
        annotations.erase(annotations.begin() + from);
        annotations.insert(annotations.begin() + insertion, std::move(moved));
    });
    registerReorderUndo(
        *this, std::move(before), idOrderOf(annotations_), QStringLiteral("Reorder Layer"));
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "Reordered annotation " << uuidString(movedId) << " from index " << from << " to "
        << insertion;
}

void AnnotationManager::reorderAnnotations(std::vector<qsizetype> indices, qsizetype to)
{
    const qsizetype count = qsizetype(annotations_.size());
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

    IdOrder before = idOrderOf(annotations_);
    const qsizetype below = qsizetype(std::count_if(
        indices.begin(), indices.end(), [to](qsizetype index) { return index < to; }));
    const qsizetype insertion
        = std::clamp<qsizetype>(to - below, 0, count - qsizetype(indices.size()));
    mutateAnnotations([&indices, insertion](std::vector<Annotation>& annotations) {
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
    registerReorderUndo(*this, std::move(before), idOrderOf(annotations_),
        QStringLiteral("Reorder Multiple Layers"));
    qCDebug(lcAnnotationManager).noquote().nospace()
        << "Reordered " << indices.size() << " annotations to index " << insertion;
}

void AnnotationManager::registerUndoForReorder(const std::vector<Annotation>& oldState,
    const std::vector<Annotation>& newState, const QString& actionName)
{
    registerReorderUndo(*this, idOrderOf(oldState), idOrderOf(newState), actionName);
}

void AnnotationManager::registerRedoForReorder(const std::vector<Annotation>& oldState,
    const std::vector<Annotation>& newState, const QString& actionName)
{
    qCDebug(lcAnnotationManager).noquote() << "Registering redo for" << actionName;
    registerUndoStep(*undoManager_, this,
        reversed(reorderStep(*this, idOrderOf(oldState), idOrderOf(newState), actionName)));
}

bool AnnotationManager::renameAnnotation(const QUuid& id, const QString& name)
{
    return updateAnnotation(id, [&name](Annotation& annotation) { annotation.name = name; });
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

void AnnotationManager::applyArrangement(
    std::vector<Annotation> arranged, const QString& actionName)
{
    std::vector<Annotation> before = std::move(annotations_);
    setAnnotations(std::move(arranged));
    registerUndoForReorder(before, annotations_, actionName);
}

void AnnotationManager::bringSelectedAnnotationsToFront()
{
    if (selectedAnnotations_.isEmpty())
        return;
    const std::vector<size_t> indices = selectedIndices(annotations_, selectedAnnotations_);
    if (indices.empty()) {
        setSelectedAnnotations({});
        return;
    }
    if (indices.front() >= annotations_.size() - indices.size())
        return; // already the top items
    applyArrangement(
        partitioned(annotations_, selectedAnnotations_, true), QStringLiteral("Bring to Front"));
}

void AnnotationManager::sendSelectedAnnotationsToBack()
{
    if (selectedAnnotations_.isEmpty())
        return;
    const std::vector<size_t> indices = selectedIndices(annotations_, selectedAnnotations_);
    if (indices.empty()) {
        setSelectedAnnotations({});
        return;
    }
    if (indices.back() < indices.size())
        return; // already the bottom items
    applyArrangement(
        partitioned(annotations_, selectedAnnotations_, false), QStringLiteral("Send to Back"));
}

void AnnotationManager::bringSelectedAnnotationsForward()
{
    const std::vector<size_t> indices = selectedIndices(annotations_, selectedAnnotations_);
    if (auto stepped = steppedOnePlace(annotations_, selectedAnnotations_, indices, true))
        applyArrangement(std::move(*stepped), QStringLiteral("Bring Forward"));
}

void AnnotationManager::sendSelectedAnnotationsBackward()
{
    const std::vector<size_t> indices = selectedIndices(annotations_, selectedAnnotations_);
    if (auto stepped = steppedOnePlace(annotations_, selectedAnnotations_, indices, false))
        applyArrangement(std::move(*stepped), QStringLiteral("Send Backward"));
}
