// Adding and removing stops of the gradient a colour change edits, and opening the colour
// selector on one stop of an item.

#include "store/GradientStopEditing.h"

#include "extensions/ColorExtensions.h"
#include "platform/UuidText.h"
#include "store/AnnotationManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/ChangeColorContext.h"
#include "store/InteractionState.h"
#include "store/ItemColouring.h"
#include "utils/GradientHelper.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Positions within this of a click position name the stop there.
constexpr double stopMatchTolerance = 0.01;

// Each step logs under one fixed prefix, so a run can be followed by filtering on it. With
// noquote() the text is printed as it is; QDebug would otherwise put a QString in quotes and
// escape it.
void logAdd(const QString& message)
{
    qCDebug(lcAnnotationManager).noquote() << "addColorStopToGradient: " + message;
}

void logRemove(const QString& message)
{
    qCDebug(lcAnnotationManager).noquote() << "removeColorStopFromGradient: " + message;
}

// QString::number() gives six significant digits by default, so two positions that differ further
// down look equal in the log although the stop operations tell them apart.
QString positionsText(const std::vector<double>& positions)
{
    QStringList texts;
    for (double position : positions)
        texts << QString::number(position);
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// The gradient with one position per colour: a stored list of another length is replaced by
// the default positions, so that the stop operations never index past either list.
Gradient consistent(Gradient gradient)
{
    if (gradient.positions.size() != gradient.colors.size())
        gradient.positions = ColorStyle::defaultPositions(gradient.colors.size());
    return gradient;
}

} // namespace

// Keeps only a reference: the store has to outlive this object.
GradientStopEditing::GradientStopEditing(AnnotationManager& store)
    : store_(store)
{
}

// Returns a copy, so the caller can go on working from the style as it was while applyStopEdit()
// rewrites the items and the current style.
ColorStyle GradientStopEditing::styleToUpdate(const ChangeColorContext& context) const
{
    const std::optional<std::vector<QUuid>>& ids = context.annotationIds();
    // A change that follows the current style edits that style even when it also names items; a
    // missing and an empty id list are treated alike.
    if (context.updateCurrentColorWithSelections() || !ids || ids->empty())
        return store_.currentStyle();
    const std::vector<Annotation>& annotations = store_.annotations();
    // Only the first id is looked up. With ids {A, B} and A gone, the board's first item supplies
    // the style, not B.
    if (const std::optional<qsizetype> index = store_.indexOfAnnotation(ids->front()))
        return annotations[size_t(*index)].borderStyle;
    // An empty board has no first item to fall back to.
    return annotations.empty() ? store_.currentStyle() : annotations.front().borderStyle;
}

// Writes the finished style; both stop operations end here. The caller derives `hasTargets` from
// the item copies it took beforehand. With targets, the current style is written as well only if
// the change follows it; without targets it is always written.
void GradientStopEditing::applyStopEdit(const ChangeColorContext& context, bool hasTargets,
    const ColorStyle& newStyle, bool currentStyleIsPreview, const QString& itemsMessage,
    const QString& styleMessage)
{
    if (hasTargets) {
        qCDebug(lcAnnotationManager).noquote() << itemsMessage;
        // Border and fill receive the same style, so a fill that differed from the border takes
        // over the border's edited gradient or colour.
        store_.applyToSelectedAnnotations(
            [&newStyle](Annotation& annotation) {
                annotation.borderStyle = newStyle;
                annotation.fillStyle = newStyle;
            },
            true, context.annotationIds(), false, true, true, true);
        if (!context.updateCurrentColorWithSelections())
            return;
    }
    qCDebug(lcAnnotationManager).noquote() << styleMessage;
    ItemColouring(store_).updateCurrentStyle(newStyle, currentStyleIsPreview);
}

