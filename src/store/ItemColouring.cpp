// The current colour style and the selection's colours, the recent colours, gradients given to
// the style and the selection, and colour-pick mode.

#include "store/ItemColouring.h"

#include "store/AnnotationManager.h"
#include "store/InteractionState.h"

#include "extensions/ColorExtensions.h"
#include "models/AnnotationKind.h"
#include "store/AnnotationManagerLogging.h"
#include "store/ChangeColorContext.h"
#include "store/ItemChangeSteps.h"
#include "store/UndoStep.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace {

// The most entries the recent colours settle at; addToRecentColors drops the oldest one beyond it.
constexpr size_t maximumRecentColors = 30;

} // namespace

ItemColouring::ItemColouring(AnnotationManager& store)
    : store_(store)
{
}

// The copies come in paint order, not in the order of the ids. A repeated id gives one copy, an id
// that is not on the board gives none, and absent ids give an empty list.
std::vector<Annotation> ItemColouring::annotationCopies(
    const AnnotationManager& store, const std::optional<std::vector<QUuid>>& ids)
{
    if (!ids)
        return {};
    const QSet<QUuid> wanted(ids->begin(), ids->end());
    std::vector<Annotation> copies;
    for (const Annotation& annotation : store.annotations()) {
        if (wanted.contains(annotation.id))
            copies.push_back(Annotation::copy(annotation, true));
    }
    return copies;
}

// Keeps the list newest first and without equal entries, so using a known colour again moves it to
// the front.
void ItemColouring::addToRecentColors(const ColorStyle& style)
{
    const std::vector<ColorStyle>& current = store_.recentColors();
    const auto equal = std::find(current.begin(), current.end(), style);
    if (equal != current.end() && equal == current.begin())
        return; // already first: the stored entry keeps its exact value
    std::vector<ColorStyle> recents = current;
    // The iterator belongs to the store's list, so it is turned into an offset before erasing from
    // the copy. With [A, B, C] and C used again, the offset is 2, the copy becomes [A, B] and then
    // [C, A, B].
    if (equal != current.end())
        recents.erase(recents.begin() + (equal - current.begin()));
    // Inserting a new colour into a full list makes 31 entries, and the check below takes it back
    // to 30 by dropping the last.
    recents.insert(recents.begin(), style);
    // A longer list restored from storage loses one entry per call, never more.
    if (recents.size() > maximumRecentColors)
        recents.pop_back();
    store_.setRecentColors(std::move(recents));
}

// Changes the style for new items and leaves the selected ones alone. A preview sets the style and
// refreshes the colour views but adds no undo step.
void ItemColouring::updateCurrentStyle(const ColorStyle& newStyle, bool isPreview)
{
    const ColorStyle previous = store_.currentStyle();
    store_.setCurrentStyle(newStyle);
    // The typed empty vector picks the ItemColors overload, which a bare {} would leave ambiguous.
    // With both lists empty, undo and redo restore the style and touch no item.
    if (!isPreview)
        registerUndoForColorStyleChange(
            previous, store_.currentStyle(), std::vector<ItemColors>(), {});
    store_.setColorNeedsUpdateCounter(store_.colorNeedsUpdateCounter() + 1);
}

void ItemColouring::setCurrentColor(const Color& color, bool preserveOpacity)
{
    qCDebug(lcAnnotationManager) << "Setting the current colour";
    if (store_.isInColorPickMode()) {
        // The local shared pointer keeps the context alive during the update, even if something it
        // triggers drops the colour change. Without a context the pick only ends the mode.
        if (const std::shared_ptr<ChangeColorContext> context
            = store_.interaction().changeColorContext()) {
            context->updateColor(color, false);
            addToRecentColors(ColorStyle(color));
            QGuiApplication::clipboard()->setText(hexString(color));
        }
        exitColorPickMode();
        return;
    }
    const ColorStyle previous = store_.currentStyle();
    Color applied = color;
    // Takes red, green and blue from the new colour and the opacity from the previous style: an
    // opaque red (1, 0, 0, 1) over a style at 0.4 becomes (1, 0, 0, 0.4).
    if (preserveOpacity) {
        const ColorComponents c = components(color);
        applied = { c.red, c.green, c.blue, previous.leadingOpacity() };
    }
    const ColorStyle style(applied);
    store_.setCurrentStyle(style);
    // Only the colours change (no bounds are recomputed), so only they are kept for the undo.
    std::vector<ItemColors> before = itemColors(store_, store_.selectedAnnotations());
    store_.applyToSelectedAnnotations(
        [&style](Annotation& annotation) {
            annotation.borderStyle = style;
            // An item that holds a picture takes the colour on its border only and keeps its fill
            // style.
            if (!traitsOf(annotation.type).holdsPicture)
                annotation.fillStyle = style;
        },
        false, std::nullopt, false, true, true, true);
    registerUndoForColorStyleChange(
        previous, style, std::move(before), itemColors(store_, store_.selectedAnnotations()));
}

