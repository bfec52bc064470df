/*
 * Turns one picked colour into changes on the board: to the backdrop, to a set of items, or to the
 * current style that goes with them. A colour enters through updateColor, and applyColor picks the
 * target and either hands it to the commands or writes a gradient itself through writeGradient. A
 * preview is bracketed by two snapshots of the colours it can reach; notePreview compares them and
 * gathers the earliest ones into a single undo step. Commits skip those snapshots. The anonymous
 * helpers take, compare and put back the snapshots and find items in paint order.
 * finalizeColorChange comes last, when the edit closes, and adds to the recent colours.
 */
#include "store/ChangeColorContext.h"

#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/BoardBackdrop.h"
#include "store/ColorEditCommands.h"
#include "store/ItemColouring.h"
#include "store/UndoStep.h"

#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcChangeColorContext, "app.lumivo.ChangeColorContext")

namespace {

// The items of the board, in paint order, whose id is listed.
std::vector<const Annotation*> itemsIn(
    const AnnotationManager& store, const std::vector<QUuid>& ids)
{
    // The ids go into a set so the board's list is walked once. Ids without an item are dropped
    // and a repeated id yields one entry, so the result can be shorter than the list given. The
    // pointers refer to the store's own items, so use them before the item list changes.
    const QSet<QUuid> wanted(ids.begin(), ids.end());
    std::vector<const Annotation*> found;
    for (const Annotation& annotation : store.annotations()) {
        if (wanted.contains(annotation.id))
            found.push_back(&annotation);
    }
    return found;
}

// The first item, in paint order, whose id is listed.
const Annotation* firstTarget(const AnnotationManager& store, const std::vector<QUuid>& ids)
{
    const QSet<QUuid> wanted(ids.begin(), ids.end());
    // Paint order decides, not the order of the ids: for ids listed as C, A on a board painted A,
    // B, C, the result is A. Null means that no listed item is on the board, and callers must
    // check for it.
    for (const Annotation& annotation : store.annotations()) {
        if (wanted.contains(annotation.id))
            return &annotation;
    }
    return nullptr;
}

// Works on a copy, so the style passed in stays as it was. With stops red, green, blue, index 1
// and yellow, the result is red, yellow, blue with the same positions; index 3 or -1 gives the
// gradient back unchanged. The style must be a gradient.
ColorStyle withStop(const ColorStyle& gradient, int index, const Color& color)
{
    Gradient result = gradient.gradientValue();
    if (index >= 0 && size_t(index) < result.colors.size())
        result.colors[size_t(index)] = color;
    return ColorStyle(std::move(result));
}

using PreviewedColors = ChangeColorContext::PreviewedColors;

// A snapshot of what a preview can change. The background is filled in only for a backdrop edit,
// and its presence later tells the undo step whether to read and restore the backdrop as well.
PreviewedColors colorsIn(const AnnotationManager& store, const QSet<QUuid>& ids, bool withBackdrop)
{
    PreviewedColors colors;
    colors.items = ItemColouring::itemColors(store, ids);
    colors.ids = ids;
    colors.currentStyle = store.currentStyle();
    if (withBackdrop)
        colors.background = store.backgroundColor();
    return colors;
}

// Items are compared by position, so both snapshots should come from colorsIn with the same ids. A
// different number of items counts as a difference. The ids and isUndone are left out, as they are
// bookkeeping and not colours.
bool sameColors(const PreviewedColors& a, const PreviewedColors& b)
{
    if (!(a.currentStyle == b.currentStyle) || a.background != b.background
        || a.items.size() != b.items.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i) {
        const ItemColouring::ItemColors& x = a.items[i];
        const ItemColouring::ItemColors& y = b.items[i];
        if (x.id != y.id || !(x.borderStyle == y.borderStyle) || !(x.fillStyle == y.fillStyle))
            return false;
    }
    return true;
}

// Puts the colours in place; whether any was different.
bool putColors(AnnotationManager& store, const PreviewedColors& colors)
{
    // Compares before writing, so that putting back colours already in place touches nothing,
    // leaves the counter alone and reports false to the undo step.
    if (sameColors(colorsIn(store, colors.ids, colors.background.has_value()), colors))
        return false;
    ItemColouring(store).restoreItemColors(colors.items);
    if (!(store.currentStyle() == colors.currentStyle))
        store.setCurrentStyle(colors.currentStyle);
    if (colors.background && !(store.backgroundColor() == *colors.background))
        store.setBackgroundColor(*colors.background);
    store.setColorNeedsUpdateCounter(store.colorNeedsUpdateCounter() + 1);
    store.setAppStateNeedsUpdate(true);
    return true;
}

// A backdrop edit works on one solid colour, so a gradient is reduced to its first stop, and one
// without stops to black. The constructor applies this before anything reads originalStyle_.
ColorStyle backdropStyle(const ColorStyle& style)
{
    if (style.isSolid())
        return style;
    const std::vector<Color>& colors = style.gradientValue().colors;
    const Color first = colors.empty() ? Color::black() : colors.front();
    qCDebug(lcChangeColorContext).noquote()
        << "Background editing: converted gradient to its first colour";
    return ColorStyle(first);
}

} // namespace

