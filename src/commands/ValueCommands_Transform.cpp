// The position and rotation value commands.

#include "commands/ValueCommands.h"

#include "models/AnnotationKind.h"
#include "models/AnnotationLimits.h"
#include "models/CommandIds.h"
#include "platform/NumberFormatting.h"
#include "store/AnnotationManager.h"
#include "store/SelectionGeometry.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/RectRules.h"

#include <QLoggingCategory>

// Moves the selected items along one axis or turns them to a given angle, with applyChange wrapped
// around each edit. Position works on the present state: a set value is converted to a shift of
// the whole selection, and an offset is passed on as a shift. Rotation is absolute: each item is
// rebuilt from its original in the edit, so repeated drag steps don't add up rounding. That is why
// a rotation offset uses the total since the drag began, while a position offset uses the single
// step.
Q_LOGGING_CATEGORY(lcUpdatePositionCommand, "app.lumivo.UpdatePositionCommand")
Q_LOGGING_CATEGORY(lcSetRotationCommand, "app.lumivo.SetRotationCommand")

namespace {

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

std::vector<Annotation> selectedInPaintOrder(const AnnotationManager& store)
{
    // The items are copied, so the result stays valid when the store's list is edited later.
    std::vector<Annotation> selected;
    for (const Annotation& annotation : store.annotations()) {
        if (store.selectedAnnotations().contains(annotation.id))
            selected.push_back(annotation);
    }
    return selected;
}

// The item turned from its original to an absolute rotation about the original box's centre.
void turnFromOriginal(Annotation& annotation, const Annotation& original, double degrees)
{
    // Starting over from the original makes the result depend only on the target angle. It also
    // replaces the item's other fields, so changes made to them since the original was taken are
    // dropped.
    annotation = original;
    const QPointF center = RectRules::standardized(original.bounds).center();
    // With an original rotation of 30 and a target of 90 the points turn by 60. If the next step
    // asks for 100, they turn by 70 from the original, not by 10 from the last step.
    const double turn = degrees - original.rotation;
    annotation.rotation = degrees;
    const auto turned = [pointTurn = PointTurn(center, turn)](
                            QPointF point) { return roundedToHundredths(pointTurn(point)); };
    switch (annotation.type) {
    case AnnotationType::rectangle:
    case AnnotationType::circle:
    case AnnotationType::snip:
    case AnnotationType::line:
    case AnnotationType::arrow:
    case AnnotationType::pen:
        // The points were copied from the original above, so this turns unturned points in place
        // and yields the new bounds. The box points are calculated afterwards because they are
        // derived from the updated item.
        annotation.bounds
            = turnPointsInto(annotation.points, center, turn, annotation.points.edit());
        calculateOBBPointsInto(annotation, annotation.obbPoints);
        // The reset has to come after the box points, whose calculation is given the item with its
        // rotation still at the target angle.
        if (traitsOf(annotation.type).isFreehand)
            annotation.rotation = 0; // a stroke carries its turn in its points
        return;
    case AnnotationType::text:
        // A text item keeps just its first point, turned about the centre and rounded to
        // hundredths. Its bounds stay those of the original.
        if (!original.points.empty())
            annotation.points = { turned(original.points.front()) };
        annotation.obbPoints = calculateOBBPoints(annotation);
        return;
    case AnnotationType::move:
    case AnnotationType::eraser:
    case AnnotationType::hand:
        return;
    }
}

// Turns each selected item that has an original (one selected after the edit began has nothing
// to turn from), finding the originals by id.
void turnSelectedFromOriginals(AnnotationManager& store,
    const DraggableValueCommand::OriginalAnnotations& originalAnnotations, double degrees)
{
    // The hash holds pointers into the caller's list of originals, which must stay unchanged until
    // the update below is done.
    QHash<QUuid, const Annotation*> originalsById;
    if (originalAnnotations) {
        for (const Annotation& original : *originalAnnotations)
            originalsById.insert(original.id, &original);
    }
    // Leaving out ids without an original is what allows the lambda below to dereference the
    // looked-up pointer without a check.
    QSet<QUuid> turning;
    turning.reserve(store.selectedAnnotations().size());
    for (const QUuid& id : store.selectedAnnotations()) {
        if (originalsById.contains(id))
            turning.insert(id);
    }
    // The lambda only reads the shared hash and the originals and writes nothing but the item it
    // is given. Keep it so, as items may be handled at the same time.
    store.updateAnnotationsConcurrently(turning, [&](Annotation& annotation) {
        turnFromOriginal(annotation, *originalsById.value(annotation.id), degrees);
    });
}

} // namespace

