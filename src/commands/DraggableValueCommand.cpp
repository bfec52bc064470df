/*
 * Guards and applies the changes of commands whose value is typed or dragged. executeSetValue()
 * and offsetByValue() stop numbers that are not finite and pass the rest to the command's
 * setValue() or offsetValue(). The two shorter applyChange() forms lead to the long one, which
 * runs the change in a batch, tests coordinates if asked, puts the items back on a refusal, and
 * otherwise registers an undo step for a finished edit. The originals, the items as they were when
 * the edit began, serve both the way back and the undo step.
 */
#include "commands/DraggableValueCommand.h"

#include "appstate/SerializableAnnotation.h"
#include "models/AnnotationLimits.h"
#include "platform/NumberFormatting.h"
#include "store/AnnotationManager.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSet>

#include <cmath>

Q_LOGGING_CATEGORY(lcDraggableValueCommand, "app.lumivo.DraggableValueCommand")

QString cornerRadiusContextName(CornerRadiusContext context)
{
    switch (context) {
    case CornerRadiusContext::topLeft:
        return QStringLiteral("topLeft");
    case CornerRadiusContext::topRight:
        return QStringLiteral("topRight");
    case CornerRadiusContext::bottomLeft:
        return QStringLiteral("bottomLeft");
    case CornerRadiusContext::bottomRight:
        return QStringLiteral("bottomRight");
    // Leaves the switch for the shared return below, which also gives a value outside the
    // enumeration a name.
    case CornerRadiusContext::all:
        break;
    }
    return QStringLiteral("all");
}

QString valueContextText(const ValueContext& context)
{
    // Plain text is returned as it is and a corner by its name; whatever else the context holds
    // reads "nil".
    if (const QString* text = std::get_if<QString>(&context))
        return *text;
    if (const CornerRadiusContext* corner = std::get_if<CornerRadiusContext>(&context))
        return cornerRadiusContextName(*corner);
    return QStringLiteral("nil");
}

QString optionalNumberText(const std::optional<double>& value)
{
    return value ? QStringLiteral("Optional(%1)").arg(roundTripText(*value))
                 : QStringLiteral("nil");
}

void DraggableValueCommand::executeSetValue(double value, const ValueContext& context,
    bool isPreview, const OriginalAnnotations& originalAnnotations)
{
    // A number field reads "inf" and "nan" as numbers; stored, they make the board unsavable.
    if (!std::isfinite(value)) {
        qCCritical(lcDraggableValueCommand).noquote()
            << "Ignoring" << roundTripText(value) << "for" << id() << ": not a finite number";
        return;
    }
    setValue(value, context, isPreview, originalAnnotations);
}

void DraggableValueCommand::offsetByValue(double offset, double totalOffset,
    const ValueContext& context, bool isPreview, const OriginalAnnotations& originalAnnotations)
{
    // Both numbers are tested because both are handed on, and a finite offset can come with a
    // total that is not.
    if (!std::isfinite(offset) || !std::isfinite(totalOffset)) {
        qCCritical(lcDraggableValueCommand).noquote()
            << "Ignoring the offset" << roundTripText(offset) << "(total"
            << roundTripText(totalOffset) << ") for" << id() << ": not a finite number";
        return;
    }
    offsetValue(offset, totalOffset, context, isPreview, originalAnnotations);
}

bool DraggableValueCommand::recordsStep(
    bool isPreview, const OriginalAnnotations& originalAnnotations)
{
    // A preview is an intermediate state of a drag and gets no undo step. Without originals, or
    // with an empty list, there is no earlier state to return to.
    return !isPreview && originalAnnotations && !originalAnnotations->empty();
}

namespace {

// The item with the original's id: at its known position unless the change moved it.
const Annotation* itemOf(
    const AnnotationManager& store, const Annotation& original, size_t position)
{
    // The position is a hint taken before the change, so both its range and the id found there are
    // checked before use. The result points into the store's own vector, or is null when the item
    // is gone.
    const std::vector<Annotation>& items = store.annotations();
    if (position < items.size() && items[position].id == original.id)
        return &items[position];
    const std::optional<qsizetype> index = store.indexOfAnnotation(original.id);
    return index ? &items[size_t(*index)] : nullptr;
}

} // namespace

void raiseRefreshCounters(AnnotationManager& store)
{
    // All three counters go up, since this function does not know which kind of view showed the
    // value.
    store.setTextNeedsUpdateCounter(store.textNeedsUpdateCounter() + 1);
    store.setShapeNeedsUpdateCounter(store.shapeNeedsUpdateCounter() + 1);
    store.setColorNeedsUpdateCounter(store.colorNeedsUpdateCounter() + 1);
}

bool DraggableValueCommand::applyChange(AnnotationManager& store, bool isPreview,
    const OriginalAnnotations& originalAnnotations, const QString& actionName,
    const std::function<void()>& change, RangeCheck check)
{
    // Wraps a change that knows nothing of positions. It answers notRun, so the range test, if
    // requested, is done by the long form.
    return applyChange(
        store, isPreview, originalAnnotations, actionName,
        [&change](const std::vector<size_t>*) {
            change();
            return RangeTest::notRun;
        },
        check, false);
}