// Each item keeps its own colours and only their opacity changes, so a red and a blue item set to
// 0.5 stay red and blue. The current style is handled the same way.
void ItemColouring::setOpacity(double opacity)
{
    const ColorStyle previous = store_.currentStyle();
    const ColorStyle style = previous.withOpacity(opacity);
    // Taken before applyToSelectedAnnotations runs, as the undo needs the items as they were; the
    // matching copies are taken right after it.
    const std::vector<Annotation> before = store_.selectedAnnotationsInPaintOrder();
    store_.setCurrentStyle(style);
    store_.applyToSelectedAnnotations(
        [opacity](Annotation& annotation) {
            annotation.fillStyle = annotation.fillStyle.withOpacity(opacity);
            annotation.borderStyle = annotation.borderStyle.withOpacity(opacity);
        },
        true, std::nullopt, false, true, true, true);
    registerUndoForColorStyleChange(
        previous, style, before, store_.selectedAnnotationsInPaintOrder());
}

// Lists the two styles of each wanted item in paint order, skipping ids that are not on the board.
// Calling it before and after an edit gives the two sides of an undo step.
std::vector<ItemColouring::ItemColors> ItemColouring::itemColors(
    const AnnotationManager& store, const QSet<QUuid>& ids)
{
    std::vector<ItemColors> colors;
    colors.reserve(size_t(ids.size()));
    for (const Annotation& annotation : store.annotations()) {
        if (ids.contains(annotation.id))
            colors.push_back({ annotation.id, annotation.borderStyle, annotation.fillStyle });
    }
    return colors;
}

// Writes back only the two styles, by id, so the item's other values stay as they are at that
// moment. The batch joins the updates into one publication.
void ItemColouring::restoreItemColors(const std::vector<ItemColors>& colors)
{
    AnnotationManager::AnnotationsBatch batch(store_);
    for (const ItemColors& entry : colors) {
        store_.updateAnnotation(entry.id, [&entry](Annotation& annotation) {
            annotation.borderStyle = entry.borderStyle;
            annotation.fillStyle = entry.fillStyle;
        });
    }
}

void ItemColouring::registerUndoForColorStyleChange(const ColorStyle& oldCurrentStyle,
    const ColorStyle& newCurrentStyle, const std::vector<Annotation>& itemsBefore,
    const std::vector<Annotation>& itemsAfter)
{
    // Shared, not copied: the step's handlers are copied as the history moves them.
    const auto originals = std::make_shared<const std::vector<Annotation>>(itemsBefore);
    const auto modifieds = std::make_shared<const std::vector<Annotation>>(itemsAfter);
    // The handlers capture the store through this reference and not this object, because they run
    // long after the call and an ItemColouring may be a temporary.
    AnnotationManager& store = store_;
    registerColorStyleStep(
        oldCurrentStyle, newCurrentStyle, [&store, originals] { restoreItems(store, *originals); },
        [&store, modifieds] { restoreItems(store, *modifieds); });
}

// The lighter variant for edits that change nothing but colours: it keeps an id and two styles per
// item where the other overload keeps whole items.
void ItemColouring::registerUndoForColorStyleChange(const ColorStyle& oldCurrentStyle,
    const ColorStyle& newCurrentStyle, std::vector<ItemColors> originalColors,
    std::vector<ItemColors> modifiedColors)
{
    const auto originals
        = std::make_shared<const std::vector<ItemColors>>(std::move(originalColors));
    const auto modifieds
        = std::make_shared<const std::vector<ItemColors>>(std::move(modifiedColors));
    AnnotationManager& store = store_;
    registerColorStyleStep(
        oldCurrentStyle, newCurrentStyle,
        [&store, originals] { ItemColouring(store).restoreItemColors(*originals); },
        [&store, modifieds] { ItemColouring(store).restoreItemColors(*modifieds); });
}

// Both overloads meet here and differ only in the restore functions they pass. Each side of the
// step sets its current style first and then runs its restore.
void ItemColouring::registerColorStyleStep(const ColorStyle& oldCurrentStyle,
    const ColorStyle& newCurrentStyle, std::function<void()> restoreOriginals,
    std::function<void()> restoreModifieds)
{
    qCDebug(lcAnnotationManager) << "Registering undo for a colour style change";
    registerUndoStep(store_.undoManager(), &store_,
        colorStyleChangeStep(store_, oldCurrentStyle, newCurrentStyle, std::move(restoreOriginals),
            std::move(restoreModifieds)));
}

// ---- Gradients ----

void ItemColouring::setCurrentGradient(const std::vector<Color>& colors,
    const std::optional<std::vector<double>>& positions, UnitPoint startPoint, UnitPoint endPoint,
    bool preserveOpacity)
{
    // Read before the style is replaced, as it supplies both the opacity to preserve and the style
    // that undo returns to.
    const ColorStyle previous = store_.currentStyle();
    ColorStyle style = ColorStyle::gradient(
        colors, ColorStyle::validatedPositions(colors.size(), positions), startPoint, endPoint);
    if (preserveOpacity)
        style = style.withOpacity(previous.leadingOpacity());
    store_.setCurrentStyle(style);
    const std::vector<Annotation> before = store_.selectedAnnotationsInPaintOrder();
    store_.applyToSelectedAnnotations(
        [&style](Annotation& annotation) {
            annotation.fillStyle = style;
            annotation.borderStyle = style;
        },
        true, std::nullopt, false, true, true, true);
    registerUndoForColorStyleChange(
        previous, style, before, store_.selectedAnnotationsInPaintOrder());
}