std::vector<QUuid> selectedIdsInPaintOrder(const AnnotationManager& store)
{
    // A working copy of the selection. Each item found on the board is taken out of it, so what is
    // left after the loop are the selected ids with no item, and these are appended in the set's
    // own unspecified order. No id is lost or listed twice.
    QSet<QUuid> remaining = store.selectedAnnotations();
    std::vector<QUuid> ids;
    ids.reserve(size_t(remaining.size()));
    for (const Annotation& annotation : store.annotations()) {
        if (remaining.remove(annotation.id))
            ids.push_back(annotation.id);
    }
    ids.insert(ids.end(), remaining.cbegin(), remaining.cend());
    return ids;
}

ChangeColorContext::ChangeColorContext(AnnotationManager& annotationManager,
    ColorEditCommands* commands, const ColorStyle& originalStyle,
    std::optional<std::vector<QUuid>> annotationIds,
    std::optional<std::vector<QUuid>> colorSubsetIds, bool isBackground, int stopIndex,
    bool updateCurrentColorWithSelections)
    : focusedStopIndex(stopIndex)
    , annotationManager_(annotationManager)
    , commands_(commands)
    , originalStyle_(isBackground ? backdropStyle(originalStyle) : originalStyle)
    , annotationIds_(std::move(annotationIds))
    , colorSubsetIds_(std::move(colorSubsetIds))
    , isBackground_(isBackground)
    , updateCurrentColorWithSelections_(updateCurrentColorWithSelections)
{
    if (!isBackground_ && originalStyle_.isGradient())
        gradientPositions = originalStyle_.gradientValue().positions;
    if (annotationIds_) {
        // Ids without an item are passed over, so there can be fewer recorded styles than ids.
        // Items that are selected later, during the edit, are added by applyColor.
        for (const QUuid& id : *annotationIds_) {
            if (const std::optional<Annotation> item = annotationManager_.getAnnotationById(id))
                originalAnnotationStyles.insert(id, item->borderStyle);
        }
        qCDebug(lcChangeColorContext).noquote()
            << QStringLiteral("Stored %1 original styles for selected annotations")
                   .arg(originalAnnotationStyles.size());
    }
    if (colorSubsetIds_) {
        qCDebug(lcChangeColorContext).noquote()
            << QStringLiteral("Initialized with color subset: %1 annotations")
                   .arg(colorSubsetIds_->size());
    }
    if (updateCurrentColorWithSelections_) {
        qCDebug(lcChangeColorContext)
            << "Initialized with flag to update both current color and selections";
    }
    if (isBackground_)
        qCDebug(lcChangeColorContext)
            << "Initialized for background color editing - gradients disabled";
}

Color ChangeColorContext::getColorFromStyle(const ColorStyle& style) const
{
    if (style.isSolid()) {
        qCDebug(lcChangeColorContext).noquote() << "Returning the solid colour";
        return style.solidColor();
    }
    const std::vector<Color>& colors = style.gradientValue().colors;
    // An empty gradient fails this test for any index, so the lines below handle two cases: no
    // colours gives black, and a stop out of range gives the first colour. With three colours and
    // a focused stop of 5, the result is the colour at index 0.
    if (stopIsValid(int(colors.size()))) {
        const Color& color = colors[size_t(focusedStopIndex)];
        qCDebug(lcChangeColorContext).noquote()
            << QStringLiteral("Returning gradient color at index %1").arg(focusedStopIndex);
        return color;
    }
    if (colors.empty()) {
        qCWarning(lcChangeColorContext) << "Empty gradient colors array, returning default color";
        return Color::black();
    }
    qCDebug(lcChangeColorContext).noquote()
        << "No specific color index, returning first gradient color";
    return colors.front();
}

