/*
 * Keeps the selector's local colour and gradient in step with the store and commits picked
 * swatches. syncLocalStateFromAnnotationManager chooses what to show, the backdrop, the style the
 * targeted annotations share or the current style, and handleStyleSync loads an annotation's or
 * the current style into the controls. A picked swatch goes the other way:
 * applyAndFinalizeAnnotationColorStyle writes it to the target of the colour change, and
 * refreshColorContext starts a new colour change from it and synchronises again. The store's
 * colour change is shared state throughout: it names the targets and holds the focused stop, which
 * the loading code also corrects.
 */
#include "ui/colorselector/ColorSelectorModel.h"

#include "commands/CommandCalls.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "extensions/ColorExtensions.h"
#include "models/CommandIds.h"
#include "platform/UuidText.h"
#include "store/AnnotationManager.h"
#include "store/ChangeColorContext.h"
#include "store/InteractionState.h"
#include "store/ItemColouring.h"
#include "ui/colorselector/ColorSelectorLogging.h"
#include "ui/colorselector/ColorSwatches.h"

#include <QSet>
#include <QStringList>

#include <cmath>

namespace {

// Strictly below: 0.500 and 0.508 count as the same opacity, 0.50 and 0.52 do not.
constexpr double sameOpacityTolerance = 0.01;
// Covers the end points only; stop positions must match exactly, so 0.5 and 0.5005 are different
// positions but equal end point coordinates.
constexpr double samePointTolerance = 0.001;

// The runner of the items' colour command; none while no registered command takes its calls.
CommandRunner* itemsColorRunner(const CommandRegistry* registry)
{
    // On null, applyAndFinalizeAnnotationColorStyle writes neither the items nor the current
    // style. The runner is reached through the registry and not owned here.
    if (!registry || !registry->runner().takes<UpdateItemsColor>())
        return nullptr;
    return &registry->runner();
}

} // namespace

bool isSameColorStyle(const ColorStyle& a, const ColorStyle& b)
{
    if (a.isSolid() != b.isSolid())
        return false;
    if (a.isSolid())
        return hexString(a.solidColor()) == hexString(b.solidColor())
            && std::abs(a.solidColor().opacity - b.solidColor().opacity) < sameOpacityTolerance;
    const Gradient& first = a.gradientValue();
    const Gradient& second = b.gradientValue();
    const auto near = [](double x, double y) { return std::abs(x - y) < samePointTolerance; };
    return first.colors == second.colors && first.positions == second.positions
        && near(first.startPoint.x, second.startPoint.x)
        && near(first.startPoint.y, second.startPoint.y)
        && near(first.endPoint.x, second.endPoint.x) && near(first.endPoint.y, second.endPoint.y);
}

