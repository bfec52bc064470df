/*
 * Applies colours and gradients to the current style and to items, and starts the colour edit that
 * the colour selector page works on. The swatch commands leave the writing to ItemColouring.
 * UpdateColorCommand writes into the items itself, in a fixed order: record the old colours, write
 * the new style in one batch, register undo and add to the recent colours on a commit only, then
 * raise the update counter. A commit records what the items hold when it starts, so after previews
 * the originals must be back in place for undo to return to them.
 */
#include "commands/Commands_Color.h"

#include "commands/CommandRegistry.h"
#include "extensions/ColorExtensions.h"
#include "models/CommandIds.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/ChangeColorContext.h"
#include "store/InteractionState.h"
#include "store/ItemColouring.h"
#include "store/UndoStep.h"

#include <QSet>

#include <algorithm>

namespace {

// The listed items' colours before a change, in paint order.
std::vector<ItemColouring::ItemColors> recordStyles(
    const AnnotationManager& store, const std::vector<QUuid>& ids)
{
    // The set drops duplicate ids and their order, so the order of the result comes from the
    // store. An id that matches no item gives no entry, which is why callers test the result for
    // being empty.
    return ItemColouring::itemColors(store, QSet<QUuid>(ids.begin(), ids.end()));
}

void writeStyle(AnnotationManager& store, const std::vector<QUuid>& ids, const ColorStyle& style)
{
    // Groups the updates below until it goes out of scope at the end of the function. Border and
    // fill get the same style, so an id listed twice does no harm.
    AnnotationManager::AnnotationsBatch batch(store);
    for (const QUuid& id : ids) {
        store.updateAnnotation(id, [&style](Annotation& annotation) {
            annotation.borderStyle = style;
            annotation.fillStyle = style;
        });
    }
}

void raiseColorCounter(AnnotationManager& store)
{
    // Goes up by one on each call, so the value changes even when the colours written equal the
    // old ones.
    store.setColorNeedsUpdateCounter(store.colorNeedsUpdateCounter() + 1);
}

} // namespace

// The name is copied, not moved, because the description text is built from it later in the same
// list.
ChangeColorCommand::ChangeColorCommand(
    QString id, QString name, const Color& color, AnnotationManager& annotationManager)
    : DescribedCommand({ std::move(id), name, QStringLiteral("Change color to ") + name,
        VisualAid::color(color), CommandGroup { CommandGroup::ColorManagement } })
    , annotationManager_(annotationManager)
    , color_(color)
{
}

void ChangeColorCommand::execute()
{
    // Read before setCurrentColor() replaces the style. The swatch's own opacity gives way to it:
    // a swatch of (1, 0, 0, 1) under a current opacity of 0.5 enters the recent colours as (1, 0,
    // 0, 0.5).
    const double opacity = annotationManager_.currentStyle().leadingOpacity();
    const ColorComponents c = components(color_);
    ItemColouring(annotationManager_)
        .addToRecentColors(ColorStyle(Color { c.red, c.green, c.blue, opacity }));
    ItemColouring(annotationManager_).setCurrentColor(color_, true);
}

// The base class is initialised before the members, so the visual aid reads the colours before
// they are moved into colors_.
ChangeColorToGradientCommand::ChangeColorToGradientCommand(QString id, QString name,
    std::vector<Color> colors, UnitPoint startPoint, UnitPoint endPoint,
    AnnotationManager& annotationManager)
    : DescribedCommand({ std::move(id), name, QStringLiteral("Change color to ") + name,
        VisualAid::gradient(
            colors, QPointF(startPoint.x, startPoint.y), QPointF(endPoint.x, endPoint.y)),
        CommandGroup { CommandGroup::ColorManagement } })
    , annotationManager_(annotationManager)
    , colors_(std::move(colors))
    , startPoint_(startPoint)
    , endPoint_(endPoint)
{
}

void ChangeColorToGradientCommand::execute()
{
    // Built before setCurrentGradient() runs, so the opacity is that of the style being replaced
    // and the recent entry below does not depend on what that call leaves behind.
    const ColorStyle gradient
        = ColorStyle::gradient(colors_, startPoint_, endPoint_)
              .withOpacity(annotationManager_.currentStyle().leadingOpacity());
    ItemColouring(annotationManager_)
        .setCurrentGradient(colors_, std::nullopt, startPoint_, endPoint_, true);
    ItemColouring(annotationManager_).addToRecentColors(gradient);
}

ToggleColorPickModeCommand::ToggleColorPickModeCommand(AnnotationManager& annotationManager)
    : DescribedCommand({ QString(CommandId::toggleColorPickMode),
        QStringLiteral("Toggle Color Picking Mode"), QStringLiteral("Toggle color picking mode"),
        VisualAid::icon(QStringLiteral("eyedropper")),
        CommandGroup { CommandGroup::ColorManagement } })
    , annotationManager_(annotationManager)
{
}

void ToggleColorPickModeCommand::execute()
{
    ItemColouring(annotationManager_).toggleColorPickMode();
}