// Works on copies first: the new gradient is complete before anything in the store changes, and
// each early return leaves the store as it was. The edit then runs between two snapshots of items
// and current style, from which the undo step is built.
void GradientStopEditing::addColorStopToGradient(double position)
{
    qCDebug(lcAnnotationManager).noquote()
        << "addColorStopToGradient called with position: " + QString::number(position);
    // Holding the shared pointer keeps this change alive to the end of the method, even if the
    // interaction state moves on to another one meanwhile.
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    if (!context) {
        logAdd(QStringLiteral("Early return - changeColorContext is nil"));
        return;
    }
    logAdd(QStringLiteral("Context found, updateCurrentColorWithSelections: ")
        + (context->updateCurrentColorWithSelections() ? "true" : "false")
        + QStringLiteral(", annotationIds: ") + uuidListText(context->annotationIds()));
    const ColorStyle style = styleToUpdate(*context);
    logAdd(QStringLiteral("Style to update determined"));
    if (!style.isGradient()) {
        logAdd(QStringLiteral("Early return - styleToUpdate is not a gradient"));
        return;
    }
    // The two lists must have equal lengths before an index found in the positions is used on the
    // colours.
    Gradient gradient = consistent(style.gradientValue());
    logAdd(QStringLiteral("Gradient found with %1 colors and %2 positions")
               .arg(gradient.colors.size())
               .arg(gradient.positions.size()));
    logAdd(QStringLiteral("Current positions: ") + positionsText(gradient.positions));

    // std::clamp() would hand NaN back, as its comparisons with NaN are false, so NaN is sent to
    // the end of the axis. Otherwise 1.7 becomes 1 and -0.2 becomes 0.
    const double clamped = std::isnan(position) ? 1.0 : std::clamp(position, 0.0, 1.0);
    logAdd(QStringLiteral("Position clamped from %1 to %2").arg(position).arg(clamped));
    // Finds the first stop strictly beyond the position, so a new stop goes behind those already
    // at it. With positions 0, 0.5, 1 and a click at 0.5 the index is 2, giving 0, 0.5, 0.5, 1; at
    // 1 nothing lies beyond and the stop is appended. An ascending list stays ascending.
    const auto after = std::find_if(gradient.positions.begin(), gradient.positions.end(),
        [clamped](double existing) { return existing > clamped; });
    const auto insertion = size_t(after - gradient.positions.begin());
    logAdd(QStringLiteral("Insertion index determined: %1").arg(insertion));
    // Must come before the insertions: the colour is read from the old gradient, whose lists still
    // match each other.
    const Color color = interpolateColorForPosition(clamped, gradient.colors, gradient.positions);
    logAdd(QStringLiteral("New color interpolated"));
    // Colour and position go in at the same index, which keeps each colour paired with its
    // position.
    gradient.colors.insert(gradient.colors.begin() + qsizetype(insertion), color);
    gradient.positions.insert(gradient.positions.begin() + qsizetype(insertion), clamped);
    logAdd(QStringLiteral("Color and position inserted. New count: %1 colors, %2 positions")
               .arg(gradient.colors.size())
               .arg(gradient.positions.size()));
    const ColorStyle newStyle(std::move(gradient));
    logAdd(QStringLiteral("New gradient style created"));

    // The snapshot has to precede applyStopEdit(), or undo would restore the edited items. An
    // empty result means that the change has no items to write to, and the edit goes to the
    // current style.
    const std::vector<Annotation> before
        = ItemColouring::annotationCopies(store_, context->annotationIds());
    logAdd(QStringLiteral("Original annotations count: %1").arg(before.size()));
    const ColorStyle previousStyle = store_.currentStyle();
    logAdd(QStringLiteral("Original current style saved"));
    // The current style is written as a preview here, whereas removing a stop passes false.
    applyStopEdit(*context, !before.empty(), newStyle, true,
        QStringLiteral("addColorStopToGradient: Applying new style to selected annotations"),
        QStringLiteral("addColorStopToGradient: Updating current style"));
    const std::vector<Annotation> afterCopies
        = ItemColouring::annotationCopies(store_, context->annotationIds());
    logAdd(QStringLiteral("Modified annotations count: %1").arg(afterCopies.size()));
    // The change is fetched again instead of using `context`, so the focus goes to the one open
    // after the edit. The insertion index is the new stop's own index.
    if (const std::shared_ptr<ChangeColorContext>& current
        = store_.interaction().changeColorContext())
        current->focusedStopIndex = int(insertion);
    logAdd(QStringLiteral("Focused stop index set to: %1").arg(insertion));
    // The current style is read after the edit, so the undo step holds both sides of the change
    // for the style as well as for the items.
    ItemColouring(store_).registerUndoForColorStyleChange(
        previousStyle, store_.currentStyle(), before, afterCopies);
    logAdd(QStringLiteral("Undo registered for color style change"));
    logAdd(QStringLiteral("Method completed successfully"));
}