void ColorSelectorModel::syncLocalStateFromAnnotationManager()
{
    Operation operation(*this);
    // During a drag the control is ahead of the store, and loading the store's value would move it
    // under the pointer.
    if (isDragging_ || isHueDragging_ || isOpacityDragging_ || isDraggingStop_)
        return;
    // The colour read from the store is shown, never sent back to it as a preview: after an undo
    // on the page, a preview of the colour it put back would be a new edit that drops the redo.
    // A change of the user's still waiting for the pipeline keeps its preview.
    struct ShownOnly {
        ColorSelectorModel& model;
        const Hsba before { model.hue_, model.saturation_, model.brightness_, model.opacity_ };
        // A hue or opacity that differs from what the observers last saw, say 0.7 against 0.6, is
        // a change of the user's whose preview is still to come.
        const bool userChangePending
            = model.hue_ != model.observedHue_ || model.opacity_ != model.observedOpacity_;
        // Runs on each return below. shownOnly is declared after operation and so is destroyed
        // before it, which brings the observed values up to date before the operation's end
        // compares them with hue and opacity.
        ~ShownOnly()
        {
            ColorSelectorModel& m = model;
            const bool loaded = m.hue_ != before.hue || m.saturation_ != before.saturation
                || m.brightness_ != before.brightness || m.opacity_ != before.alpha;
            // updatePickerValuesFromColor may have skipped a colour within its threshold; then the
            // last values stay as the pipeline left them.
            if (!loaded || userChangePending)
                return;
            m.observedHue_ = m.hue_;
            m.observedOpacity_ = m.opacity_;
            // As the pipeline would have left them: the next change of the user's is compared
            // with the colour shown.
            m.lastHueValue_ = m.hue_;
            m.lastSaturationValue_ = m.saturation_;
            m.lastBrightnessValue_ = m.brightness_;
            m.lastOpacityValue_ = m.opacity_;
        }
    } shownOnly { *this };
    qCDebug(lcColorSelector) << "syncLocalStateFromAnnotationManager: Starting sync";
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    if (!context) {
        qCDebug(lcColorSelector) << "syncLocalStateFromAnnotationManager: No context, returning";
        return;
    }
    if (context->isBackground()) {
        qCDebug(lcColorSelector) << "Background editing detected - forcing solid color mode";
        // Only the mode is changed; the gradient's stops stay in the members. A gradient backdrop
        // shows its first colour, and one without colours leaves the controls as they are.
        isGradientMode_ = false;
        const ColorStyle& backdrop = store_.backgroundColor();
        if (backdrop.isSolid())
            updatePickerValuesFromColor(backdrop.solidColor());
        else if (!backdrop.gradientValue().colors.empty())
            updatePickerValuesFromColor(backdrop.gradientValue().colors.front());
        return;
    }
    ColorStyle style = store_.currentStyle();
    const std::optional<std::vector<QUuid>>& ids = context->annotationIds();
    // Items are consulted only when the colour change names some and does not also set the current
    // style; otherwise the current style is what is shown.
    if (!context->updateCurrentColorWithSelections() && ids) {
        const QSet<QUuid> wanted(ids->begin(), ids->end());
        std::vector<const Annotation*> targets;
        for (const Annotation& annotation : store_.annotations()) {
            if (wanted.contains(annotation.id))
                targets.push_back(&annotation);
        }
        // Each item is compared with the first only, by border style. With a first opacity of
        // 0.500, items at 0.492 and 0.508 both pass, and the first one's style is shown. all_of is
        // true for an empty list, hence the separate test.
        const bool allSame = !targets.empty()
            && std::all_of(targets.begin(), targets.end(), [&targets](const Annotation* item) {
                   return isSameColorStyle(item->borderStyle, targets.front()->borderStyle);
               });
        if (targets.empty()) {
            qCDebug(lcColorSelector) << "syncLocalStateFromAnnotationManager: No matching "
                                        "annotations found, using current style";
        } else if (allSame) {
            style = targets.front()->borderStyle;
            qCDebug(lcColorSelector).noquote()
                << QStringLiteral("syncLocalStateFromAnnotationManager: All %1 annotations have "
                                  "same style, using annotation style")
                       .arg(targets.size());
        } else {
            qCDebug(lcColorSelector) << "syncLocalStateFromAnnotationManager: Annotations have "
                                        "different styles, using current style";
        }
    } else {
        qCDebug(lcColorSelector).noquote()
            << QStringLiteral("syncLocalStateFromAnnotationManager: Using current style "
                              "(updateCurrentColorWithSelections: %1, annotationIds: %2)")
                   .arg(context->updateCurrentColorWithSelections() ? "true" : "false",
                       uuidListText(ids));
    }
    handleStyleSync(style, QStringLiteral("simplified"));
}

