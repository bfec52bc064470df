// The style value commands: stroke width, corner radii, text size and line height. All are
// stepwise: a drag step moves the current values, the commit of a drag applies 0.

#include "commands/ValueCommands.h"

#include "models/AnnotationKind.h"
#include "models/AnnotationLimits.h"
#include "models/CommandIds.h"
#include "platform/NumberFormatting.h"
#include "store/AnnotationManager.h"
#include "store/InteractionState.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <set>

// Changes stroke width, corner radii, text size and line height on the selected items of an
// AnnotationManager. The public calls log the request and hand a lambda to applyChange, and that
// lambda runs a private set or offset method. The offset methods first gather the distinct values
// in the selection: a single value goes through the matching set method, while mixed values move
// item by item and so keep their differences. Edits reach the items as rules run over the whole
// selection, each rule testing the item's kind itself. The shape or text counter is raised once
// the items have been written.
Q_LOGGING_CATEGORY(lcSetStrokeWidthCommand, "app.lumivo.SetStrokeWidthCommand")
Q_LOGGING_CATEGORY(lcSetCornerRadiusCommand, "app.lumivo.SetCornerRadiusCommand")
Q_LOGGING_CATEGORY(lcUpdateSelectedIndividualCornerRadiusCommand,
    "app.lumivo.UpdateSelectedIndividualCornerRadiusCommand")
Q_LOGGING_CATEGORY(lcSetTextSizeCommand, "app.lumivo.SetTextSizeCommand")
Q_LOGGING_CATEGORY(lcSetLineHeightCommand, "app.lumivo.SetLineHeightCommand")

namespace {

QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

DraggableValueCommand::Description describe(QLatin1StringView id, const char* name,
    const char* description, std::optional<VisualAid> visualAid, qint64 group)
{
    // The group always gets the InvisibleToUser flag here, so callers pass only the bare group and
    // can't leave the flag out.
    return { QString(id), QString::fromUtf8(name), QString::fromUtf8(description),
        std::move(visualAid), CommandGroup { group | CommandGroup::InvisibleToUser } };
}

// The selected items in paint order that pass the test.
template <typename Test>
std::vector<const Annotation*> selectedWhere(const AnnotationManager& store, Test test)
{
    // The pointers are borrowed from the store's list, so use them before an edit can change that
    // list. The offset methods copy the numbers they need into a set and apply their edit only
    // after that.
    std::vector<const Annotation*> found;
    for (const Annotation& annotation : store.annotations()) {
        if (store.selectedAnnotations().contains(annotation.id) && test(annotation))
            found.push_back(&annotation);
    }
    return found;
}

// Runs the rule on every selected item through the shared edit path, without an undo step.
void applyToSelection(AnnotationManager& store, const AnnotationManager::AnnotationEdit& rule)
{
    store.applyToSelectedAnnotations(rule, true, std::nullopt, false, true, true, true);
}

// The same with the selected items' positions when they are known: one pass per item.
void applyToSelection(AnnotationManager& store, const AnnotationManager::AnnotationEdit& rule,
    const std::vector<size_t>* positions)
{
    // A null pointer means the positions aren't known, and the selection is then found through the
    // store's general edit path. Rules must therefore work the same on both paths and can't rely
    // on an item's rank.
    if (!positions) {
        applyToSelection(store, rule);
        return;
    }
    // The rule takes only the item, so the small lambda drops the rank that this call also passes.
    // The rule is captured by reference and has to outlive the call.
    store.updateSelectionAtPositions(
        *positions, [&rule](Annotation& annotation, size_t) { rule(annotation); }, true, {});
    // On this path the refresh counters are raised here by hand, after the items have been
    // written.
    raiseRefreshCounters(store);
}

void raiseShapeCounter(AnnotationManager& store)
{
    // A count is raised rather than a flag set, so two changes in a row still give two different
    // values.
    store.setShapeNeedsUpdateCounter(store.shapeNeedsUpdateCounter() + 1);
}

void raiseTextCounter(AnnotationManager& store)
{
    store.setTextNeedsUpdateCounter(store.textNeedsUpdateCounter() + 1);
}

bool hasStroke(const Annotation& annotation)
{
    return traitsOf(annotation.type).hasStrokeWidth;
}

bool takesRadius(const Annotation& annotation)
{
    return traitsOf(annotation.type).takesCornerRadius;
}

bool isTextWithProperties(const Annotation& annotation)
{
    // Rules dereference textProperties straight after this test, so the has_value part must stay.
    // A text item without properties is skipped by them.
    return traitsOf(annotation.type).holdsText && annotation.textProperties.has_value();
}

std::array<std::optional<double>*, 4> cornersOf(Annotation& annotation)
{
    // The order is top left, top right, bottom left, bottom right. The individual corner command
    // pairs these pointers by index with its own array of radii, so both orders must change
    // together. The pointers reach into the given item and are good only as long as it is.
    return { &annotation.topLeftRadius, &annotation.topRightRadius, &annotation.bottomLeftRadius,
        &annotation.bottomRightRadius };
}

std::optional<double>& cornerOf(Annotation& annotation, CornerRadiusContext corner)
{
    switch (corner) {
    case CornerRadiusContext::topRight:
        return annotation.topRightRadius;
    case CornerRadiusContext::bottomLeft:
        return annotation.bottomLeftRadius;
    case CornerRadiusContext::bottomRight:
        return annotation.bottomRightRadius;
    default:
        // Besides topLeft this also catches the value for all corners, which has no single field.
        // The caller must handle that value before coming here, as the individual corner offset
        // does.
        return annotation.topLeftRadius;
    }
}

} // namespace