void GradientStopEditing::handleGradientLineClick(const QUuid& annotationId, double position)
{
    const std::optional<Annotation> annotation = store_.getAnnotationById(annotationId);
    if (!annotation)
        return;
    // The colour change has to be opened first: addColorStopToGradient() takes no item, but finds
    // what to edit through the change that is open in the interaction state.
    store_.interaction().startColorChange(ItemColouring(store_).createChangeColorContext(
        annotation->borderStyle, { annotationId }, 0, false));
    addColorStopToGradient(position);
    // `annotation` is a copy from before the stop was added, so the item is read anew to see the
    // new positions.
    const std::optional<Annotation> changed = store_.getAnnotationById(annotationId);
    if (!changed || !changed->borderStyle.isGradient())
        return;
    const std::vector<double>& positions = changed->borderStyle.gradientValue().positions;
    // The scan ends at the first stop strictly nearer than the tolerance. A click at 0.25 on a
    // gradient from 0 to 1 gives 0, 0.25, 1 and opens index 1. If no stop is that near, no
    // selector opens.
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (std::abs(positions[i] - position) < stopMatchTolerance) {
            openColorSelectorForGradientStop(annotationId, int(i));
            return;
        }
    }
}

// The stop is checked before anything changes, so an invalid one leaves selection, colour change
// and pick mode untouched.
void GradientStopEditing::openColorSelectorForGradientStop(const QUuid& annotationId, int stopIndex)
{
    const std::optional<Annotation> annotation = store_.getAnnotationById(annotationId);
    // The order of the tests matters: the item must exist before its style is read, and the style
    // must be a gradient before its stops are counted.
    const bool valid = annotation && annotation->borderStyle.isGradient() && stopIndex >= 0
        && size_t(stopIndex) < annotation->borderStyle.gradientValue().colors.size();
    if (!valid) {
        qCWarning(lcAnnotationManager) << "Cannot open color selector for invalid gradient stop";
        return;
    }
    qCDebug(lcAnnotationManager).noquote()
        << QStringLiteral("Opening color selector for gradient stop %1 on annotation ")
                .arg(stopIndex)
            + annotationId.toString(QUuid::WithoutBraces);
    if (!store_.selectedAnnotations().contains(annotationId))
        store_.selectAnnotation(*annotation);
    store_.interaction().startColorChange(std::make_shared<ChangeColorContext>(store_,
        store_.interaction().colorEditCommands(), annotation->borderStyle,
        std::vector<QUuid> { annotationId }, std::nullopt, false, stopIndex, false));
    // The store may have no command palette; the colour change is then still replaced and pick
    // mode still left.
    if (CommandPaletteState* palette = store_.commandPalette())
        palette->showColorSelector();
    if (store_.isInColorPickMode())
        store_.setIsInColorPickMode(false);
}