// ---- Position ----

UpdatePositionCommand::UpdatePositionCommand(AnnotationManager& annotationManager)
    : DraggableValueCommand({ QString(CommandId::updatePosition), QStringLiteral("Update Position"),
        QStringLiteral("Update annotation position"), std::nullopt,
        CommandGroup { CommandGroup::TransformationAndAlignment | CommandGroup::InvisibleToUser } })
    , annotationManager_(annotationManager)
{
}

void UpdatePositionCommand::setValue(double value, const ValueContext& context, bool isPreview,
    const OriginalAnnotations& originalAnnotations)
{
    // The context must hold the axis as a string. Another type ends the call with an error in the
    // log, while a string other than x or y gets as far as applyChange but moves nothing.
    const QString* axis = std::get_if<QString>(&context);
    if (!axis) {
        qCCritical(lcUpdatePositionCommand) << "Invalid context type provided to executeSetValue";
        return;
    }
    qCDebug(lcUpdatePositionCommand).noquote()
        << QStringLiteral("Executing set position %1 for context %2, isPreview: %3")
               .arg(roundTripText(value), *axis, flagText(isPreview));
    AnnotationManager& store = annotationManager_;
    applyChange(store, isPreview, originalAnnotations, QStringLiteral("Update Position"), [&] {
        if (!store.overlayWindow())
            return;
        const std::vector<Annotation> selected = selectedInPaintOrder(store);
        if (selected.empty())
            return;
        // The value is the target for the left or top edge of the box around the whole selection.
        // With the left edge at 40 and a value of 100, all the items move by 60 and keep their
        // distances to each other.
        const QRectF box = RectRules::standardized(calculateSelectionBounds(selected));
        if (*axis == QLatin1String("x"))
            store.selectionGeometry().moveSelectedAnnotations({ value - box.left(), 0 });
        else if (*axis == QLatin1String("y"))
            store.selectionGeometry().moveSelectedAnnotations({ 0, value - box.top() });
    });
}

void UpdatePositionCommand::offsetValue(double offset, double, const ValueContext& context,
    bool isPreview, const OriginalAnnotations& originalAnnotations)
{
    // Earlier steps have already moved the items, so the commit passes a shift of 0 rather than
    // moving them by the last step again.
    const double effective = isPreview ? offset : 0;
    const QString* axis = std::get_if<QString>(&context);
    if (!axis) {
        qCCritical(lcUpdatePositionCommand) << "Invalid context type provided to offsetByValue";
        return;
    }
    qCDebug(lcUpdatePositionCommand).noquote()
        << QStringLiteral("Executing offset %1 for context %2, isPreview: %3")
               .arg(roundTripText(effective), *axis, flagText(isPreview));
    AnnotationManager& store = annotationManager_;
    applyChange(store, isPreview, originalAnnotations, QStringLiteral("Update Position"), [&] {
        if (*axis == QLatin1String("x"))
            store.selectionGeometry().moveSelectedAnnotations({ effective, 0 });
        else if (*axis == QLatin1String("y"))
            store.selectionGeometry().moveSelectedAnnotations({ 0, effective });
    });
}

// ---- Rotation ----