// ---- Stroke width ----

SetStrokeWidthCommand::SetStrokeWidthCommand(AnnotationManager& annotationManager)
    : DraggableValueCommand(describe(CommandId::setStrokeWidth, "Set Stroke Width",
        "Set the stroke width of selected annotations", std::nullopt, CommandGroup::Size))
    , annotationManager_(annotationManager)
{
}

void SetStrokeWidthCommand::setValue(double value, const ValueContext&, bool isPreview,
    const OriginalAnnotations& originalAnnotations)
{
    qCDebug(lcSetStrokeWidthCommand).noquote()
        << QStringLiteral("Setting stroke width to %1, isPreview: %2")
               .arg(roundTripText(value), flagText(isPreview));
    applyChange(
        annotationManager_, isPreview, originalAnnotations, QStringLiteral("Set Stroke Width"),
        [&](const std::vector<size_t>* positions) {
            // This lambda takes the positions of the selected items, which may be null, and passes
            // them on so that the edit can go straight to those items. It returns notRun because
            // no coordinate test is made along the way, which matches RangeCheck::none below.
            setWidth(value, positions);
            return RangeTest::notRun;
        },
        RangeCheck::none);
}

void SetStrokeWidthCommand::offsetValue(double offset, double, const ValueContext&, bool isPreview,
    const OriginalAnnotations& originalAnnotations)
{
    qCDebug(lcSetStrokeWidthCommand).noquote()
        << QStringLiteral("Offsetting stroke width by %1, isPreview: %2")
               .arg(roundTripText(offset), flagText(isPreview));
    applyChange(
        annotationManager_, isPreview, originalAnnotations, QStringLiteral("Offset Stroke Width"),
        [&](const std::vector<size_t>* positions) {
            // The commit still runs the whole method with a step of 0, so the widths are bounded
            // and written once more and the counter is raised, but the last drag step isn't added
            // twice.
            offsetWidth(isPreview ? offset : 0, positions);
            return RangeTest::notRun;
        },
        RangeCheck::none);
}

void SetStrokeWidthCommand::setWidth(double width, const std::vector<size_t>* positions)
{
    AnnotationManager& store = annotationManager_;
    // The bound is applied before the branch, so the width kept for an empty selection obeys the
    // same limits as the widths of items.
    const double bounded = AnnotationLimits::boundedLineWidth(width);
    // With nothing selected the value becomes the current stroke thickness. No item changes, so
    // the shape counter stays as it is.
    if (store.selectedAnnotations().isEmpty()) {
        store.setCurrentStrokeThickness(bounded);
        return;
    }
    applyToSelection(
        store,
        [bounded](Annotation& annotation) {
            if (hasStroke(annotation))
                annotation.thickness = bounded;
        },
        positions);
    raiseShapeCounter(store);
}

