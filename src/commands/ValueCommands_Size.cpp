// The size value commands: each item's own width or height, and the selection scaled to an
// absolute extent or by a relative factor.

#include "commands/ValueCommands.h"

#include "models/AnnotationKind.h"
#include "models/AnnotationLimits.h"
#include "models/CommandIds.h"
#include "platform/NumberFormatting.h"
#include "store/AnnotationManager.h"
#include "store/SelectionValueSetters.h"
#include "utils/AnnotationGeometry.h"
#include "utils/GeometryMath.h"
#include "utils/RectRules.h"

#include <QLoggingCategory>
#include <QMap>

#include <algorithm>

// One class serves both axes, but each command logs under its own category, so that width and
// height can be switched on separately; extentLog() and absoluteLog() pick the category by axis.
Q_LOGGING_CATEGORY(lcSetWidthCommand, "app.lumivo.SetWidthCommand")
Q_LOGGING_CATEGORY(lcSetHeightCommand, "app.lumivo.SetHeightCommand")
Q_LOGGING_CATEGORY(lcSetAbsoluteWidthCommand, "app.lumivo.SetAbsoluteWidthCommand")
Q_LOGGING_CATEGORY(lcSetAbsoluteHeightCommand, "app.lumivo.SetAbsoluteHeightCommand")
Q_LOGGING_CATEGORY(lcSetRelativeScaleCommand, "app.lumivo.SetRelativeScaleCommand")

namespace {

using Axis = SetExtentCommand::Axis;

// The arg() overload that takes several arguments at once accepts only strings, so flags are
// turned into text before they go into a log line.
QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The group arrives as a plain integer so that callers can join several flags with | before it
// becomes one CommandGroup.
DraggableValueCommand::Description describe(
    QLatin1StringView id, const char* name, const char* description, qint64 group)
{
    return { QString(id), QString::fromUtf8(name), QString::fromUtf8(description), std::nullopt,
        CommandGroup { group } };
}

const QLoggingCategory& extentLog(Axis axis)
{
    return axis == Axis::width ? lcSetWidthCommand() : lcSetHeightCommand();
}

const QLoggingCategory& absoluteLog(Axis axis)
{
    return axis == Axis::width ? lcSetAbsoluteWidthCommand() : lcSetAbsoluteHeightCommand();
}

const char* word(Axis axis)
{
    return axis == Axis::width ? "width" : "height";
}

// Walks the board and not the set of selected ids: the result follows the board's order, and an id
// without an item on the board adds nothing.
std::vector<Annotation> selectedInPaintOrder(const AnnotationManager& store)
{
    std::vector<Annotation> selected;
    for (const Annotation& annotation : store.annotations()) {
        if (store.selectedAnnotations().contains(annotation.id))
            selected.push_back(annotation);
    }
    return selected;
}

// Steps 1 to 4 of scaling an item about a centre: points, stroke, the one corner radius, text
// sizes and the box; the store then lays its geometry out again.
void scaleAbout(Annotation& annotation, const Annotation& source, QPointF center, double factor)
{
    // Written into the item's own storage: a preview runs every frame of a drag.
    scalePointsInto(source.points, center, factor, annotation.points.edit());
    // Every value is worked out from the source. With an untouched original as source, repeated
    // previews do not compound; with the item itself as source, each field is still read before it
    // is overwritten, and no later step reads a field that an earlier one changed.
    annotation.thickness = AnnotationLimits::boundedLineWidth(source.thickness * factor);
    annotation.cornerRadius = source.cornerRadius * factor;
    if (traitsOf(annotation.type).holdsText && source.textProperties) {
        // Works on a copy, because source and annotation may be the same item. A width or height
        // that is not set stays unset, so an automatic text box does not become a fixed one by
        // scaling.
        TextProperties properties = *source.textProperties;
        properties.fontSize = AnnotationLimits::boundedTextSize(properties.fontSize * factor);
        if (properties.width)
            *properties.width *= factor;
        if (properties.height)
            *properties.height *= factor;
        annotation.textProperties = properties;
    }
    // The box is scaled about the same centre as the points, which keeps the two together: with
    // centre 20 and factor 2, a box from 10 to 30 comes to span 0 to 40.
    annotation.bounds = scaledRect(RectRules::standardized(source.bounds), center, factor);
}

} // namespace