UpdateColorCommand::UpdateColorCommand(AnnotationManager& annotationManager)
    : CommandWithoutPlainRun({ QString(CommandId::updateColor), QStringLiteral("Update Color"),
        QStringLiteral("Update the current color"), std::nullopt,
        CommandGroup { CommandGroup::ColorManagement | CommandGroup::InvisibleToUser } })
    , annotationManager_(annotationManager)
{
}

void UpdateColorCommand::executeUpdateSpecificAnnotationsColor(const std::vector<QUuid>& ids,
    const Color& color, double opacity, bool updateCurrentStyle, bool isPreview)
{
    AnnotationManager& store = annotationManager_;
    // Must come before any write, since undo puts back exactly these values.
    const std::vector<ItemColouring::ItemColors> recorded = recordStyles(store, ids);
    const ColorComponents c = components(color);
    const ColorStyle style(Color { c.red, c.green, c.blue, opacity });
    const ColorStyle oldCurrentStyle = store.currentStyle();
    if (updateCurrentStyle)
        store.setCurrentStyle(style);
    writeStyle(store, ids, style);
    if (!isPreview) {
        // With no item found there is nothing to put back and no step is registered, but the
        // recent colours and the counter are still updated.
        if (!recorded.empty()) {
            // The redo runs this whole method again as a commit, so it records the colours anew
            // from the board as it then is. Both closures outlive this call: the ids and colours
            // are copied, while the store and this command are only referred to and must live as
            // long as the history entry.
            registerUndoRepeatedOnRedo(
                store.undoManager(), &store,
                [&store, recorded, oldCurrentStyle] {
                    store.setCurrentStyle(oldCurrentStyle);
                    ItemColouring(store).restoreItemColors(recorded);
                    raiseColorCounter(store);
                },
                [this, ids, color, opacity, updateCurrentStyle] {
                    executeUpdateSpecificAnnotationsColor(
                        ids, color, opacity, updateCurrentStyle, false);
                });
        }
        ItemColouring(store).addToRecentColors(style);
    }
    // Raised for previews too, as they also change the colours of items.
    raiseColorCounter(store);
}

void UpdateColorCommand::executeUpdateSpecificAnnotationsGradient(const std::vector<Color>& colors,
    const std::vector<double>& positions, UnitPoint startPoint, UnitPoint endPoint,
    const std::vector<QUuid>& ids, bool isPreview)
{
    AnnotationManager& store = annotationManager_;
    const std::vector<ItemColouring::ItemColors> recorded = recordStyles(store, ids);
    // The positions are validated against the number of colours. The redo keeps the unvalidated
    // ones and passes through the same check again.
    const ColorStyle style = ColorStyle::gradient(
        colors, ColorStyle::validatedPositions(colors.size(), positions), startPoint, endPoint);
    writeStyle(store, ids, style);
    if (!isPreview) {
        if (!recorded.empty()) {
            registerUndoRepeatedOnRedo(
                store.undoManager(), &store,
                [&store, recorded] {
                    ItemColouring(store).restoreItemColors(recorded);
                    raiseColorCounter(store);
                },
                [this, colors, positions, startPoint, endPoint, ids] {
                    executeUpdateSpecificAnnotationsGradient(
                        colors, positions, startPoint, endPoint, ids, false);
                });
        }
        ItemColouring(store).addToRecentColors(style);
    }
    raiseColorCounter(store);
}

// The page description is dereferenced at once, so PalettePages must have an entry for the colour
// selector.
ToggleColorSelectorCommand::ToggleColorSelectorCommand(AnnotationManager& annotationManager,
    CommandRegistry* commandRegistry, CommandPalettePages* palette)
    : ToggleViewCommand(*PalettePages::find(CommandPaletteContent::colorSelector), palette)
    , annotationManager_(annotationManager)
    , commandRegistry_(commandRegistry)
{
}

void ToggleColorSelectorCommand::execute()
{
    AnnotationManager& store = annotationManager_;
    if (!store.interaction().changeColorContext()) {
        const QSet<QUuid>& selected = store.selectedAnnotations();
        // Stays without a value when nothing is selected, which is different from an empty list
        // and makes followsSelection true below.
        std::optional<std::vector<QUuid>> targets;
        ColorStyle startingStyle = store.currentStyle();
        if (!selected.isEmpty()) {
            targets = selectedIdsInPaintOrder(store);
            std::vector<ColorStyle> distinct;
            // Collects the different border styles of the selection; fills are not looked at.
            // Borders red, red give one entry and the edit starts from red; red, red, blue give
            // two and it starts from the current style.
            for (const Annotation& annotation : store.annotations()) {
                if (selected.contains(annotation.id)
                    && std::find(distinct.begin(), distinct.end(), annotation.borderStyle)
                        == distinct.end())
                    distinct.push_back(annotation.borderStyle);
            }
            if (distinct.size() == 1)
                startingStyle = distinct.front();
        }
        const bool followsSelection = !targets.has_value();
        store.interaction().startColorChange(
            std::make_shared<ChangeColorContext>(store, commandRegistry_, startingStyle,
                std::move(targets), std::nullopt, false, 0, followsSelection));
    }
    // Runs whether or not an edit was started, and after it, so a colour context is in place by
    // the time the page is shown.
    togglePage();
}