// Although const, each call raises the store's colour counter, because the store is held by
// reference. The sources are tried from the most specific to the most general, and each falls
// through to the next when its items no longer exist.
Color ChangeColorContext::getRelevantColor() const
{
    AnnotationManager& store = annotationManager_;
    store.setColorNeedsUpdateCounter(store.colorNeedsUpdateCounter() + 1);
    if (isBackground_) {
        const ColorStyle& backdrop = store.backgroundColor();
        if (backdrop.isGradient()) {
            const std::vector<Color>& colors = backdrop.gradientValue().colors;
            const Color first = colors.empty() ? Color::black() : colors.front();
            qCDebug(lcChangeColorContext).noquote()
                << "Getting first color from background gradient";
            return first;
        }
        qCDebug(lcChangeColorContext).noquote() << "Getting background color";
        return backdrop.solidColor();
    }
    // The subset's items share one colour, so its first item speaks for all of them. If that item
    // is gone, the search goes on with the listed items, not with the rest of the subset.
    if (colorSubsetIds_ && !colorSubsetIds_->empty()) {
        const QUuid& id = colorSubsetIds_->front();
        if (const std::optional<Annotation> item = store.getAnnotationById(id)) {
            qCDebug(lcChangeColorContext).noquote()
                << "Getting color from subset annotation with ID "
                    + id.toString(QUuid::WithoutBraces);
            return getColorFromStyle(item->borderStyle);
        }
    }
    if (annotationIds_ && !annotationIds_->empty()) {
        for (const QUuid& id : *annotationIds_) {
            if (const std::optional<Annotation> item = store.getAnnotationById(id))
                return getColorFromStyle(item->borderStyle);
        }
        // Reached when none of the listed items exists any more: the style recorded for the first
        // id still tells what colour the edit began with.
        const auto recorded = originalAnnotationStyles.constFind(annotationIds_->front());
        if (recorded != originalAnnotationStyles.constEnd())
            return getColorFromStyle(*recorded);
    }
    return getColorFromStyle(originalStyle_);
}

void ChangeColorContext::updateBackground(const Color& color, bool isPreview)
{
    qCDebug(lcChangeColorContext).noquote()
        << "Updating background color, isPreview:" << (isPreview ? "true" : "false");
    // The command gets the first chance; without one, or when it returns false, the backdrop is
    // changed directly, so a backdrop edit works even with no commands. Calling this method
    // directly bypasses updateColor: the first preview is not skipped and no undo step is noted
    // for previews.
    if (commands_ && commands_->runBackgroundColor(color, isPreview))
        return;
    BoardBackdrop(annotationManager_).updateBackgroundColor(ColorStyle(color), isPreview);
}

void ChangeColorContext::updateColor(const Color& color, bool isPreview)
{
    if (!isPreview) {
        applyColor(color, false);
        return;
    }
    // The snapshot has to be taken before applyColor, since afterwards the old colours are gone. A
    // commit takes none: its undo is left to the commands and to writeGradient.
    PreviewedColors before = colorsIn(annotationManager_, previewedIds(), isBackground_);
    applyColor(color, true);
    notePreview(std::move(before));
}

// Must follow the same precedence as applyColor: the subset, then the selection when the flag is
// set, then the listed ids. An item that applyColor recolours but this set lacks would be missing
// from the snapshot, and undo would not bring its colour back. An empty set still leaves the
// current style, and the backdrop in a backdrop edit, covered.
QSet<QUuid> ChangeColorContext::previewedIds() const
{
    const AnnotationManager& store = annotationManager_;
    if (isBackground_)
        return {};
    if (colorSubsetIds_ && !colorSubsetIds_->empty())
        return QSet<QUuid>(colorSubsetIds_->begin(), colorSubsetIds_->end());
    if (updateCurrentColorWithSelections_ && !store.selectedAnnotations().isEmpty())
        return store.selectedAnnotations();
    if (annotationIds_)
        return QSet<QUuid>(annotationIds_->begin(), annotationIds_->end());
    return {};
}

