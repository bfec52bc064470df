/*
 * Turns solid colours into gradients and gradients into solid colours. Both commands look for
 * their source in the same order: the colour edit in progress, then the selection, then the
 * current style; a source that already has the wanted kind ends the run without a change. The
 * source yields one style, wrapped as a function of opacity so that each item can keep its own.
 * The shared helpers write it and register an undo whose redo converts again. Where an edit or a
 * selection was the source, a new ChangeColorContext then carries on from the converted style.
 */
#include "commands/Commands_ColorConversion.h"

#include "extensions/ColorExtensions.h"
#include "models/CommandIds.h"
#include "platform/UndoManager.h"
#include "store/AnnotationManager.h"
#include "store/ChangeColorContext.h"
#include "store/InteractionState.h"
#include "store/ItemColouring.h"
#include "store/UndoStep.h"

#include <QLoggingCategory>
#include <QSet>

#include <functional>
#include <memory>

Q_LOGGING_CATEGORY(lcConvertToGradient, "app.lumivo.ConvertToGradientCommand")
Q_LOGGING_CATEGORY(lcConvertToSolid, "app.lumivo.ConvertToSolidCommand")

namespace {

// The style a target gets, given the opacity of the style it replaces.
using StyleAtOpacity = std::function<ColorStyle(double)>;

// Holds both styles because a conversion overwrites border and fill with one style although they
// may have differed. Items are remembered by id, as the list may have changed by the time undo
// runs.
struct RecordedStyles {
    QUuid id;
    ColorStyle borderStyle;
    ColorStyle fillStyle;
};

void raiseColorCounter(AnnotationManager& store)
{
    store.setColorNeedsUpdateCounter(store.colorNeedsUpdateCounter() + 1);
}

// The current style replaced, as one step whose redo converts again.
void convertCurrentStyle(AnnotationManager& store, const StyleAtOpacity& styleAt)
{
    // Copied before the write, both for undo and because the new style takes its opacity: a
    // current style at 0.4 stays at 0.4 after the conversion.
    const ColorStyle oldStyle = store.currentStyle();
    const ColorStyle newStyle = styleAt(oldStyle.leadingOpacity());
    store.setCurrentStyle(newStyle);
    ItemColouring(store).addToRecentColors(newStyle);
    // The closures refer to the store and copy the rest. The redo goes through a free function, so
    // it does not need the command object that started the conversion.
    registerUndoRepeatedOnRedo(
        store.undoManager(), &store,
        [&store, oldStyle] {
            store.setCurrentStyle(oldStyle);
            raiseColorCounter(store);
        },
        [&store, styleAt] { convertCurrentStyle(store, styleAt); });
    raiseColorCounter(store);
}

// Border and fill of every listed item replaced, each at its own opacity, in one publication;
// the current style too when asked. One step whose redo converts again.
void convertAnnotations(AnnotationManager& store, const std::vector<QUuid>& ids,
    const StyleAtOpacity& styleAt, bool updateCurrentStyle)
{
    // Walking the store, not the id list, puts the records in paint order, so the front one
    // belongs to the bottom-most item. Ids with no item on the board leave no record.
    const QSet<QUuid> wanted(ids.begin(), ids.end());
    std::vector<RecordedStyles> recorded;
    for (const Annotation& annotation : store.annotations()) {
        if (wanted.contains(annotation.id))
            recorded.push_back({ annotation.id, annotation.borderStyle, annotation.fillStyle });
    }
    const ColorStyle oldStyle = store.currentStyle();
    // The one style used for the current style and the recent colours, at the opacity of the
    // bottom-most item, or 1.0 when none was found. With items at 0.5 and 1.0 from the bottom up
    // it has 0.5, while the items themselves keep 0.5 and 1.0.
    const ColorStyle common
        = styleAt(recorded.empty() ? 1.0 : recorded.front().borderStyle.leadingOpacity());
    if (updateCurrentStyle)
        store.setCurrentStyle(common);
    {
        // The inner braces end the batch before the undo step is registered and the counter
        // raised.
        AnnotationManager::AnnotationsBatch batch(store);
        for (const QUuid& id : ids) {
            store.updateAnnotation(id, [&styleAt](Annotation& annotation) {
                // Worked out before the border is overwritten, since its opacity is read from
                // there. The fill takes the border's opacity too: a fill at 0.2 under a border at
                // 0.8 ends up at 0.8.
                const ColorStyle own = styleAt(annotation.borderStyle.leadingOpacity());
                annotation.borderStyle = own;
                annotation.fillStyle = own;
            });
        }
    }
    if (!recorded.empty()) {
        registerUndoRepeatedOnRedo(
            store.undoManager(), &store,
            [&store, recorded, oldStyle, updateCurrentStyle] {
                // Put back only if this conversion replaced it, so undoing a conversion of items
                // alone does not disturb a current style chosen since.
                if (updateCurrentStyle)
                    store.setCurrentStyle(oldStyle);
                {
                    AnnotationManager::AnnotationsBatch batch(store);
                    // Each item gets its own recorded pair back, again within one batch.
                    for (const RecordedStyles& entry : recorded) {
                        store.updateAnnotation(entry.id, [&entry](Annotation& annotation) {
                            annotation.borderStyle = entry.borderStyle;
                            annotation.fillStyle = entry.fillStyle;
                        });
                    }
                }
                raiseColorCounter(store);
            },
            [&store, ids, styleAt, updateCurrentStyle] {
                // By now undo has restored the old styles, so the opacities read again are those
                // from before the conversion.
                convertAnnotations(store, ids, styleAt, updateCurrentStyle);
            });
    }
    ItemColouring(store).addToRecentColors(common);
    raiseColorCounter(store);
}

// The bottom-most listed item on the board.
const Annotation* firstInPaintOrder(const AnnotationManager& store, const std::vector<QUuid>& ids)
{
    // The returned pointer leads into the store's own list and holds only until that list changes,
    // so callers must finish reading the item before they convert. Null means that no listed item
    // is on the board.
    const QSet<QUuid> wanted(ids.begin(), ids.end());
    for (const Annotation& annotation : store.annotations()) {
        if (wanted.contains(annotation.id))
            return &annotation;
    }
    return nullptr;
}

// A new colour edit on the converted style, over the same items, keeping the styles the old
// edit first recorded.
void replaceContext(
    AnnotationManager& store, const ChangeColorContext& old, const ColorStyle& style)
{
    // Takes the edit commands from the interaction state, and the items and the update flag from
    // the old edit, so the new edit differs in its starting style but not in its reach.
    auto replacement = std::make_shared<ChangeColorContext>(store,
        store.interaction().colorEditCommands(), style, old.annotationIds(), std::nullopt, false, 0,
        old.updateCurrentColorWithSelections());
    // Copied over so that the baseline stays at the styles from before the old edit and does not
    // become the converted ones. It has to happen before startColorChange(), which takes over the
    // replacement.
    replacement->originalAnnotationStyles = old.originalAnnotationStyles;
    store.interaction().startColorChange(std::move(replacement));
}

// ---- To gradient ----

ColorStyle derivedGradient(const Color& source)
{
    // Two stops made from the one colour with opposite offsets, so they lie on either side of it.
    // They sit at 0.0 and 1.0 along a horizontal line at half height.
    return ColorStyle::gradient({ adjust(source, 0.2, -0.1), adjust(source, -0.2, 0.1) },
        { 0.0, 1.0 }, { 0, 0.5 }, { 1, 0.5 });
}

StyleAtOpacity gradientAt(const ColorStyle& gradient)
{
    // The gradient is captured by value because the function is kept in the undo history, long
    // after the caller's copy is gone.
    return [gradient](double opacity) { return gradient.withOpacity(opacity); };
}

// ---- To solid ----

Color solidFrom(const std::vector<Color>& colors, const ChangeColorContext* context)
{
    // The sign is tested before the cast, as a negative index would turn into a huge size_t. With
    // three stops, index 2 gives the third colour, while -1 or 3 falls through to the first. The
    // context may be null.
    if (context && context->focusedStopIndex >= 0
        && size_t(context->focusedStopIndex) < colors.size()) {
        qCDebug(lcConvertToSolid) << "Using focused stop color at index"
                                  << context->focusedStopIndex;
        return colors[size_t(context->focusedStopIndex)];
    }
    // Guards the front() call below, which is undefined on an empty vector.
    if (colors.empty()) {
        qCWarning(lcConvertToSolid) << "No colors found in gradient, using black as fallback";
        return Color::black();
    }
    qCDebug(lcConvertToSolid) << "Using first gradient color as solid color";
    return colors.front();
}

StyleAtOpacity solidAt(const Color& color)
{
    return [color](double opacity) {
        // Only red, green and blue come from the stop; a stop at 0.3 converted for an item at 0.8
        // gives 0.8.
        const ColorComponents c = components(color);
        return ColorStyle(Color { c.red, c.green, c.blue, opacity });
    };
}

} // namespace