void SetStrokeWidthCommand::offsetWidth(double offset, const std::vector<size_t>* positions)
{
    AnnotationManager& store = annotationManager_;
    // Widths are compared exactly, and the set's size tells whether the selection agrees on one.
    // Two items at 3 with a step of 2 make one entry and both are set to 5. Items at 3 and 8 make
    // two entries and move to 5 and 10, as far as the limits allow.
    std::set<double> widths;
    if (store.selectedAnnotations().isEmpty()) {
        widths.insert(store.currentStrokeThickness());
    } else if (positions) {
        // The positions index the store's current list, so they must have been taken from that
        // list in its present order.
        for (const size_t position : *positions) {
            const Annotation& annotation = store.annotations()[position];
            if (hasStroke(annotation))
                widths.insert(annotation.thickness);
        }
    } else {
        for (const Annotation* annotation : selectedWhere(store, hasStroke))
            widths.insert(annotation->thickness);
    }
    // No entry at all means that the selected items have no stroke. The current thickness then
    // only serves as a start value: setWidth finds a selection, so it changes neither an item nor
    // the current thickness.
    if (widths.size() < 2) {
        const double width = widths.empty() ? store.currentStrokeThickness() : *widths.begin();
        setWidth(width + offset, positions);
        return;
    }
    // Different widths each move by the step, each stopping at the limits by itself.
    store.applyToSelectedAnnotations(
        [offset](Annotation& annotation) {
            if (hasStroke(annotation))
                annotation.thickness
                    = AnnotationLimits::boundedLineWidth(annotation.thickness + offset);
        },
        false, std::nullopt, false, true, true, true);
    raiseShapeCounter(store);
}

// ---- One corner radius for all corners ----

SetCornerRadiusCommand::SetCornerRadiusCommand(AnnotationManager& annotationManager)
    : DraggableValueCommand(describe(CommandId::setCornerRadius, "Set Corner Radius",
        "Set the corner radius of shapes", std::nullopt, CommandGroup::CornerRadius))
    , annotationManager_(annotationManager)
{
}

void SetCornerRadiusCommand::setValue(double value, const ValueContext&, bool isPreview,
    const OriginalAnnotations& originalAnnotations)
{
    qCDebug(lcSetCornerRadiusCommand).noquote()
        << QStringLiteral("Setting corner radius to %1, isPreview: %2")
               .arg(roundTripText(value), flagText(isPreview));
    applyChange(annotationManager_, isPreview, originalAnnotations,
        QStringLiteral("Set Corner Radius"), [&] { setRadius(value); });
}

void SetCornerRadiusCommand::offsetValue(double offset, double, const ValueContext&, bool isPreview,
    const OriginalAnnotations& originalAnnotations)
{
    // The step is settled before logging, so a commit logs 0 here, whereas the stroke width
    // command logs the offset it was given.
    const double effective = isPreview ? offset : 0;
    qCDebug(lcSetCornerRadiusCommand).noquote()
        << QStringLiteral("Offsetting corner radius by %1, isPreview: %2")
               .arg(roundTripText(effective), flagText(isPreview));
    applyChange(annotationManager_, isPreview, originalAnnotations,
        QStringLiteral("Offset Corner Radius"), [&] { offsetRadius(effective); });
}

void SetCornerRadiusCommand::setRadius(double radius)
{
    AnnotationManager& store = annotationManager_;
    // There is no current corner radius to fall back on, so an empty selection leaves everything
    // as it is.
    if (store.selectedAnnotations().isEmpty())
        return;
    // Only the lower end is bounded here: -4 becomes 0, while a large radius is stored as given.
    const double bounded = std::max(radius, 0.0);
    applyToSelection(store, [bounded](Annotation& annotation) {
        if (!takesRadius(annotation))
            return;
        // A corner's own radius takes precedence over cornerRadius, so all four are cleared first.
        // Otherwise a corner set earlier would keep its old radius and the shape wouldn't become
        // uniform.
        for (std::optional<double>* corner : cornersOf(annotation))
            corner->reset();
        annotation.cornerRadius = bounded;
    });
    raiseShapeCounter(store);
}