void ChangeColorContext::notePreview(PreviewedColors before)
{
    AnnotationManager& store = annotationManager_;
    // A preview that a store change sets off while an undo or redo runs is no edit of the user's.
    if (store.undoManager().isUndoing() || store.undoManager().isRedoing())
        return;
    // A preview that was skipped or that set the same colour again leaves no trace, so it cannot
    // create an empty undo step.
    if (sameColors(before, colorsIn(store, before.ids, isBackground_)))
        return;
    // While the step stands, later previews only add items it has not seen, and the first recorded
    // colours win. If A goes from red to blue to green and B joins at the second preview, the step
    // holds red for A and B's colours from just before that preview, so one undo restores both.
    if (previewOrigin_ && !previewOrigin_->isUndone) {
        for (ItemColouring::ItemColors& item : before.items) {
            if (!previewOrigin_->ids.contains(item.id)) {
                previewOrigin_->ids.insert(item.id);
                previewOrigin_->items.push_back(std::move(item));
            }
        }
        return;
    }
    qCDebug(lcChangeColorContext) << "Registering undo for the colour edit's previews";
    previewOrigin_ = std::make_shared<PreviewedColors>(std::move(before));
    // Filled by the undo and read by the redo. It is shared by both closures because the colours
    // to redo are known only at the moment of undoing, after the last preview has joined.
    auto found = std::make_shared<PreviewedColors>();
    const std::shared_ptr<PreviewedColors> origin = previewOrigin_;
    // Undo reads the present colours before it overwrites them; the other order would make redo
    // restore the old colours. The closures share ownership of both snapshots, so the step keeps
    // working after this context is gone, but they refer to the store directly and need it alive.
    registerUndoStep(store.undoManager(), &store,
        UndoStep { [&store, origin, found] {
                      *found = colorsIn(store, origin->ids, origin->background.has_value());
                      // Closes this step to further previews: the next one that changes a colour
                      // starts a new origin and registers its own step. Redo clears the mark, so
                      // previews can join again.
                      origin->isUndone = true;
                      return putColors(store, *origin);
                  },
            [&store, origin, found] {
                origin->isUndone = false;
                return putColors(store, *found);
            } });
}