// ---- Width and height of each item ----

SetExtentCommand::SetExtentCommand(Axis axis, AnnotationManager& annotationManager)
    : DraggableValueCommand(axis == Axis::width
            ? describe(CommandId::setWidth, "Set Width", "Set the width of selected annotations",
                CommandGroup::Layout | CommandGroup::InvisibleToUser)
            : describe(CommandId::setHeight, "Set Height", "Set the height of selected annotations",
                CommandGroup::Layout | CommandGroup::InvisibleToUser))
    , axis_(axis)
    , annotationManager_(annotationManager)
{
}

// The one place where the axis chooses the store's setter. setValue() passes no ids and so means
// the selection, while applyTargets() names its items, because a preview may include originals
// that are no longer selected.
void SetExtentCommand::setSelectionExtent(
    double value, const std::optional<std::vector<QUuid>>& ids)
{
    if (axis_ == Axis::width)
        annotationManager_.selectionValueSetters().setSelectionWidth(value, ids, true);
    else
        annotationManager_.selectionValueSetters().setSelectionHeight(value, ids, true);
}

// The value is absolute and the same for each item, so repeated previews cannot compound; the
// originals are only handed on to applyChange().
void SetExtentCommand::setValue(double value, const ValueContext&, bool isPreview,
    const OriginalAnnotations& originalAnnotations)
{
    qCDebug(extentLog(axis_)).noquote()
        << QStringLiteral("Setting %1 to %2, isPreview: %3")
               .arg(QLatin1String(word(axis_)), roundTripText(value), flagText(isPreview));
    applyChange(annotationManager_, isPreview, originalAnnotations,
        axis_ == Axis::width ? QStringLiteral("Set Width") : QStringLiteral("Set Height"),
        [&] { setSelectionExtent(value, std::nullopt); });
}

// Only the total counts here, the single step is just logged. For an original width of 100, steps
// of 5 and 3 arrive with totals 5 and 8 and give 105 and then 108; adding the total to the current
// width would give 113.
void SetExtentCommand::offsetValue(double offset, double totalOffset, const ValueContext&,
    bool isPreview, const OriginalAnnotations& originalAnnotations)
{
    qCDebug(extentLog(axis_)).noquote()
        << QStringLiteral("Offsetting %1 by %2, total: %3, isPreview: %4")
               .arg(QLatin1String(word(axis_)), roundTripText(offset), roundTripText(totalOffset),
                   flagText(isPreview));
    // Without originals there is no base to add the total to. The return comes before
    // applyChange(), so the call leaves the items as they are.
    if (!originalAnnotations || originalAnnotations->empty()) {
        qCCritical(extentLog(axis_)) << "Original annotations missing for offset operation";
        return;
    }
    const std::vector<Annotation>& originals = *originalAnnotations;
    applyChange(annotationManager_, isPreview, originalAnnotations,
        axis_ == Axis::width ? QStringLiteral("Offset Width") : QStringLiteral("Offset Height"),
        [&](const std::vector<size_t>* positions) {
            if (positions) {
                // The originals are the selection: each item takes the target of its rank.
                std::vector<double> targets;
                // The targets must stay in the order of the originals: the entry at each index
                // goes to the item at the same index of the positions.
                targets.reserve(originals.size());
                for (const Annotation& original : originals)
                    targets.push_back(targetWithOffset(totalOffset, original));
                return rangeTestOf(applyTargetsAtPositions(*positions, targets));
            }
            // Without positions the originals may differ from the selection, so items are matched
            // by id instead of by rank.
            QHash<QUuid, double> targets = targetsWithOffset(totalOffset, originals);
            if (!isPreview) {
                // The commit changes only the items still selected; its step covers every
                // original.
                for (auto it = targets.begin(); it != targets.end();) {
                    // erase() already returns the next entry, so the iterator is advanced by hand
                    // only when the entry is kept.
                    if (annotationManager_.selectedAnnotations().contains(it.key()))
                        ++it;
                    else
                        it = targets.erase(it);
                }
            }
            applyTargets(targets);
            // No range test took place on this path, and the result has to say so instead of
            // reporting a pass.
            return RangeTest::notRun;
        });
}