bool DraggableValueCommand::applyChange(AnnotationManager& store, bool isPreview,
    const OriginalAnnotations& originalAnnotations, const QString& actionName,
    const PositionedChange& change, RangeCheck check)
{
    return applyChange(store, isPreview, originalAnnotations, actionName, change, check, true);
}

bool DraggableValueCommand::applyChange(AnnotationManager& store, bool isPreview,
    const OriginalAnnotations& originalAnnotations, const QString& actionName,
    const PositionedChange& change, RangeCheck check, bool isPositioned)
{
    // Set when the originals are the selection: their items are then found by position. A
    // change that cannot use them needs them only for a range test or an undo step.
    const std::vector<size_t>* positions = nullptr;
    // The lookup is skipped for a preview that has no range test and cannot use positions.
    // Positions may also stay null with originals present, which leads to the slower paths below.
    if (originalAnnotations && (check == RangeCheck::coordinates || !isPreview || isPositioned))
        positions = originalsPositions_.find(store, *originalAnnotations);
    bool stays = true;
    if (check == RangeCheck::none) {
        const AnnotationManager::AnnotationsBatch batch(store); // one publication per call
        // The answer is ignored: with no check requested, the change cannot be refused.
        change(positions);
    } else if (positions) {
        const AnnotationManager::AnnotationsBatch batch(store);
        const RangeTest tested = change(positions);
        // A change that has tested its own result is believed, which saves a second pass over the
        // items.
        if (tested != RangeTest::notRun)
            stays = tested == RangeTest::passed;
        // Runs only when the change did not test, and stops at the first item out of range. An
        // item that no longer exists counts as staying in range.
        for (size_t i = 0; tested == RangeTest::notRun && i < positions->size() && stays; ++i) {
            const Annotation* item = itemOf(store, (*originalAnnotations)[i], (*positions)[i]);
            stays = !item || AnnotationLimits::hasCoordinatesWithinRange(*item);
        }
        if (!stays) {
            // Still inside the batch, so the refused values and their replacement fall into the
            // same one. Whole items are written back, not just the field that changed.
            for (const Annotation& original : *originalAnnotations) {
                store.updateAnnotation(
                    original.id, [&original](Annotation& stored) { stored = original; });
            }
        }
    } else {
        // A refused change returns the items to where the edit began: the originals, and
        // copies of what was selected without one (copying every item would cost more than
        // most changes).
        QSet<QUuid> touched = store.selectedAnnotations();
        // Must be filled before the change runs. Items with an original are left out because they
        // go back further: if a drag went from 10 to 20 and the next value is refused, the
        // original restores 10, whereas a copy taken now would restore 20.
        std::vector<Annotation> before;
        QSet<QUuid> originalIds;
        if (originalAnnotations) {
            for (const Annotation& original : *originalAnnotations) {
                touched.insert(original.id);
                originalIds.insert(original.id);
            }
        }
        for (const Annotation& annotation : store.annotations()) {
            if (touched.contains(annotation.id) && !originalIds.contains(annotation.id))
                before.push_back(annotation);
        }
        const AnnotationManager::AnnotationsBatch batch(store);
        change(nullptr);
        // Only touched items are tested, so an item outside the selection and the originals cannot
        // cause a refusal.
        for (const Annotation& annotation : store.annotations()) {
            if (touched.contains(annotation.id)
                && !AnnotationLimits::hasCoordinatesWithinRange(annotation)) {
                stays = false;
                break;
            }
        }
        if (!stays) {
            if (originalAnnotations) {
                for (const Annotation& original : *originalAnnotations) {
                    store.updateAnnotation(
                        original.id, [&original](Annotation& stored) { stored = original; });
                }
            }
            // The copies are moved out, as this is their last use.
            for (Annotation& annotation : before) {
                store.updateAnnotation(annotation.id,
                    [&annotation](Annotation& stored) { stored = std::move(annotation); });
            }
        }
    }
    // Reached after the batch of the chosen branch has ended, with the items already back in
    // place. A refusal returns false before the undo code, so it leaves no undo step.
    if (!stays) {
        qCCritical(lcDraggableValueCommand).noquote()
            << "Refusing" << actionName << ": an item would lie beyond the canvas";
        // The views that showed the refused value read the items as they are back.
        raiseRefreshCounters(store);
        return false;
    }
    if (!recordsStep(isPreview, originalAnnotations))
        return true;
    // Reads the changed items through their positions. An item that the change removed is skipped,
    // so this list can be shorter than the originals.
    if (positions) {
        std::vector<Annotation> modified;
        modified.reserve(positions->size());
        for (size_t i = 0; i < positions->size(); ++i) {
            if (const Annotation* item = itemOf(store, (*originalAnnotations)[i], (*positions)[i]))
                modified.push_back(*item);
        }
        store.registerUndoForGroupChanges(*originalAnnotations, std::move(modified), actionName);
        return true;
    }
    // Without positions, one pass over the store with a set of ids replaces a search for each
    // original. The items come out in store order, which need not be the order of the originals.
    QSet<QUuid> originalIds;
    for (const Annotation& original : *originalAnnotations)
        originalIds.insert(original.id);
    std::vector<Annotation> modified;
    modified.reserve(originalAnnotations->size());
    for (const Annotation& annotation : store.annotations()) {
        if (originalIds.contains(annotation.id))
            modified.push_back(annotation);
    }
    store.registerUndoForGroupChanges(*originalAnnotations, std::move(modified), actionName);
    return true;
}
