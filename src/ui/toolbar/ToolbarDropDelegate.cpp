/*
 * Splits the dropped text into key and kind and routes it by kind: boards through the registry's
 * move command, folders straight to the board manager, layers and annotations to raiseLayer, which
 * reorders the store. Text with fewer than two fields is read as a bare layer id, and an unknown
 * kind has no effect.
 */
#include "ui/toolbar/ToolbarDropDelegate.h"

#include "commands/CommandRegistry.h"
#include "commands/Commands_BoardPlacement.h"
#include "managers/AnnotationManager.h"
#include "managers/BoardManager.h"
#include "ui/explorer/ExplorerDragPayload.h"

#include <QMimeData>
#include <QUuid>

#include <algorithm>

namespace ToolbarDropDelegate {
namespace {

void raiseLayer(const QUuid& id, AnnotationManager& store)
{
    const qsizetype count = qsizetype(store.annotations().size());
    const QSet<QUuid>& selection = store.selectedAnnotations();
    // The whole selection moves only when the dragged layer belongs to it; dragging an unselected
    // layer moves that one alone.
    if (selection.contains(id) && selection.size() >= 2) {
        std::vector<qsizetype> indices;
        for (const QUuid& selected : selection) {
            if (const std::optional<qsizetype> index = store.indexOfAnnotation(selected))
                indices.push_back(*index);
        }
        // A QSet iterates in arbitrary order, so the indices are sorted to keep the layers' order
        // among themselves: 7, 2, 5 becomes 2, 5, 7.
        std::sort(indices.begin(), indices.end());
        store.reorderAnnotations(std::move(indices), count);
        return;
    }
    if (const std::optional<qsizetype> index = store.indexOfAnnotation(id))
        store.reorderAnnotation(*index, count);
}

} // namespace

bool accepts(const QMimeData& data)
{
    return data.hasText() && !data.hasUrls();
}

void apply(const QString& text, AnnotationManager& annotationManager, BoardManager* boardManager,
    const CommandRegistry& commandRegistry)
{
    const QStringList fields = text.split(QLatin1String(ExplorerDragPayload::fieldSeparator));
    if (fields.size() < 2) {
        const QUuid id = QUuid::fromString(text);
        if (!id.isNull())
            raiseLayer(id, annotationManager);
        return;
    }
    const QString& key = fields[0];
    const QString& kind = fields[1];
    if (kind == QLatin1String("board")) {
        const QUuid id = QUuid::fromString(key);
        // The cast gives null for a missing command as well as for one of another type, and the
        // drop then does nothing.
        auto* move = dynamic_cast<MoveBoardCommand*>(
            commandRegistry.getCommand(QStringLiteral("move_board")).get());
        if (!id.isNull() && move)
            move->execute(id, QString());
    } else if (kind == QLatin1String("folder")) {
        if (!key.isEmpty() && boardManager)
            (void)boardManager->moveFolder(key, QString());
    } else if (kind == QLatin1String("layer") || kind == QLatin1String("annotation")) {
        const QUuid id = QUuid::fromString(key);
        if (!id.isNull())
            raiseLayer(id, annotationManager);
    }
}

} // namespace ToolbarDropDelegate