void ColorSelectorModel::handleStyleSync(const ColorStyle& style, const QString& editingMode)
{
    Operation operation(*this);
    qCDebug(lcColorSelector).noquote() << "handleStyleSync: Processing " + editingMode;
    if (style.isSolid()) {
        qCDebug(lcColorSelector) << "handleStyleSync: Switching to solid color mode";
        isGradientMode_ = false;
        updatePickerValuesFromColor(style.solidColor());
    } else {
        const Gradient& gradient = style.gradientValue();
        qCDebug(lcColorSelector).noquote()
            << QStringLiteral("handleStyleSync: Syncing gradient with %1 colors")
                   .arg(gradient.colors.size());
        gradientColors_ = gradient.colors;
        gradientPositions_ = gradient.positions;
        gradientStartPoint_ = gradient.startPoint;
        gradientEndPoint_ = gradient.endPoint;
        isGradientMode_ = true;
        const std::shared_ptr<ChangeColorContext> context
            = store_.interaction().changeColorContext();
        const int index = context ? context->focusedStopIndex : 0;
        if (index >= 0 && std::size_t(index) < gradient.colors.size()) {
            qCDebug(lcColorSelector).noquote()
                << "handleStyleSync: Updating picker from focused stop " + QString::number(index);
            updatePickerValuesFromColor(gradient.colors[std::size_t(index)]);
        } else if (gradient.colors.empty()) {
            // Gradient mode is already on here, while hue, saturation, brightness and opacity keep
            // their values.
            qCWarning(lcColorSelector) << "handleStyleSync: Gradient has no colors";
        } else {
            qCDebug(lcColorSelector).noquote()
                << QStringLiteral("handleStyleSync: Focused index %1 out of bounds, resetting to 0")
                       .arg(index);
            // Corrected in the colour change itself, so that later stop moves act on the stop
            // shown: focus 2 on a gradient of two colours becomes 0.
            if (context)
                context->focusedStopIndex = 0;
            updatePickerValuesFromColor(gradient.colors.front());
        }
    }
    qCDebug(lcColorSelector) << "handleStyleSync: Sync completed successfully";
}

bool ColorSelectorModel::isEditingCurrentStyle() const
{
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    if (!context) {
        qCDebug(lcColorSelector) << "isEditingCurrentStyle: No context, defaulting to true";
        return true;
    }
    const std::optional<std::vector<QUuid>>& ids = context->annotationIds();
    // An empty id list means true whatever the flag says, while an absent list leaves it to the
    // flag.
    const bool result = (ids && ids->empty()) ? true : context->updateCurrentColorWithSelections();
    qCDebug(lcColorSelector).noquote()
        << QStringLiteral("isEditingCurrentStyle: %1 (annotationIds: %2, updateCurrentColor: %3)")
               .arg(result ? "true" : "false")
               .arg(ids ? ids->size() : 0)
               .arg(context->updateCurrentColorWithSelections() ? "true" : "false");
    return result;
}

