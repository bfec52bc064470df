// The current colour style and the selection's colours, the recent colours, gradients given to
// the style and the selection, colour-pick mode and the board backdrop.

#include "store/AnnotationManager.h"

#include "extensions/ColorExtensions.h"
#include "models/AnnotationKind.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManagerLogging.h"
#include "store/ChangeColorContext.h"
#include "store/ItemChangeSteps.h"
#include "store/UndoStep.h"
#include "store/ValueSteps.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace {

// The limit counts the colour just put first: a full list of 30 grows to 31 for a moment, then
// loses its oldest entry.
constexpr size_t maximumRecentColors = 30;

// The board colour put back by each side of a backdrop change, as the other found it.
UndoStep blackboardColorStep(AnnotationManager& store, const std::optional<Color>& replaced)
{
    return swappedValueStep([&store] { return store.blackboardColor(); },
        [&store](const std::optional<Color>& color) { store.setBlackboardColor(color); }, replaced);
}

} // namespace

// The copies come in board order, not in the order of the ids. An id given twice yields one copy,
// and an id that is not on the board yields none. No list and an empty list both give an empty
// result.
std::vector<Annotation> AnnotationManager::annotationCopies(
    const std::optional<std::vector<QUuid>>& ids) const
{
    if (!ids)
        return {};
    const QSet<QUuid> wanted(ids->begin(), ids->end());
    std::vector<Annotation> copies;
    for (const Annotation& annotation : annotations_) {
        if (wanted.contains(annotation.id))
            copies.push_back(Annotation::copy(annotation, true));
    }
    return copies;
}

// Moves the style to the front, or adds it there, so the list runs from newest to oldest without
// repeats.
void AnnotationManager::addToRecentColors(const ColorStyle& style)
{
    const auto equal = std::find(recentColors_.begin(), recentColors_.end(), style);
    if (equal != recentColors_.end() && equal == recentColors_.begin())
        return; // already first: the stored entry keeps its exact value
    std::vector<ColorStyle> recents = recentColors_;
    // The iterator belongs to the stored list, so its offset is carried over to the copy: a match
    // at offset 4 there erases entry 4 here.
    if (equal != recentColors_.end())
        recents.erase(recents.begin() + (equal - recentColors_.begin()));
    recents.insert(recents.begin(), style);
    // A longer list restored from storage loses one entry per call, never more.
    if (recents.size() > maximumRecentColors)
        recents.pop_back();
    setRecentColors(std::move(recents));
}

// A preview changes the current style but leaves no undo step; the counter goes up either way. The
// items are not touched.
void AnnotationManager::updateCurrentStyle(const ColorStyle& newStyle, bool isPreview)
{
    const ColorStyle previous = currentStyle_;
    setCurrentStyle(newStyle);
    // The empty list is spelled out as ItemColors because a bare {} for both lists would fit
    // either overload and not compile.
    if (!isPreview)
        registerUndoForColorStyleChange(previous, currentStyle_, std::vector<ItemColors>(), {});
    setColorNeedsUpdateCounter(colorNeedsUpdateCounter_ + 1);
}

// Takes one of two paths. In colour-pick mode the colour goes to the open colour edit, the recent
// colours and the clipboard, and the mode ends without the style being set here. Otherwise it
// becomes the current style and is given to the selected items, as one undo step.
void AnnotationManager::setCurrentColor(const Color& color, bool preserveOpacity)
{
    qCDebug(lcAnnotationManager) << "Setting the current colour";
    if (isInColorPickMode_) {
        // The local pointer keeps the colour edit alive through the update, even if the member is
        // reset or replaced meanwhile.
        if (const std::shared_ptr<ChangeColorContext> context = changeColorContext_) {
            context->updateColor(color, false);
            addToRecentColors(ColorStyle(color));
            QGuiApplication::clipboard()->setText(hexString(color));
        }
        exitColorPickMode();
        return;
    }
    const ColorStyle previous = currentStyle_;
    Color applied = color;
    // Only the opacity is taken from the style being replaced: with a leading opacity of 0.4,
    // picking opaque red gives red at 0.4.
    if (preserveOpacity) {
        const ColorComponents c = components(color);
        applied = { c.red, c.green, c.blue, previous.leadingOpacity() };
    }
    const ColorStyle style(applied);
    setCurrentStyle(style);
    // Only the colours change (no bounds are recomputed), so only they are kept for the undo.
    std::vector<ItemColors> before = itemColors(selectedAnnotations_);
    applyToSelectedAnnotations(
        [&style](Annotation& annotation) {
            // An item that holds a picture takes the colour on its border only; its fill stays as
            // it was.
            annotation.borderStyle = style;
            if (!traitsOf(annotation.type).holdsPicture)
                annotation.fillStyle = style;
        },
        false, std::nullopt, false, true, true, true);
    // The new colours are read back from the items, not assumed to equal the style, so a picture's
    // untouched fill is recorded as it really is.
    registerUndoForColorStyleChange(
        previous, style, std::move(before), itemColors(selectedAnnotations_));
}