void SetCornerRadiusCommand::offsetRadius(double offset)
{
    AnnotationManager& store = annotationManager_;
    const std::vector<const Annotation*> shapes = selectedWhere(store, takesRadius);
    // One corner with its own radius anywhere in the selection is enough to make the loop below
    // look at the corners of all the shapes.
    const bool anyCornerSet = std::any_of(shapes.begin(), shapes.end(), [](const Annotation* a) {
        return a->topLeftRadius || a->topRightRadius || a->bottomLeftRadius || a->bottomRightRadius;
    });
    std::set<double> radii;
    for (const Annotation* shape : shapes) {
        if (!anyCornerSet) {
            radii.insert(shape->cornerRadius);
            continue;
        }
        // An unset corner counts with the shape's cornerRadius, since that is the radius it
        // follows. A shape with cornerRadius 8 and only its top left corner set to 4 adds 4 and 8,
        // so it counts as mixed even when it is the only one selected.
        for (const std::optional<double>& corner : { shape->topLeftRadius, shape->topRightRadius,
                 shape->bottomLeftRadius, shape->bottomRightRadius })
            radii.insert(corner.value_or(shape->cornerRadius));
    }
    // Nothing selected takes a radius, so no edit is made and the shape counter isn't raised.
    if (radii.empty())
        return;
    // All the radii agree, so the uniform setter can be used. It also clears corner values that
    // merely repeat the common radius.
    if (radii.size() == 1) {
        setRadius(std::max(*radii.begin() + offset, 0.0));
        return;
    }
    applyToSelection(store, [offset](Annotation& annotation) {
        if (!takesRadius(annotation))
            return;
        // Only corners with their own radius move here; unset ones stay unset and follow
        // cornerRadius, which moves below. With cornerRadius 8, top left 4 and a step of 3 the
        // result is cornerRadius 11 and top left 7. Each value stops at 0 by itself, so a step of
        // -5 gives 3 and 0 and the difference shrinks.
        for (std::optional<double>* corner : cornersOf(annotation)) {
            if (*corner)
                **corner = std::max(**corner + offset, 0.0);
        }
        annotation.cornerRadius = std::max(annotation.cornerRadius + offset, 0.0);
    });
    raiseShapeCounter(store);
}

// ---- One corner's radius ----

UpdateSelectedIndividualCornerRadiusCommand::UpdateSelectedIndividualCornerRadiusCommand(
    AnnotationManager& annotationManager)
    : DraggableValueCommand(
        describe(CommandId::updateIndividualCornerRadius, "Update Individual Corner Radius",
            "Update individual corner radius values for rectangles and snips", std::nullopt,
            CommandGroup::CornerRadius))
    , annotationManager_(annotationManager)
{
}

void UpdateSelectedIndividualCornerRadiusCommand::setValue(double value,
    const ValueContext& context, bool isPreview, const OriginalAnnotations& originalAnnotations)
{
    // The context has to name a corner. With any other alternative the call logs an error and
    // returns before applyChange, so nothing is altered.
    const CornerRadiusContext* corner = std::get_if<CornerRadiusContext>(&context);
    if (!corner) {
        qCCritical(lcUpdateSelectedIndividualCornerRadiusCommand)
            << "Invalid context type provided to executeSetValue";
        return;
    }
    qCDebug(lcUpdateSelectedIndividualCornerRadiusCommand).noquote()
        << QStringLiteral("Executing set value %1 for context %2, isPreview: %3")
               .arg(roundTripText(value), cornerRadiusContextName(*corner), flagText(isPreview));
    // Gives the value for the named corner, or for each corner when all are meant, and nothing for
    // the rest. A value of 6 for bottomLeft makes the array empty, empty, 6, empty, and the empty
    // entries leave their corners untouched.
    const auto given = [&](CornerRadiusContext which) {
        return *corner == which || *corner == CornerRadiusContext::all
            ? std::optional<double>(value)
            : std::nullopt;
    };
    const std::array<std::optional<double>, 4> radii { given(CornerRadiusContext::topLeft),
        given(CornerRadiusContext::topRight), given(CornerRadiusContext::bottomLeft),
        given(CornerRadiusContext::bottomRight) };
    AnnotationManager& store = annotationManager_;
    applyChange(store, isPreview, originalAnnotations, QStringLiteral("Set Corner Radius"), [&] {
        qCDebug(lcUpdateSelectedIndividualCornerRadiusCommand).noquote()
            << QStringLiteral("Executing update individual corner radius. TL: %1, TR: %2, BL: "
                              "%3, BR: %4, isPreview: true")
                   .arg(optionalNumberText(radii[0]), optionalNumberText(radii[1]),
                       optionalNumberText(radii[2]), optionalNumberText(radii[3]));
        applyToSelection(store, [&radii](Annotation& annotation) {
            if (!takesRadius(annotation))
                return;
            // Index i stands for the same corner in both arrays. cornerRadius isn't written, so
            // corners that have no radius of their own go on following it. A value of 0 is
            // accepted and makes a corner square even when cornerRadius is larger.
            const auto corners = cornersOf(annotation);
            for (size_t i = 0; i < corners.size(); ++i) {
                // A negative radius keeps what the corner had.
                if (radii[i] && *radii[i] >= 0)
                    *corners[i] = radii[i];
            }
        });
        raiseShapeCounter(store);
    });
}