// An automatic text starts from 0, so a total of 40 fixes it at 40 and a total of 0 at 1. A shape
// 50 wide with a total of -80 would reach -30 and is held at 1.
double SetExtentCommand::targetWithOffset(double totalOffset, const Annotation& original) const
{
    double base = 0;
    if (traitsOf(original.type).holdsText) {
        if (original.textProperties) {
            const std::optional<double>& fixed = axis_ == Axis::width
                ? original.textProperties->width
                : original.textProperties->height;
            base = fixed.value_or(0);
        }
    } else {
        // Standardised first, so that a box stored with a negative size counts with its positive
        // one. Otherwise a width of -50 plus 10 would be -40 and end at 1 instead of 60.
        const QRectF box = RectRules::standardized(original.bounds);
        base = axis_ == Axis::width ? box.width() : box.height();
    }
    return std::max(base + totalOffset, 1.0);
}

QHash<QUuid, double> SetExtentCommand::targetsWithOffset(
    double totalOffset, const std::vector<Annotation>& originals) const
{
    QHash<QUuid, double> targets;
    for (const Annotation& original : originals)
        targets.insert(original.id, targetWithOffset(totalOffset, original));
    return targets;
}

void SetExtentCommand::applyTargets(const QHash<QUuid, double>& targets)
{
    // Items with the same target go in one call: the store then walks the board once per
    // distinct target, not once per item.
    QMap<double, std::vector<QUuid>> idsByTarget;
    for (auto it = targets.cbegin(); it != targets.cend(); ++it) {
        // An item may have left the board since its original was taken; its target is then
        // dropped. For targets 105, 105 and 108 the map ends up with two entries, hence two calls
        // below.
        if (annotationManager_.containsAnnotation(it.key()))
            idsByTarget[it.value()].push_back(it.key());
    }
    for (auto it = idsByTarget.cbegin(); it != idsByTarget.cend(); ++it)
        setSelectionExtent(it.key(), it.value());
    // Raised once after all the groups, not once per group.
    raiseExtentCounters();
}

// Needs one target for each position, in the same order. The range test is passed into the store
// call, so the items are tested as part of that update and not in a second walk.
bool SetExtentCommand::applyTargetsAtPositions(
    const std::vector<size_t>& positions, const std::vector<double>& targets)
{
    const bool passed = axis_ == Axis::width
        ? annotationManager_.selectionValueSetters().previewSelectionWidthsAtPositions(
            positions, targets, AnnotationLimits::hasCoordinatesWithinRange)
        : annotationManager_.selectionValueSetters().previewSelectionHeightsAtPositions(
            positions, targets, AnnotationLimits::hasCoordinatesWithinRange);
    // Raised whatever the test said; a failure is only reported to the caller.
    raiseExtentCounters();
    return passed;
}

// Both counters go up for either axis, since a selection can mix texts with shapes.
void SetExtentCommand::raiseExtentCounters()
{
    annotationManager_.setTextNeedsUpdateCounter(annotationManager_.textNeedsUpdateCounter() + 1);
    annotationManager_.setShapeNeedsUpdateCounter(annotationManager_.shapeNeedsUpdateCounter() + 1);
}

// ---- Absolute width and height of the selection ----