// Each item keeps its own colours and takes only the new opacity, so a mixed selection stays
// mixed. The copies must be taken before the items change, since they are the undo side of the
// step.
void AnnotationManager::setOpacity(double opacity)
{
    const ColorStyle previous = currentStyle_;
    const ColorStyle style = currentStyle_.withOpacity(opacity);
    const std::vector<Annotation> before = selectedAnnotationCopies();
    setCurrentStyle(style);
    applyToSelectedAnnotations(
        [opacity](Annotation& annotation) {
            annotation.fillStyle = annotation.fillStyle.withOpacity(opacity);
            annotation.borderStyle = annotation.borderStyle.withOpacity(opacity);
        },
        true, std::nullopt, false, true, true, true);
    registerUndoForColorStyleChange(previous, style, before, selectedAnnotationCopies());
}

// Reads border and fill in board order. Ids that match no item are skipped, so the result can be
// shorter than the set.
std::vector<AnnotationManager::ItemColors> AnnotationManager::itemColors(
    const QSet<QUuid>& ids) const
{
    std::vector<ItemColors> colors;
    colors.reserve(size_t(ids.size()));
    for (const Annotation& annotation : annotations_) {
        if (ids.contains(annotation.id))
            colors.push_back({ annotation.id, annotation.borderStyle, annotation.fillStyle });
    }
    return colors;
}

// Writes back by id and touches nothing but the two styles, so an item's position or text is left
// as it is now.
void AnnotationManager::restoreItemColors(const std::vector<ItemColors>& colors)
{
    AnnotationsBatch batch(*this);
    for (const ItemColors& entry : colors) {
        updateAnnotation(entry.id, [&entry](Annotation& annotation) {
            annotation.borderStyle = entry.borderStyle;
            annotation.fillStyle = entry.fillStyle;
        });
    }
}

// For changes recorded as whole item copies, such as opacity and gradients. The colours-only
// overload below is the lighter one, used where nothing else about the items changes.
void AnnotationManager::registerUndoForColorStyleChange(const ColorStyle& oldCurrentStyle,
    const ColorStyle& newCurrentStyle, const std::vector<Annotation>& itemsBefore,
    const std::vector<Annotation>& itemsAfter)
{
    // Shared, not copied: the step's handlers are copied as the history moves them.
    const auto originals = std::make_shared<const std::vector<Annotation>>(itemsBefore);
    const auto modifieds = std::make_shared<const std::vector<Annotation>>(itemsAfter);
    registerColorStyleStep(
        oldCurrentStyle, newCurrentStyle, [this, originals] { restoreItems(*this, *originals); },
        [this, modifieds] { restoreItems(*this, *modifieds); });
}

void AnnotationManager::registerUndoForColorStyleChange(const ColorStyle& oldCurrentStyle,
    const ColorStyle& newCurrentStyle, std::vector<ItemColors> originalColors,
    std::vector<ItemColors> modifiedColors)
{
    const auto originals
        = std::make_shared<const std::vector<ItemColors>>(std::move(originalColors));
    const auto modifieds
        = std::make_shared<const std::vector<ItemColors>>(std::move(modifiedColors));
    registerColorStyleStep(
        oldCurrentStyle, newCurrentStyle, [this, originals] { restoreItemColors(*originals); },
        [this, modifieds] { restoreItemColors(*modifieds); });
}