void ChangeColorContext::applyColor(const Color& color, bool isPreview)
{
    AnnotationManager& store = annotationManager_;
    // The destructor raises the counter on whichever return is taken, so a new early return below
    // needs no code for it. Keep this object ahead of the first return.
    struct CountOnExit {
        AnnotationManager& store;
        ~CountOnExit() { store.setColorNeedsUpdateCounter(store.colorNeedsUpdateCounter() + 1); }
    } countOnExit { store };

    // Tested ahead of the backdrop branch, so it holds for backdrop edits too. A commit does not
    // clear the flag: without markUserInteraction, the first preview is skipped even when it
    // follows a commit.
    if (isPreview && isFirstAppearance_) {
        isFirstAppearance_ = false;
        qCDebug(lcChangeColorContext) << "Skipping initial automatic update on view appearance";
        return;
    }
    if (isBackground_) {
        qCDebug(lcChangeColorContext)
            << "Updating background color through updateBackground method";
        updateBackground(color, isPreview);
        return;
    }
    // Previewing one colour over items that differ would wipe out their differences before the
    // user has decided. With a red and a blue item listed, a preview stops here and a commit goes
    // on to recolour both. Only the border styles are compared.
    if (isPreview && annotationIds_ && annotationIds_->size() >= 2) {
        const std::vector<const Annotation*> items = itemsIn(store, *annotationIds_);
        for (const Annotation* item : items) {
            if (!(item->borderStyle == items.front()->borderStyle)) {
                qCDebug(lcChangeColorContext) << "Skipping preview update for multiple "
                                                 "annotations with different styles to preserve "
                                                 "diversity";
                return;
            }
        }
    }
    // Backdrop edits have already returned, so this stops item edits and changes of the current
    // style alike, including the gradient writes below that do not go through a command.
    if (!commands_ || !commands_->hasItemsColor()) {
        qCWarning(lcChangeColorContext) << "The items colour command is not registered";
        return;
    }

    std::vector<QUuid> targets;
    // With the flag set, the live selection takes the place of the ids given at creation, so items
    // selected during the edit are recoloured too. With nothing selected, the listed ids are used.
    if (updateCurrentColorWithSelections_ && !store.selectedAnnotations().isEmpty()) {
        targets = selectedIdsInPaintOrder(store);
        for (const QUuid& id : targets) {
            // A style already recorded must stay: by now the item may show a previewed colour,
            // which is not what it started from.
            if (originalAnnotationStyles.contains(id))
                continue;
            if (const std::optional<Annotation> item = store.getAnnotationById(id)) {
                originalAnnotationStyles.insert(id, item->borderStyle);
                qCDebug(lcChangeColorContext).noquote()
                    << "Stored additional original style for annotation "
                        + id.toString(QUuid::WithoutBraces);
            }
        }
        qCDebug(lcChangeColorContext).noquote()
            << QStringLiteral("Using %1 selected annotations for update").arg(targets.size());
    } else if (annotationIds_ && !annotationIds_->empty()) {
        targets = *annotationIds_;
        qCDebug(lcChangeColorContext).noquote()
            << QStringLiteral("Using %1 annotation IDs provided to context").arg(targets.size());
    } else {
        qCDebug(lcChangeColorContext) << "No annotations to update, only changing current style";
    }

    const double opacity = components(color).opacity;
    // A subset overrides the targets gathered above. Its first item in paint order decides whether
    // the whole subset is treated as solid or as a gradient.
    if (colorSubsetIds_ && !colorSubsetIds_->empty()) {
        const std::vector<QUuid>& subset = *colorSubsetIds_;
        const Annotation* first = firstTarget(store, subset);
        if (!first) {
            qCWarning(lcChangeColorContext) << "Could not find annotation for subset update";
            return;
        }
        if (first->borderStyle.isSolid()) {
            qCDebug(lcChangeColorContext).noquote()
                << QStringLiteral("Updating solid color for %1 specific annotations")
                       .arg(subset.size());
            commands_->runItemsColor(
                subset, color, opacity, updateCurrentColorWithSelections_, isPreview);
            return;
        }
        qCDebug(lcChangeColorContext).noquote()
            << QStringLiteral("Updating gradient at index %1 for %2 specific annotations")
                   .arg(focusedStopIndex)
                   .arg(subset.size());
        const ColorStyle gradient = withStop(first->borderStyle, focusedStopIndex, color);
        if (updateCurrentColorWithSelections_) {
            qCDebug(lcChangeColorContext) << "Also updating current gradient with new colors";
            ItemColouring(store).updateCurrentStyle(gradient, isPreview);
            if (!isPreview)
                ItemColouring(store).addToRecentColors(gradient);
        }
        writeGradient(subset, gradient, isPreview);
        return;
    }

    // Nothing to recolour, so at most the current style changes, and without the flag the colour
    // has no effect.
    if (targets.empty()) {
        updateCurrentStyleStep(color, isPreview);
        return;
    }
    // The first target in paint order stands for the group: if its border is solid the command
    // colours them all, otherwise all of them receive its gradient with one stop changed, even
    // those that were solid.
    const Annotation* first = firstTarget(store, targets);
    if (!first) {
        qCWarning(lcChangeColorContext) << "Could not find current annotation for update";
        return;
    }
    if (first->borderStyle.isSolid()) {
        commands_->runItemsColor(
            targets, color, opacity, updateCurrentColorWithSelections_, isPreview);
        updateCurrentStyleStep(color, isPreview);
        return;
    }
    qCDebug(lcChangeColorContext).noquote()
        << QStringLiteral("Updating gradient at index %1 for all %2 selected annotations")
               .arg(focusedStopIndex)
               .arg(targets.size());
    const int count = int(first->borderStyle.gradientValue().colors.size());
    // Checked before writing, because withStop would return the gradient unchanged and
    // writeGradient would still spread it over the other targets.
    if (!stopIsValid(count)) {
        qCWarning(lcChangeColorContext).noquote()
            << QStringLiteral("Focused stop index out of bounds: %1 vs %2")
                   .arg(focusedStopIndex)
                   .arg(count);
        return;
    }
    const ColorStyle gradient = withStop(first->borderStyle, focusedStopIndex, color);
    writeGradient(targets, gradient, isPreview);
    if (updateCurrentColorWithSelections_) {
        ItemColouring(store).updateCurrentStyle(gradient, isPreview);
        if (!isPreview)
            ItemColouring(store).addToRecentColors(gradient);
    }
}