void ColorSelectorModel::applyAndFinalizeAnnotationColorStyle(const ColorStyle& style)
{
    Operation operation(*this);
    // Held for the whole method, which keeps ids valid even if a command replaces the store's
    // colour change meanwhile.
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    if (!context)
        return;
    const std::optional<std::vector<QUuid>>& ids = context->annotationIds();
    if (context->isBackground()) {
        // The backdrop takes one colour: a gradient gives its first, and one without colours gives
        // black.
        Color color = Color::black();
        if (style.isSolid())
            color = style.solidColor();
        else if (!style.gradientValue().colors.empty())
            color = style.gradientValue().colors.front();
        context->updateBackground(color, false);
    } else if (style.isGradient()) {
        const Gradient& gradient = style.gradientValue();
        isGradientMode_ = true;
        gradientColors_ = gradient.colors;
        gradientPositions_ = gradient.positions;
        gradientStartPoint_ = gradient.startPoint;
        gradientEndPoint_ = gradient.endPoint;
        context->focusedStopIndex = 0;
        if (!gradient.colors.empty())
            updatePickerValuesFromColor(gradient.colors.front());
        if (CommandRunner* runner = itemsColorRunner(commands_)) {
            if (ids) {
                runner->run(UpdateItemsGradient { gradient.colors, gradient.positions,
                    gradient.startPoint, gradient.endPoint, *ids, false });
                // UpdateItemsGradient is not given updateCurrentColorWithSelections(), so the
                // current style is written separately here; UpdateItemsColor below takes the flag
                // along.
                if (context->updateCurrentColorWithSelections()) {
                    ItemColouring(store_).updateCurrentStyle(style, false);
                    ItemColouring(store_).addToRecentColors(style);
                }
            } else {
                ItemColouring(store_).updateCurrentStyle(style, false);
                ItemColouring(store_).addToRecentColors(style);
            }
        }
    } else {
        const Color& color = style.solidColor();
        isGradientMode_ = false;
        updatePickerValuesFromColor(color);
        if (CommandRunner* runner = itemsColorRunner(commands_)) {
            const ColorComponents c = components(color);
            // An absent list, unlike an empty one, means there are no items to colour, so the
            // current style and the recent colours are set directly.
            if (!ids) {
                const ColorStyle solid(Color { c.red, c.green, c.blue, c.opacity });
                ItemColouring(store_).updateCurrentStyle(solid, false);
                ItemColouring(store_).addToRecentColors(solid);
            } else {
                runner->run(UpdateItemsColor {
                    *ids, color, c.opacity, context->updateCurrentColorWithSelections(), false });
            }
        }
    }
    // Reached from each branch, and without a runner as well, so the next edit starts from the
    // picked style.
    refreshColorContext(style);
}

void ColorSelectorModel::refreshColorContext(const ColorStyle& style)
{
    Operation operation(*this);
    const std::shared_ptr<ChangeColorContext> old = store_.interaction().changeColorContext();
    if (!old)
        return;
    // The targets, the backdrop flag and the current-style flag carry over. A gradient starts with
    // its first stop in focus; a solid keeps the old index.
    auto replacement = std::make_shared<ChangeColorContext>(store_,
        store_.interaction().colorEditCommands(), style, old->annotationIds(), std::nullopt,
        old->isBackground(), style.isGradient() ? 0 : old->focusedStopIndex,
        old->updateCurrentColorWithSelections());
    // Carried over by hand, since the constructor is not given them; the old colour change's
    // record would otherwise be dropped with it.
    replacement->originalAnnotationStyles = old->originalAnnotationStyles;
    store_.interaction().startColorChange(std::move(replacement));
    // Follows the start, because the synchronisation reads targets and focus from the store's
    // colour change.
    syncLocalStateFromAnnotationManager();
}

// ---- Swatches ----

std::vector<ColorStyle> ColorSelectorModel::filteredBoardColors() const
{
    std::vector<ColorStyle> styles = calculateUniqueAnnotationColorStyles(store_.annotations());
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    // The backdrop is edited as a solid colour, so its swatches go through
    // solidStylesForBackground.
    return context && context->isBackground() ? solidStylesForBackground(styles) : styles;
}

std::vector<ColorStyle> ColorSelectorModel::filteredRecentColors() const
{
    const std::shared_ptr<ChangeColorContext> context = store_.interaction().changeColorContext();
    return context && context->isBackground() ? solidStylesForBackground(store_.recentColors())
                                              : store_.recentColors();
}

std::vector<ColorStyle> ColorSelectorModel::shownRecentColors() const
{
    std::vector<ColorStyle> recents = filteredRecentColors();
    // Cut after filtering, so the limit counts the styles left for the backdrop: 30 become 24, 10
    // stay 10. The test keeps resize from padding a shorter list.
    if (recents.size() > recentColorsShown)
        recents.resize(recentColorsShown);
    return recents;
}

QString ColorSelectorModel::createTooltipText(const ColorStyle& style) const
{
    return colorTooltipText(style, selectedColorFormat_);
}

QString ColorSelectorModel::createBoardTooltipText(const ColorStyle& style)
{
    return colorTooltipText(style, ColorFormat::hex);
}