// Both overloads end here. They differ only in what their two handlers put back; the pair of
// current styles travels in the step in the same way.
void AnnotationManager::registerColorStyleStep(const ColorStyle& oldCurrentStyle,
    const ColorStyle& newCurrentStyle, std::function<void()> restoreOriginals,
    std::function<void()> restoreModifieds)
{
    qCDebug(lcAnnotationManager) << "Registering undo for a colour style change";
    registerUndoStep(*undoManager_, this,
        colorStyleChangeStep(*this, oldCurrentStyle, newCurrentStyle, std::move(restoreOriginals),
            std::move(restoreModifieds)));
}

// ---- Gradients ----

void AnnotationManager::setCurrentGradient(const std::vector<Color>& colors,
    const std::optional<std::vector<double>>& positions, UnitPoint startPoint, UnitPoint endPoint,
    bool preserveOpacity)
{
    const ColorStyle previous = currentStyle_;
    ColorStyle style = ColorStyle::gradient(
        colors, ColorStyle::validatedPositions(colors.size(), positions), startPoint, endPoint);
    // Must come before the style is set, so that the current style and the items receive the same
    // gradient.
    if (preserveOpacity)
        style = style.withOpacity(previous.leadingOpacity());
    setCurrentStyle(style);
    const std::vector<Annotation> before = selectedAnnotationCopies();
    applyToSelectedAnnotations(
        [&style](Annotation& annotation) {
            annotation.fillStyle = style;
            annotation.borderStyle = style;
        },
        true, std::nullopt, false, true, true, true);
    registerUndoForColorStyleChange(previous, style, before, selectedAnnotationCopies());
}

// With ids given, only those items change and the current style is left alone. Without them the
// gradient also becomes the current style, and the selection is the target. A given but empty list
// changes nothing.
void AnnotationManager::updateGradient(const std::vector<Color>& colors,
    const std::optional<std::vector<double>>& positions, UnitPoint startPoint, UnitPoint endPoint,
    const std::optional<std::vector<QUuid>>& annotationIds)
{
    const ColorStyle gradient = ColorStyle::gradient(
        colors, ColorStyle::validatedPositions(colors.size(), positions), startPoint, endPoint);
    std::vector<QUuid> targets;
    if (annotationIds) {
        targets = *annotationIds;
    } else {
        setCurrentStyle(gradient);
        targets = selectedIdsInPaintOrder(*this);
    }
    // With nothing selected, the current style has already changed by now, but no item step is
    // registered and no refresh counter is raised.
    if (targets.empty())
        return;
    const std::vector<Annotation> before = annotationCopies(targets);
    std::vector<Annotation> after;
    {
        // The inner scope closes the batch before the undo step is registered and the counters are
        // raised.
        AnnotationsBatch batch(*this);
        for (const QUuid& id : targets) {
            updateAnnotation(id, [&gradient, &after](Annotation& annotation) {
                annotation.borderStyle = gradient;
                annotation.fillStyle = gradient;
                // Copied inside the update, after both assignments, so the redo side holds the new
                // colours.
                after.push_back(Annotation::copy(annotation, true));
            });
        }
    }
    registerUndoForSelectedAnnotations(before, after);
    raiseRefreshCounters(true, true, true);
}

// ---- Colour-pick mode ----