void ChangeColorContext::updateCurrentStyleStep(const Color& color, bool isPreview)
{
    if (!updateCurrentColorWithSelections_)
        return;
    AnnotationManager& store = annotationManager_;
    // The current style keeps its own gradient and only its focused stop changes, independently of
    // the items' styles. A stop it does not have leaves it as it is, and a solid style is replaced
    // by the new colour.
    const ColorStyle& current = store.currentStyle();
    if (current.isGradient()) {
        qCDebug(lcChangeColorContext).noquote()
            << QStringLiteral("Updating color at index %1 in current gradient")
                   .arg(focusedStopIndex);
        if (!stopIsValid(int(current.gradientValue().colors.size()))) {
            qCWarning(lcChangeColorContext) << "Focused stop index out of bounds for current style";
            return;
        }
        const ColorStyle gradient = withStop(current, focusedStopIndex, color);
        ItemColouring(store).updateCurrentStyle(gradient, isPreview);
        if (!isPreview)
            ItemColouring(store).addToRecentColors(gradient);
        return;
    }
    const ColorComponents c = components(color);
    const ColorStyle solid(Color { c.red, c.green, c.blue, c.opacity });
    ItemColouring(store).updateCurrentStyle(solid, isPreview);
    if (!isPreview)
        ItemColouring(store).addToRecentColors(solid);
}

void ChangeColorContext::writeGradient(
    const std::vector<QUuid>& ids, const ColorStyle& gradient, bool isPreview)
{
    AnnotationManager& store = annotationManager_;
    std::vector<Annotation> before;
    // The copies must be made before the update, since itemsIn returns pointers to the very items
    // about to change. Previews need none, as updateColor keeps their earlier colours.
    if (!isPreview) {
        for (const Annotation* item : itemsIn(store, ids))
            before.push_back(Annotation::copy(*item, true));
    }
    {
        // The inner braces end the batch before the items are read again for the undo step.
        AnnotationManager::AnnotationsBatch batch(store);
        for (const QUuid& id : ids) {
            store.updateAnnotation(id, [&gradient](Annotation& annotation) {
                annotation.borderStyle = gradient;
                annotation.fillStyle = gradient;
            });
        }
    }
    // A committed change is one undoable step, like every other committed colour change.
    if (!isPreview && !before.empty()) {
        std::vector<Annotation> after;
        // Read with the same ids and in paint order, like the copies made before, so that the two
        // lists correspond item by item. When none of the ids has an item, the list of earlier
        // copies is empty and no step is registered.
        for (const Annotation* item : itemsIn(store, ids))
            after.push_back(Annotation::copy(*item, true));
        store.registerUndoForSelectedAnnotations(before, after);
    }
}

void ChangeColorContext::finalizeColorChange()
{
    AnnotationManager& store = annotationManager_;
    if (isBackground_) {
        // getRelevantColor reads the backdrop as it is now, as one solid colour, and raises the
        // counter itself, in addition to the raise at the end.
        const ColorStyle style(getRelevantColor());
        ItemColouring(store).addToRecentColors(style);
        qCDebug(lcChangeColorContext).noquote() << "Added background color to recent colors";
    } else if (!annotationIds_ || annotationIds_->empty()) {
        ItemColouring(store).addToRecentColors(store.currentStyle());
    } else {
        // Takes the border styles the items have now, in paint order, so the topmost item's style
        // is added last. Listed items that no longer exist are passed over.
        for (const Annotation* item : itemsIn(store, *annotationIds_))
            ItemColouring(store).addToRecentColors(item->borderStyle);
    }
    store.setColorNeedsUpdateCounter(store.colorNeedsUpdateCounter() + 1);
    // The recent colours are saved state: a closed edit is kept even when nothing follows it.
    store.setAppStateNeedsUpdate(true);
}

bool ChangeColorContext::operator==(const ChangeColorContext& other) const
{
    if (this == &other)
        return true;
    // Equality covers the settings and the progress of the edit: once a context has skipped its
    // first preview, it differs from a fresh one made with the same arguments. The store, the
    // commands and the previews' undo state are not compared.
    if (!(originalStyle_ == other.originalStyle_) || isBackground_ != other.isBackground_
        || focusedStopIndex != other.focusedStopIndex
        || updateCurrentColorWithSelections_ != other.updateCurrentColorWithSelections_
        || isFirstAppearance_ != other.isFirstAppearance_ || annotationIds_ != other.annotationIds_
        || colorSubsetIds_ != other.colorSubsetIds_ || gradientPositions != other.gradientPositions
        || originalAnnotationStyles.size() != other.originalAnnotationStyles.size())
        return false;
    // The sizes are known to be equal here, so looking up each entry in the other table is enough:
    // with two entries on both sides and both found, the other can hold no further key.
    for (auto entry = originalAnnotationStyles.cbegin(); entry != originalAnnotationStyles.cend();
         ++entry) {
        const auto match = other.originalAnnotationStyles.constFind(entry.key());
        if (match == other.originalAnnotationStyles.constEnd() || !(*match == entry.value()))
            return false;
    }
    return true;
}