void UpdateSelectedIndividualCornerRadiusCommand::offsetValue(double offset, double,
    const ValueContext& context, bool isPreview, const OriginalAnnotations& originalAnnotations)
{
    const CornerRadiusContext* corner = std::get_if<CornerRadiusContext>(&context);
    if (!corner) {
        qCCritical(lcUpdateSelectedIndividualCornerRadiusCommand)
            << "Invalid context type provided to offsetByValue";
        return;
    }
    const double effective = isPreview ? offset : 0;
    const QString name = cornerRadiusContextName(*corner);
    qCDebug(lcUpdateSelectedIndividualCornerRadiusCommand).noquote()
        << QStringLiteral("Executing offset %1 for context %2, isPreview: %3")
               .arg(roundTripText(effective), name, flagText(isPreview));
    AnnotationManager& store = annotationManager_;
    applyChange(store, isPreview, originalAnnotations, QStringLiteral("Offset Corner Radius"), [&] {
        qCDebug(lcUpdateSelectedIndividualCornerRadiusCommand).noquote()
            << QStringLiteral("Offsetting %1 by %2, isPreview: true")
                   .arg(name, roundTripText(effective));
        const CornerRadiusContext which = *corner;
        applyToSelection(store, [which, effective](Annotation& annotation) {
            if (!takesRadius(annotation))
                return;
            // The step starts from the radius the corner shows: its own, or cornerRadius when it
            // has none. The result is stored as the corner's own radius, even for a step of 0.
            // With cornerRadius 8 and an unset corner, a step of -3 stores 5 and a step of -10
            // stores 0.
            const auto offsetCorner = [&](std::optional<double>& radius) {
                radius = std::max(radius.value_or(annotation.cornerRadius) + effective, 0.0);
            };
            // The fallback is the same for all four corners because cornerRadius isn't changed in
            // the loop. This case must stay apart from cornerOf, which would change only the top
            // left corner.
            if (which == CornerRadiusContext::all) {
                for (std::optional<double>* radius : cornersOf(annotation))
                    offsetCorner(*radius);
            } else {
                offsetCorner(cornerOf(annotation, which));
            }
        });
        raiseShapeCounter(store);
    });
}

// ---- Text size ----

SetTextSizeCommand::SetTextSizeCommand(AnnotationManager& annotationManager)
    : DraggableValueCommand(describe(CommandId::setTextSize, "Set Text Size",
        "Set the text size of selected text annotations", std::nullopt, CommandGroup::Text))
    , annotationManager_(annotationManager)
{
}

void SetTextSizeCommand::setValue(double value, const ValueContext&, bool isPreview,
    const OriginalAnnotations& originalAnnotations)
{
    qCDebug(lcSetTextSizeCommand).noquote()
        << QStringLiteral("Setting text size to %1, isPreview: %2")
               .arg(roundTripText(value), flagText(isPreview));
    applyChange(
        annotationManager_, isPreview, originalAnnotations, QStringLiteral("Set Text Size"),
        [&] { setSize(value); }, RangeCheck::none);
}

void SetTextSizeCommand::offsetValue(double offset, double, const ValueContext&, bool isPreview,
    const OriginalAnnotations& originalAnnotations)
{
    const double effective = isPreview ? offset : 0;
    qCDebug(lcSetTextSizeCommand).noquote()
        << QStringLiteral("Offsetting text size by %1, isPreview: %2")
               .arg(roundTripText(effective), flagText(isPreview));
    applyChange(
        annotationManager_, isPreview, originalAnnotations, QStringLiteral("Offset Text Size"),
        [&] { offsetSize(effective); }, RangeCheck::none);
}

void SetTextSizeCommand::setSize(double size)
{
    AnnotationManager& store = annotationManager_;
    const double bounded = AnnotationLimits::boundedTextSize(size);
    // With nothing selected the size becomes the current font size. No item is edited on this
    // branch, so the selection bounds and the app state are brought up to date by explicit calls.
    if (store.selectedAnnotations().isEmpty()) {
        store.interaction().setCurrentFontSize(bounded);
        store.updateSelectedAnnotationsBounds();
        store.setAppStateNeedsUpdate(true);
    } else {
        applyToSelection(store, [bounded](Annotation& annotation) {
            if (isTextWithProperties(annotation))
                annotation.textProperties->fontSize = bounded;
        });
    }
    // Raised on both branches, so a change of the current font size counts as a text change too.
    raiseTextCounter(store);
}

