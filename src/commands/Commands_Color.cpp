#include "commands/Commands_Color.h"

#include "extensions/ColorExtensions.h"
#include "managers/AnnotationManager.h"
#include "platform/UndoManager.h"

#include <QSet>

namespace {

// The border and fill of an item before a change.
struct RecordedStyles {
    QUuid id;
    ColorStyle borderStyle;
    ColorStyle fillStyle;
};

// The listed items' styles, in paint order.
std::vector<RecordedStyles> recordStyles(
    const AnnotationManager& store, const std::vector<QUuid>& ids)
{
    const QSet<QUuid> wanted(ids.begin(), ids.end());
    std::vector<RecordedStyles> recorded;
    for (const Annotation& annotation : store.annotations()) {
        if (wanted.contains(annotation.id))
            recorded.push_back({ annotation.id, annotation.borderStyle, annotation.fillStyle });
    }
    return recorded;
}

void writeStyle(AnnotationManager& store, const std::vector<QUuid>& ids, const ColorStyle& style)
{
    AnnotationManager::AnnotationsBatch batch(store);
    for (const QUuid& id : ids) {
        store.updateAnnotation(id, [&style](Annotation& annotation) {
            annotation.borderStyle = style;
            annotation.fillStyle = style;
        });
    }
}

void restoreStyles(AnnotationManager& store, const std::vector<RecordedStyles>& recorded)
{
    AnnotationManager::AnnotationsBatch batch(store);
    for (const RecordedStyles& entry : recorded) {
        store.updateAnnotation(entry.id, [&entry](Annotation& annotation) {
            annotation.borderStyle = entry.borderStyle;
            annotation.fillStyle = entry.fillStyle;
        });
    }
}

void raiseColorCounter(AnnotationManager& store)
{
    store.setColorNeedsUpdateCounter(store.colorNeedsUpdateCounter() + 1);
}

} // namespace

UpdateColorCommand::UpdateColorCommand(AnnotationManager& annotationManager)
    : DescribedCommand({ QStringLiteral("update_color"), QStringLiteral("Update Color"),
        QStringLiteral("Update the current color"), std::nullopt,
        CommandGroup { CommandGroup::ColorManagement | CommandGroup::InvisibleToUser } })
    , annotationManager_(annotationManager)
{
}

void UpdateColorCommand::executeUpdateSpecificAnnotationsColor(const std::vector<QUuid>& ids,
    const Color& color, double opacity, bool updateCurrentStyle, bool isPreview)
{
    AnnotationManager& store = annotationManager_;
    const std::vector<RecordedStyles> recorded = recordStyles(store, ids);
    const ColorComponents c = components(color);
    const ColorStyle style(Color { c.red, c.green, c.blue, opacity });
    const ColorStyle oldCurrentStyle = store.currentStyle();
    if (updateCurrentStyle)
        store.setCurrentStyle(style);
    writeStyle(store, ids, style);
    if (!isPreview) {
        if (!recorded.empty()) {
            store.undoManager().registerUndo(&store,
                [this, &store, recorded, oldCurrentStyle, ids, color, opacity, updateCurrentStyle] {
                    store.setCurrentStyle(oldCurrentStyle);
                    restoreStyles(store, recorded);
                    raiseColorCounter(store);
                    store.undoManager().registerUndo(
                        &store, [this, ids, color, opacity, updateCurrentStyle] {
                            executeUpdateSpecificAnnotationsColor(
                                ids, color, opacity, updateCurrentStyle, false);
                        });
                });
        }
        store.addToRecentColors(style);
    }
    raiseColorCounter(store);
}

void UpdateColorCommand::executeUpdateSpecificAnnotationsGradient(const std::vector<Color>& colors,
    const std::vector<double>& positions, UnitPoint startPoint, UnitPoint endPoint,
    const std::vector<QUuid>& ids, bool isPreview)
{
    AnnotationManager& store = annotationManager_;
    const std::vector<RecordedStyles> recorded = recordStyles(store, ids);
    const ColorStyle style = ColorStyle::gradient(
        colors, ColorStyle::validatedPositions(colors.size(), positions), startPoint, endPoint);
    writeStyle(store, ids, style);
    if (!isPreview) {
        if (!recorded.empty()) {
            store.undoManager().registerUndo(
                &store, [this, &store, recorded, colors, positions, startPoint, endPoint, ids] {
                    restoreStyles(store, recorded);
                    raiseColorCounter(store);
                    store.undoManager().registerUndo(
                        &store, [this, colors, positions, startPoint, endPoint, ids] {
                            executeUpdateSpecificAnnotationsGradient(
                                colors, positions, startPoint, endPoint, ids, false);
                        });
                });
        }
        store.addToRecentColors(style);
    }
    raiseColorCounter(store);
}