SetAbsoluteExtentCommand::SetAbsoluteExtentCommand(
    SetExtentCommand::Axis axis, AnnotationManager& annotationManager)
    : DraggableValueCommand(axis == Axis::width
            ? describe(CommandId::setAbsoluteWidth, "Set Absolute Width",
                "Set the absolute width of selected annotations",
                CommandGroup::Scale | CommandGroup::InvisibleToUser)
            : describe(CommandId::setAbsoluteHeight, "Set Absolute Height",
                "Set the absolute height of selected annotations",
                CommandGroup::Scale | CommandGroup::InvisibleToUser))
    , axis_(axis)
    , annotationManager_(annotationManager)
{
}

// Measures the items as they stand now, not the originals, which is why a drag on this command
// adds single steps and not the total.
double SetAbsoluteExtentCommand::selectionExtent() const
{
    const QRectF box = RectRules::standardized(
        calculateSelectionBounds(selectedInPaintOrder(annotationManager_)));
    return axis_ == Axis::width ? box.width() : box.height();
}

// Both axes grow by the one factor, so proportions are kept: for a box 200 wide and 80 high, a
// width of 300 gives factor 1.5 and a height of 120. A value of -5 counts as 1.
void SetAbsoluteExtentCommand::fitTo(double value)
{
    AnnotationManager& store = annotationManager_;
    if (store.selectedAnnotations().isEmpty())
        return;
    const QRectF box
        = RectRules::standardized(calculateSelectionBounds(selectedInPaintOrder(store)));
    const double extent = axis_ == Axis::width ? box.width() : box.height();
    // A flat box has no factor, as the division would be by 0. The items are then left alone, but
    // the counters below still rise.
    if (extent > 0) {
        const double factor = std::max(value, 1.0) / extent;
        const QPointF center = box.center();
        // Centre and factor are fixed before the first item changes and captured by value.
        // Measuring again between items would scale each about a different point and pull the
        // selection apart. Each item is its own source, which fits a factor taken from the current
        // box.
        store.applyToSelectedAnnotations(
            [center, factor](
                Annotation& annotation) { scaleAbout(annotation, annotation, center, factor); },
            true, std::nullopt, false, true, true, true);
    }
    store.setShapeNeedsUpdateCounter(store.shapeNeedsUpdateCounter() + 1);
    store.setTextNeedsUpdateCounter(store.textNeedsUpdateCounter() + 1);
}

void SetAbsoluteExtentCommand::setValue(double value, const ValueContext&, bool isPreview,
    const OriginalAnnotations& originalAnnotations)
{
    qCDebug(absoluteLog(axis_)).noquote()
        << QStringLiteral("Setting absolute %1 to %2, isPreview: %3")
               .arg(QLatin1String(word(axis_)), roundTripText(value), flagText(isPreview));
    applyChange(annotationManager_, isPreview, originalAnnotations,
        axis_ == Axis::width ? QStringLiteral("Set Absolute Width")
                             : QStringLiteral("Set Absolute Height"),
        [&] { fitTo(value); });
}

void SetAbsoluteExtentCommand::offsetValue(double offset, double, const ValueContext&,
    bool isPreview, const OriginalAnnotations& originalAnnotations)
{
    // The preview steps have already been applied, so the commit adds 0. From a width of 200,
    // steps of 10 and 5 lead to 210 and 215; the commit then fits 215 to itself, with factor 1.
    const double effective = isPreview ? offset : 0;
    qCDebug(absoluteLog(axis_)).noquote()
        << QStringLiteral("Offsetting absolute %1 by %2, isPreview: %3")
               .arg(QLatin1String(word(axis_)), roundTripText(effective), flagText(isPreview));
    applyChange(annotationManager_, isPreview, originalAnnotations,
        axis_ == Axis::width ? QStringLiteral("Offset Absolute Width")
                             : QStringLiteral("Offset Absolute Height"),
        [&] {
            // Checked before measuring, since an empty selection has no box to add the step to.
            if (!annotationManager_.selectedAnnotations().isEmpty())
                fitTo(std::max(selectionExtent() + effective, 1.0));
        });
}

// ---- Relative scale ----