void SetTextSizeCommand::offsetSize(double offset)
{
    AnnotationManager& store = annotationManager_;
    std::set<double> sizes;
    for (const Annotation* text : selectedWhere(store, isTextWithProperties))
        sizes.insert(text->textProperties->fontSize);
    // No entry means an empty selection or one without text properties. In the first case setSize
    // steps the current font size; in the second it changes no size. Sizes 12 and 20 with a step
    // of 4 skip this branch and become 16 and 24, within the limits.
    if (sizes.size() < 2) {
        const double size = sizes.empty() ? store.interaction().currentFontSize() : *sizes.begin();
        setSize(size + offset);
        return;
    }
    applyToSelection(store, [offset](Annotation& annotation) {
        if (isTextWithProperties(annotation))
            annotation.textProperties->fontSize
                = AnnotationLimits::boundedTextSize(annotation.textProperties->fontSize + offset);
    });
    raiseTextCounter(store);
}

// ---- Line height ----

SetLineHeightCommand::SetLineHeightCommand(AnnotationManager& annotationManager)
    : DraggableValueCommand(describe(CommandId::setLineHeight, "Set Line Height",
        "Set the line height of selected text annotations",
        VisualAid::icon(QStringLiteral("text.linebreak")), CommandGroup::Text))
    , annotationManager_(annotationManager)
{
}

void SetLineHeightCommand::setValue(double value, const ValueContext&, bool isPreview,
    const OriginalAnnotations& originalAnnotations)
{
    // Zero and negative values stand for the automatic line height, which is stored as an empty
    // optional.
    const std::optional<double> lineHeight
        = value > 0 ? std::optional<double>(value) : std::nullopt;
    qCDebug(lcSetLineHeightCommand).noquote()
        << QStringLiteral("Setting line height to %1, isPreview: %2")
               .arg(optionalNumberText(lineHeight), flagText(isPreview));
    applyChange(annotationManager_, isPreview, originalAnnotations,
        QStringLiteral("Set Line Height"), [&] { setLineHeight(lineHeight); });
}

void SetLineHeightCommand::offsetValue(double offset, double, const ValueContext&, bool isPreview,
    const OriginalAnnotations& originalAnnotations)
{
    const double effective = isPreview ? offset : 0;
    qCDebug(lcSetLineHeightCommand).noquote()
        << QStringLiteral("Offsetting line height by %1, isPreview: %2")
               .arg(roundTripText(effective), flagText(isPreview));
    applyChange(annotationManager_, isPreview, originalAnnotations,
        QStringLiteral("Offset Line Height"), [&] { offsetLineHeight(effective); });
}

void SetLineHeightCommand::setLineHeight(std::optional<double> lineHeight)
{
    // There is no current line height to set for an empty selection, so only selected items with
    // text properties can change.
    applyToSelection(annotationManager_, [lineHeight](Annotation& annotation) {
        if (isTextWithProperties(annotation))
            annotation.textProperties->lineHeight = lineHeight;
    });
    raiseTextCounter(annotationManager_);
}

void SetLineHeightCommand::offsetLineHeight(double offset)
{
    // An automatic line height counts as 1 wherever it is read as a number.
    std::set<double> heights;
    // This test is wider than isTextWithProperties and lets in texts without properties, so the
    // loop must check before it dereferences them.
    const std::vector<const Annotation*> texts = selectedWhere(annotationManager_,
        [](const Annotation& annotation) { return traitsOf(annotation.type).holdsText; });
    for (const Annotation* text : texts) {
        if (text->textProperties)
            heights.insert(text->textProperties->lineHeight.value_or(1.0));
    }
    if (texts.empty())
        heights.insert(1.0);
    // An automatic height and an explicit 1 fall together in the set. Such a selection counts as
    // uniform, and a step of 0.5 sets both to 1.5.
    if (heights.size() < 2) {
        const double height = heights.empty() ? 1.0 : *heights.begin();
        setLineHeight(std::max(height + offset, 0.0));
        return;
    }
    // Each text moves from its own height, and an automatic one becomes explicit: heights of 1.2
    // and automatic with a step of 0.25 end at 1.45 and 1.25. The lower stop is 0.
    applyToSelection(annotationManager_, [offset](Annotation& annotation) {
        if (isTextWithProperties(annotation))
            annotation.textProperties->lineHeight
                = std::max(annotation.textProperties->lineHeight.value_or(1.0) + offset, 0.0);
    });
    raiseTextCounter(annotationManager_);
}