ConvertToGradientCommand::ConvertToGradientCommand(AnnotationManager& annotationManager)
    : DescribedCommand(
        { QString(CommandId::convertToGradient), QStringLiteral("Convert to Gradient"),
            QStringLiteral("Convert current solid color to a gradient"),
            VisualAid::icon(QStringLiteral("paintpalette")),
            CommandGroup { CommandGroup::ColorManagement } })
    , annotationManager_(annotationManager)
{
}

void ConvertToGradientCommand::execute()
{
    AnnotationManager& store = annotationManager_;
    qCInfo(lcConvertToGradient) << "Executing convert to gradient command";
    // Holding the shared pointer keeps the old edit alive through this block, even once
    // replaceContext() has put another in its place.
    if (const std::shared_ptr<ChangeColorContext> context
        = store.interaction().changeColorContext()) {
        qCDebug(lcConvertToGradient) << "Context exists - using context-based conversion";
        // The style the edit started from decides, not what the items show at present.
        if (context->originalStyle().isGradient()) {
            qCDebug(lcConvertToGradient) << "Style is already a gradient, skipping conversion";
            return;
        }
        const ColorStyle gradient = derivedGradient(context->originalStyle().solidColor());
        const std::optional<std::vector<QUuid>>& ids = context->annotationIds();
        // No list and an empty list are treated alike: the edit concerns the current style only.
        if (!ids || ids->empty()) {
            convertCurrentStyle(store, gradientAt(gradient));
            qCInfo(lcConvertToGradient) << "Successfully converted current style to gradient";
        } else {
            convertAnnotations(
                store, *ids, gradientAt(gradient), context->updateCurrentColorWithSelections());
            qCInfo(lcConvertToGradient).noquote()
                << QStringLiteral("Successfully converted %1 annotations to gradient")
                       .arg(ids->size());
        }
        // Comes last, so the new edit begins when the items already carry the converted style.
        replaceContext(store, *context, gradient);
        qCDebug(lcConvertToGradient) << "Updated color context for gradient mode";
        return;
    }
    if (store.selectedAnnotations().isEmpty()) {
        qCDebug(lcConvertToGradient)
            << "No context and no selected annotations - converting current style";
        // Without an edit or a selection, only the current style changes and no colour edit is
        // started.
        if (store.currentStyle().isGradient()) {
            qCDebug(lcConvertToGradient)
                << "Current style is already a gradient, skipping conversion";
            return;
        }
        convertCurrentStyle(store, gradientAt(derivedGradient(store.currentStyle().solidColor())));
        qCInfo(lcConvertToGradient) << "Successfully converted current style to gradient";
        return;
    }
    // Taken once and used for both the conversion and the new edit, so the two cover the same
    // items.
    const std::vector<QUuid> ids = selectedIdsInPaintOrder(store);
    qCDebug(lcConvertToGradient).noquote()
        << QStringLiteral("No context but have %1 selected annotations - converting them")
               .arg(ids.size());
    // The bottom-most selected item decides for the whole selection. If it is red, every selected
    // item gets the gradient derived from red, even one that already has a gradient; if it has a
    // gradient, nothing is converted, not even solid items above it.
    const Annotation* first = firstInPaintOrder(store, ids);
    if (!first) {
        qCCritical(lcConvertToGradient) << "Could not find first selected annotation";
        return;
    }
    if (first->borderStyle.isGradient()) {
        qCDebug(lcConvertToGradient)
            << "First selected annotation is already a gradient, skipping conversion";
        return;
    }
    const ColorStyle gradient = derivedGradient(first->borderStyle.solidColor());
    // The false leaves the current style alone; the edit opened next is given the same choice as
    // its last argument.
    convertAnnotations(store, ids, gradientAt(gradient), false);
    store.interaction().startColorChange(std::make_shared<ChangeColorContext>(store,
        store.interaction().colorEditCommands(), gradient, ids, std::nullopt, false, 0, false));
    qCInfo(lcConvertToGradient).noquote()
        << QStringLiteral("Successfully converted %1 selected annotations to gradient")
               .arg(ids.size());
}