SetRelativeScaleCommand::SetRelativeScaleCommand(AnnotationManager& annotationManager)
    : DraggableValueCommand(describe(CommandId::setRelativeScale, "Set Relative Scale",
        "Set the relative scale of selected annotations",
        CommandGroup::Scale | CommandGroup::InvisibleToUser))
    , annotationManager_(annotationManager)
{
}

// The factor refers to the originals, not to the current size: setting 1.5 and then 2 within one
// edit gives twice the original, not three times.
void SetRelativeScaleCommand::setValue(double value, const ValueContext&, bool isPreview,
    const OriginalAnnotations& originalAnnotations)
{
    qCDebug(lcSetRelativeScaleCommand).noquote()
        << QStringLiteral("Setting relative scale to %1, isPreview: %2")
               .arg(roundTripText(value), flagText(isPreview));
    scale(value, isPreview, originalAnnotations, QStringLiteral("Set Relative Scale"));
}

void SetRelativeScaleCommand::offsetValue(double, double totalOffset, const ValueContext&,
    bool isPreview, const OriginalAnnotations& originalAnnotations)
{
    qCDebug(lcSetRelativeScaleCommand).noquote()
        << QStringLiteral("Offsetting relative scale by %1, isPreview: %2")
               .arg(roundTripText(totalOffset), flagText(isPreview));
    // A total of 0.25 means factor 1.25. A total of -1.5 would mean -0.5, which scale() raises to
    // 0.01.
    scale(1 + totalOffset, isPreview, originalAnnotations, QStringLiteral("Set Relative Scale"));
}

void SetRelativeScaleCommand::scale(double factor, bool isPreview,
    const OriginalAnnotations& originalAnnotations, const QString& actionName)
{
    AnnotationManager& store = annotationManager_;
    // Without originals there is neither a centre nor a state to scale from.
    if (store.selectedAnnotations().isEmpty() || !originalAnnotations
        || originalAnnotations->empty())
        return;
    const std::vector<Annotation>& originals = *originalAnnotations;
    // Taken from the originals, so the centre stays at the same point through the whole drag,
    // however far the items have already been scaled.
    const QPointF center = RectRules::standardized(calculateSelectionBounds(originals)).center();
    // A factor of 0 would collapse the items into the centre and a negative one would mirror them;
    // the lower limit rules out both.
    const double bounded = std::max(factor, 0.01);
    applyChange(store, isPreview, originalAnnotations, actionName,
        [&](const std::vector<size_t>* positions) {
            // Stays at notRun on the path by id, which makes no range test.
            RangeTest tested = RangeTest::notRun;
            if (positions) {
                // The originals are the selection: each item scales from the original of its
                // rank, tested while it is at hand.
                tested = rangeTestOf(store.updateSelectionAtPositions(
                    *positions,
                    [&](Annotation& annotation, size_t rank) {
                        // The rank indexes the originals directly, which holds only because
                        // positions are given when originals and selection match one to one.
                        scaleAbout(annotation, originals[rank], center, bounded);
                    },
                    true, AnnotationLimits::hasCoordinatesWithinRange));
                raiseRefreshCounters(store);
            } else {
                // Holds pointers into the originals, not copies, so the originals must stay
                // unchanged while the map is in use. It saves a search through the whole list for
                // each selected item.
                QHash<QUuid, const Annotation*> originalsById;
                for (const Annotation& original : originals)
                    originalsById.insert(original.id, &original);
                store.applyToSelectedAnnotations(
                    [&](Annotation& annotation) {
                        // value() returns a null pointer for an id that is not in the map, and the
                        // next step relies on that.
                        const Annotation* original = originalsById.value(annotation.id);
                        // An item selected after the edit began has no original: it scales as
                        // it is.
                        scaleAbout(annotation, original ? *original : annotation, center, bounded);
                    },
                    true, std::nullopt, false, true, true, true);
            }
            // Raised on both paths, because the scaling touches shapes and texts alike.
            store.setShapeNeedsUpdateCounter(store.shapeNeedsUpdateCounter() + 1);
            store.setTextNeedsUpdateCounter(store.textNeedsUpdateCounter() + 1);
            return tested;
        });
}