// With ids given, only those items change and the current style stays. Without them the gradient
// becomes the current style and goes to the selection. A given but empty list does not fall back
// to the selection.
void ItemColouring::updateGradient(const std::vector<Color>& colors,
    const std::optional<std::vector<double>>& positions, UnitPoint startPoint, UnitPoint endPoint,
    const std::optional<std::vector<QUuid>>& annotationIds)
{
    const ColorStyle gradient = ColorStyle::gradient(
        colors, ColorStyle::validatedPositions(colors.size(), positions), startPoint, endPoint);
    std::vector<QUuid> targets;
    if (annotationIds) {
        targets = *annotationIds;
    } else {
        store_.setCurrentStyle(gradient);
        targets = selectedIdsInPaintOrder(store_);
    }
    // With no targets there is no undo step and no counter is raised; a current style set above
    // stays set.
    if (targets.empty())
        return;
    const std::vector<Annotation> before = annotationCopies(store_, targets);
    std::vector<Annotation> after;
    {
        // The scope closes the batch before the undo step is registered and the counters are
        // raised, so the item changes are finished by then.
        AnnotationManager::AnnotationsBatch batch(store_);
        for (const QUuid& id : targets) {
            store_.updateAnnotation(id, [&gradient, &after](Annotation& annotation) {
                annotation.borderStyle = gradient;
                annotation.fillStyle = gradient;
                // Copied inside the update, after both styles are set, so it holds the new values.
                // This list follows the targets' order while the earlier one follows paint order,
                // which does no harm because restoring goes by id.
                after.push_back(Annotation::copy(annotation, true));
            });
        }
    }
    store_.registerUndoForSelectedAnnotations(before, after);
    store_.setTextNeedsUpdateCounter(store_.textNeedsUpdateCounter() + 1);
    store_.setShapeNeedsUpdateCounter(store_.shapeNeedsUpdateCounter() + 1);
    store_.setColorNeedsUpdateCounter(store_.colorNeedsUpdateCounter() + 1);
}

// ---- Colour-pick mode ----

bool ItemColouring::isColorSelectorShown() const
{
    // There may be no palette at all, which counts as the selector not being shown.
    const CommandPaletteState* palette = store_.commandPalette();
    return palette && palette->isShowingColorSelector();
}

void ItemColouring::toggleColorPickMode()
{
    store_.setIsInColorPickMode(!store_.isInColorPickMode());
    // Picking needs something to colour: with another tool active and nothing selected, the move
    // tool is switched on and the last item in paint order is selected. The check for an empty
    // board guards back(), which is undefined on an empty list.
    if (store_.currentTool() != AnnotationType::move && store_.selectedAnnotations().isEmpty()) {
        store_.setCurrentTool(AnnotationType::move, false);
        if (!store_.annotations().empty())
            store_.selectAnnotation(store_.annotations().back());
        // Set outright and not toggled, so this branch ends with the mode on whatever the flip
        // above gave.
        store_.setIsInColorPickMode(true);
    }
    if (!store_.isInColorPickMode() || isColorSelectorShown())
        return;
    const std::shared_ptr<ChangeColorContext> previous = store_.interaction().changeColorContext();
    std::optional<std::vector<QUuid>> targets;
    // The items of a colour change already in progress take precedence over the selection. If
    // there are neither, the targets stay empty and the new context is given no ids.
    if (previous && previous->annotationIds())
        targets = previous->annotationIds();
    else if (!store_.selectedAnnotations().isEmpty())
        targets = selectedIdsInPaintOrder(store_);
    // The new context takes over the focused stop and the selection setting of the one it
    // replaces, so picking goes on at the same stop. Without a previous one it starts at stop 0
    // with the setting on.
    store_.interaction().startColorChange(std::make_shared<ChangeColorContext>(store_,
        store_.interaction().colorEditCommands(), store_.currentStyle(), std::move(targets),
        std::nullopt, false, previous ? previous->focusedStopIndex : 0,
        previous ? previous->updateCurrentColorWithSelections() : true));
}

void ItemColouring::exitColorPickMode()
{
    store_.setIsInColorPickMode(false);
    // The colour selector keeps its colour edit while it is shown.
    if (!isColorSelectorShown())
        store_.interaction().dropColorChange();
}

// Only builds the context; it becomes the colour change in progress once it is handed to
// startColorChange. The commands pointer is read now, so a context made before the commands are
// set holds null.
std::shared_ptr<ChangeColorContext> ItemColouring::createChangeColorContext(const ColorStyle& style,
    const std::vector<QUuid>& annotationIds, int focusedStopIndex, bool updateCurrentColor)
{
    return std::make_shared<ChangeColorContext>(store_, store_.interaction().colorEditCommands(),
        style, annotationIds, std::nullopt, false, focusedStopIndex, updateCurrentColor);
}