void GradientStopEditing::removeColorStopFromGradient(int stopIndex)
{
    qCDebug(lcAnnotationManager).noquote()
        << QStringLiteral("removeColorStopFromGradient called with stopIndex: %1").arg(stopIndex);
    // This pointer keeps the old change alive after startColorChange() replaces it below; its ids
    // and flag are still read then.
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    if (!context) {
        logRemove(QStringLiteral("Early return - changeColorContext is nil"));
        return;
    }
    logRemove(QStringLiteral("Context found, focusedStopIndex: %1").arg(context->focusedStopIndex));
    const ColorStyle style = styleToUpdate(*context);
    logRemove(QStringLiteral("Style to update determined"));
    if (!style.isGradient()) {
        logRemove(QStringLiteral("Early return - styleToUpdate is not a gradient"));
        return;
    }
    Gradient gradient = consistent(style.gradientValue());
    const int count = int(gradient.colors.size());
    logRemove(QStringLiteral("Gradient found with %1 colors and %2 positions")
                  .arg(count)
                  .arg(gradient.positions.size()));
    // Also covers a gradient without colours: with a count of 0 no index passes, so at least one
    // colour exists from here on.
    if (stopIndex < 0 || stopIndex >= count) {
        logRemove(QStringLiteral("Invalid stop index %1").arg(stopIndex));
        return;
    }
    // Taken before either branch edits anything, as the undo step needs the state from before the
    // removal.
    const std::vector<Annotation> before
        = ItemColouring::annotationCopies(store_, context->annotationIds());
    const ColorStyle previousStyle = store_.currentStyle();

    ColorStyle newStyle;
    // Stays 0 when the result is a solid colour.
    int focusedIndex = 0;
    // Removing one of two stops leaves a single colour, so the style turns solid: removing stop 0
    // keeps colour 1, removing stop 1 keeps colour 0.
    if (count <= 2) {
        logRemove(QStringLiteral("Converting to solid color (only %1 stops remaining)").arg(count));
        // A one-stop gradient has no other stop: its own colour remains.
        const int remaining = count == 1 || stopIndex != 0 ? 0 : 1;
        const Color& color = gradient.colors[size_t(remaining)];
        logRemove(QStringLiteral("Using color from stop %1").arg(remaining));
        newStyle = ColorStyle(color);
        ItemColouring(store_).addToRecentColors(newStyle);
        applyStopEdit(*context, !before.empty(), newStyle, false,
            QStringLiteral(
                "removeColorStopFromGradient: Applying solid color to selected annotations"),
            QStringLiteral("removeColorStopFromGradient: Updating current style to solid color"));
        logRemove(QStringLiteral("Updating context for solid color mode"));
    } else {
        logRemove(QStringLiteral("Removing stop %1 from gradient").arg(stopIndex));
        // The same index leaves both lists, so the remaining colours keep their own positions.
        gradient.colors.erase(gradient.colors.begin() + stopIndex);
        gradient.positions.erase(gradient.positions.begin() + stopIndex);
        const int newCount = int(gradient.colors.size());
        logRemove(QStringLiteral("Removed stop at index %1. New count: %2 colors")
                      .arg(stopIndex)
                      .arg(newCount));
        // Focus moves to the stop that takes the removed one's place, or to the new last one. Of
        // four stops, removing 1 focuses 1, formerly stop 2; removing 3 focuses 2.
        focusedIndex = stopIndex < newCount ? stopIndex : newCount - 1;
        logRemove(QStringLiteral("New focused index: %1").arg(focusedIndex));
        newStyle = ColorStyle(std::move(gradient));
        applyStopEdit(*context, !before.empty(), newStyle, false,
            QStringLiteral(
                "removeColorStopFromGradient: Applying new gradient to selected annotations"),
            QStringLiteral("removeColorStopFromGradient: Updating current style to new gradient"));
        if (const std::shared_ptr<ChangeColorContext>& current
            = store_.interaction().changeColorContext())
            current->focusedStopIndex = focusedIndex;
        logRemove(QStringLiteral("Updating context for gradient mode"));
    }
    // The new change starts from the result but carries over the old item ids and the flag for
    // following the current style, so the next edit reaches the same targets.
    store_.interaction().startColorChange(std::make_shared<ChangeColorContext>(store_,
        store_.interaction().colorEditCommands(), newStyle, context->annotationIds(), std::nullopt,
        false, focusedIndex, context->updateCurrentColorWithSelections()));
    const std::vector<Annotation> after
        = ItemColouring::annotationCopies(store_, context->annotationIds());
    // Both branches share this one step, so turning a gradient into a solid colour is undone just
    // like removing a stop from a longer gradient.
    ItemColouring(store_).registerUndoForColorStyleChange(
        previousStyle, store_.currentStyle(), before, after);
    logRemove(QStringLiteral("Method completed successfully"));
}