void AnnotationManager::toggleColorPickMode()
{
    setIsInColorPickMode(!isInColorPickMode_);
    // With another tool active and nothing selected, there is nothing to recolour: the move tool
    // is taken and the last item in the list, if there is one, is selected. The mode is then set
    // on whatever the toggle gave, so this case ends in colour-pick mode even if it was on before.
    if (currentTool_ != AnnotationType::move && selectedAnnotations_.isEmpty()) {
        setCurrentTool(AnnotationType::move, false);
        if (!annotations_.empty())
            selectAnnotation(annotations_.back());
        setIsInColorPickMode(true);
    }
    const bool selectorShown = commandPalette_ && commandPalette_->isShowingColorSelector();
    if (!isInColorPickMode_ || selectorShown)
        return;
    // A colour edit already open hands its target items, focused gradient stop and style-updating
    // choice to the new one. If it names no items, the selection is used; with no selection
    // either, the new edit gets no targets.
    const std::shared_ptr<ChangeColorContext> previous = changeColorContext_;
    std::optional<std::vector<QUuid>> targets;
    if (previous && previous->annotationIds())
        targets = previous->annotationIds();
    else if (!selectedAnnotations_.isEmpty())
        targets = selectedIdsInPaintOrder(*this);
    changeColorContext_
        = std::make_shared<ChangeColorContext>(*this, colorEditCommands_, currentStyle_,
            std::move(targets), std::nullopt, false, previous ? previous->focusedStopIndex : 0,
            previous ? previous->updateCurrentColorWithSelections() : true);
}

// The mode goes off in every case, but the colour edit is dropped only when no selector is
// showing.
void AnnotationManager::exitColorPickMode()
{
    setIsInColorPickMode(false);
    // The colour selector keeps its colour edit while it is shown.
    if (!commandPalette_ || !commandPalette_->isShowingColorSelector())
        changeColorContext_.reset();
}

// The new edit is only returned, not kept as the store's current one: the caller holds it.
std::shared_ptr<ChangeColorContext> AnnotationManager::createChangeColorContext(
    const ColorStyle& style, const std::vector<QUuid>& annotationIds, int focusedStopIndex,
    bool updateCurrentColor)
{
    return std::make_shared<ChangeColorContext>(*this, colorEditCommands_, style, annotationIds,
        std::nullopt, false, focusedStopIndex, updateCurrentColor);
}

// ---- Board backdrop ----

void AnnotationManager::toggleBoardColor(const Color& target)
{
    // Read before the change, as the undo step needs the old colour. Toggling the colour already
    // shown clears the backdrop; another colour replaces it, so asking for white over black gives
    // white, not an empty backdrop.
    const std::optional<Color> previous = blackboardColor_;
    if (blackboardColor_ && *blackboardColor_ == target)
        setBlackboardColor(std::nullopt);
    else
        setBlackboardColor(target);
    registerUndoStep(*undoManager_, this, blackboardColorStep(*this, previous));
}

void AnnotationManager::toggleBlackboard()
{
    toggleBoardColor(Color::black());
}

void AnnotationManager::toggleWhiteboard()
{
    toggleBoardColor(Color::white());
}

void AnnotationManager::undoBlackboardChange(const std::optional<Color>& oldColor)
{
    // The colour found here goes into a new step, so this change can itself be undone.
    const std::optional<Color> replaced = blackboardColor_;
    setBlackboardColor(oldColor);
    registerUndoStep(*undoManager_, this, blackboardColorStep(*this, replaced));
}

void AnnotationManager::undoWhiteboardChange(const std::optional<Color>& oldColor)
{
    // Black and white backdrops share one stored colour, so one routine puts back either.
    undoBlackboardChange(oldColor);
}

void AnnotationManager::toggleBackground()
{
    setIsBackgroundEnabled(!isBackgroundEnabled_);
    // A toggle is its own inverse, so the step needs no stored value.
    registerUndoStep(*undoManager_, this,
        toggledStep([this] { setIsBackgroundEnabled(!isBackgroundEnabled_); }));
}

void AnnotationManager::updateBackgroundColor(const ColorStyle& colorStyle, bool isPreview)
{
    const ColorStyle previous = backgroundColor_;
    setBackgroundColor(colorStyle);
    if (!isPreview)
        registerUndoForBackgroundColor(previous);
}

// The earlier style is passed in because the new one is already set when this is called.
void AnnotationManager::registerUndoForBackgroundColor(const ColorStyle& previousStyle)
{
    registerUndoStep(*undoManager_, this,
        swappedValueStep([this] { return backgroundColor_; },
            [this](const ColorStyle& style) { setBackgroundColor(style); }, previousStyle));
}