ConvertToSolidCommand::ConvertToSolidCommand(AnnotationManager& annotationManager)
    : DescribedCommand({ QString(CommandId::convertToSolid), QStringLiteral("Convert to Solid"),
        QStringLiteral("Convert current gradient to a solid color"),
        VisualAid::icon(QStringLiteral("paintbrush")),
        CommandGroup { CommandGroup::ColorManagement } })
    , annotationManager_(annotationManager)
{
}

void ConvertToSolidCommand::execute()
{
    AnnotationManager& store = annotationManager_;
    qCInfo(lcConvertToSolid) << "Executing convert to solid command";
    // Same order of sources as in the conversion to a gradient, with the test on the kind of style
    // reversed.
    if (const std::shared_ptr<ChangeColorContext> context
        = store.interaction().changeColorContext()) {
        qCDebug(lcConvertToSolid) << "Context exists - using context-based conversion";
        if (!context->originalStyle().isGradient()) {
            qCDebug(lcConvertToSolid) << "Style is already a solid color, skipping conversion";
            return;
        }
        // The edit is passed along so that the stop in focus, if its index is valid, supplies the
        // colour.
        const Color color
            = solidFrom(context->originalStyle().gradientValue().colors, context.get());
        const std::optional<std::vector<QUuid>>& ids = context->annotationIds();
        // As above, an edit without items converts the current style.
        if (!ids || ids->empty()) {
            convertCurrentStyle(store, solidAt(color));
            qCInfo(lcConvertToSolid) << "Successfully converted current style to solid color";
        } else {
            convertAnnotations(
                store, *ids, solidAt(color), context->updateCurrentColorWithSelections());
            qCInfo(lcConvertToSolid).noquote()
                << QStringLiteral("Successfully converted %1 annotations to solid color")
                       .arg(ids->size());
        }
        // The new edit starts from the colour just picked, over the same items as the old one.
        replaceContext(store, *context, ColorStyle(color));
        qCDebug(lcConvertToSolid) << "Updated color context for solid color mode";
        return;
    }
    if (!store.selectedAnnotations().isEmpty()) {
        const std::vector<QUuid> ids = selectedIdsInPaintOrder(store);
        qCDebug(lcConvertToSolid).noquote()
            << QStringLiteral("No context but have %1 selected annotations - converting them")
                   .arg(ids.size());
        const Annotation* first = firstInPaintOrder(store, ids);
        if (!first) {
            qCCritical(lcConvertToSolid) << "Could not find first selected annotation";
            return;
        }
        // Again the bottom-most item decides: when it is solid, gradients above it stay as they
        // are.
        if (!first->borderStyle.isGradient()) {
            qCDebug(lcConvertToSolid)
                << "First selected annotation is already a solid color, skipping conversion";
            return;
        }
        // With no edit in progress there is no stop in focus, so the null context makes the first
        // stop supply the colour.
        const Color color = solidFrom(first->borderStyle.gradientValue().colors, nullptr);
        convertAnnotations(store, ids, solidAt(color), false);
        // Opens an edit over the converted items, so a further colour change goes on from the
        // solid colour.
        store.interaction().startColorChange(
            std::make_shared<ChangeColorContext>(store, store.interaction().colorEditCommands(),
                ColorStyle(color), ids, std::nullopt, false, 0, false));
        qCInfo(lcConvertToSolid).noquote()
            << QStringLiteral("Successfully converted %1 selected annotations to solid color")
                   .arg(ids.size());
        return;
    }
    qCDebug(lcConvertToSolid)
        << "No context and no selected annotations - converting current style";
    // This check must precede gradientValue() below, which is read only from a style known to be a
    // gradient.
    if (!store.currentStyle().isGradient()) {
        qCDebug(lcConvertToSolid) << "Current style is already a solid color, skipping conversion";
        return;
    }
    convertCurrentStyle(
        store, solidAt(solidFrom(store.currentStyle().gradientValue().colors, nullptr)));
    qCInfo(lcConvertToSolid) << "Successfully converted current style to solid color";
}