SetRotationCommand::SetRotationCommand(AnnotationManager& annotationManager)
    : DraggableValueCommand({ QString(CommandId::setRotation), QStringLiteral("Set Rotation"),
        QStringLiteral("Set the rotation angle of selected annotations"),
        VisualAid::icon(QStringLiteral("rotate.right")),
        CommandGroup { CommandGroup::TransformationAndAlignment | CommandGroup::InvisibleToUser } })
    , annotationManager_(annotationManager)
{
}

void SetRotationCommand::setValue(double value, const ValueContext&, bool isPreview,
    const OriginalAnnotations& originalAnnotations)
{
    qCDebug(lcSetRotationCommand).noquote()
        << QStringLiteral("Setting rotation to %1°, isPreview: %2")
               .arg(roundTripText(value), flagText(isPreview));
    rotateTo(AnnotationLimits::rotationInFirstTurn(value), isPreview, originalAnnotations);
}

void SetRotationCommand::offsetValue(double offset, double totalOffset, const ValueContext&,
    bool isPreview, const OriginalAnnotations& originalAnnotations)
{
    qCDebug(lcSetRotationCommand).noquote()
        << QStringLiteral("Offsetting rotation by %1°, total: %2°, isPreview: %3")
               .arg(roundTripText(offset), roundTripText(totalOffset), flagText(isPreview));
    // The target angle is reckoned from the originals, so without them there is nothing to offset.
    if (!originalAnnotations || originalAnnotations->empty())
        return;
    // The reference is the bottom-most selected item, so that it stays the same all drag long.
    double reference = 0;
    // All items turn to one common angle, based on the reference item. If its original rotation is
    // 20 and the total offset is 35, each item with an original ends at 55, whatever its own
    // rotation was. The commit needs no zero step, since repeating an absolute angle gives the
    // same result.
    const QSet<QUuid>& selection = annotationManager_.selectedAnnotations();
    for (const Annotation& annotation : annotationManager_.annotations()) {
        if (!selection.contains(annotation.id))
            continue;
        for (const Annotation& original : *originalAnnotations) {
            if (original.id == annotation.id) {
                reference = original.rotation;
                break;
            }
        }
        // Stops at the first selected item even if it has no original; the reference is then 0.
        break;
    }
    rotateTo(AnnotationLimits::rotationInFirstTurn(reference + totalOffset), isPreview,
        originalAnnotations);
}

void SetRotationCommand::rotateTo(
    double degrees, bool isPreview, const OriginalAnnotations& originalAnnotations)
{
    AnnotationManager& store = annotationManager_;
    if (store.selectedAnnotations().isEmpty())
        return;
    applyChange(store, isPreview, originalAnnotations, QStringLiteral("Set Rotation"),
        [&](const std::vector<size_t>* positions) {
            RangeTest tested = RangeTest::notRun;
            // Known positions let each item be reached and tested in one pass. The list of
            // originals is dereferenced unchecked and read by rank, so it must be present and in
            // the same order as the positions.
            if (positions) {
                // The originals are the selection: each item turns from the original of its
                // rank, tested while it is at hand.
                const std::vector<Annotation>& originals = *originalAnnotations;
                tested = rangeTestOf(store.updateSelectionAtPositions(
                    *positions,
                    [&](Annotation& annotation, size_t rank) {
                        turnFromOriginal(annotation, originals[rank], degrees);
                    },
                    false, AnnotationLimits::hasCoordinatesWithinRange));
            } else {
                // Without positions the originals are matched by id. No range test is made on this
                // path, so notRun is what gets returned.
                turnSelectedFromOriginals(store, originalAnnotations, degrees);
            }
            // The selection's bounds follow when the batch of the change ends.
            store.setShapeNeedsUpdateCounter(store.shapeNeedsUpdateCounter() + 1);
            // Both counters are raised because the selection can hold shapes and texts together.
            store.setTextNeedsUpdateCounter(store.textNeedsUpdateCounter() + 1);
            return tested;
        });
}
