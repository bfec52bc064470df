/*
 * Turns a drop on the sidebar into a move in two stages: performDrop reads the mime data while the
 * event lasts, and the move runs later from the delayed steps. A private entry leads straight to
 * the board and folder moves, while plain text goes through handleText, which knows layers too.
 * Both ways end in endDrag, which takes the dragged key out of the shared drag state and posts the
 * end; a drop without plain text goes to resetDragState instead.
 */
#include "ui/layers/ToolbarDropDelegate.h"

#include "commands/CommandCalls.h"
#include "commands/CommandRegistry.h"
#include "commands/CommandRunner.h"
#include "commands/DelayedSteps.h"
#include "models/CommandIds.h"
#include "platform/NotificationCenter.h"
#include "store/AnnotationManager.h"
#include "store/BoardManager.h"
#include "store/SelectionGeometry.h"
#include "store/UIManager.h"
#include "ui/explorer/ExplorerDragPayload.h"
#include "ui/layers/LayerDragText.h"

#include <QMimeData>

#include <algorithm>

namespace {

QUuid uuidOf(const QString& text)
{
    return QUuid::fromString(text);
}

} // namespace

ToolbarDropDelegate::ToolbarDropDelegate(
    ToolbarDropPeers peers, std::function<void(bool)> setIsDropTarget)
    : peers_(peers)
    , setIsDropTarget_(std::move(setIsDropTarget))
{
}

bool ToolbarDropDelegate::validateDrop(const QMimeData& data)
{
    return offersPlainText(data);
}

void ToolbarDropDelegate::dropEntered()
{
    setIsDropTarget_(true);
}

void ToolbarDropDelegate::dropExited()
{
    setIsDropTarget_(false);
}

bool ToolbarDropDelegate::performDrop(const QMimeData& data)
{
    // Comes before any return, so the highlight goes out whether or not the drop is accepted.
    setIsDropTarget_(false);
    if (!offersPlainText(data)) {
        resetDragState();
        return false;
    }
    const QString text = data.text();
    const QString separator = QString::fromLatin1(ExplorerDragPayload::fieldSeparator);
    // Text without a separator comes back whole, so a bare id is its own key.
    const QString dragKey = text.section(separator, 0, 0);
    if (data.hasFormat(QString::fromLatin1(ExplorerDragPayload::itemsMimeType))) {
        // Read now, because the mime data belongs to the drop event; the step below holds only
        // copies.
        const ExplorerDragPayload::Dropped dropped = ExplorerDragPayload::read(data);
        peers_.steps.after(0, [self = *this, dropped, dragKey]() mutable {
            if (!dropped.isMultiple && dropped.items.size() == 1) {
                const ExplorerDragPayload::Item& item = dropped.items.front();
                if (item.kind == QLatin1String("board"))
                    self.moveBoardToRoot(item.key);
                else if (item.kind == QLatin1String("folder"))
                    self.moveFolderToRoot(item.key);
            }
            // Runs even when nothing was moved, as with several items, so that the drag still
            // ends.
            self.endDrag(dragKey);
        });
        return true;
    }
    peers_.steps.after(0, [self = *this, text]() mutable { self.handleText(text); });
    return true;
}

void ToolbarDropDelegate::handleText(const QString& text)
{
    const QStringList fields = text.split(QString::fromLatin1(ExplorerDragPayload::fieldSeparator));
    // Fewer than two fields means no kind was given: the whole text is tried as a layer's id.
    if (fields.size() < 2) {
        const QUuid id = uuidOf(text);
        // Text that is no UUID parses to a null id, which moves nothing.
        if (!id.isNull())
            moveLayerToTop(id);
        endDrag(text);
        return;
    }
    const QString& key = fields[0];
    const QString& kind = fields[1];
    if (kind == QLatin1String("board")) {
        moveBoardToRoot(key);
    } else if (kind == QLatin1String("folder")) {
        moveFolderToRoot(key);
    } else if (kind == QLatin1String("layer") || kind == QLatin1String("annotation")) {
        const QUuid id = uuidOf(key);
        if (!id.isNull())
            moveLayerToTop(id);
    }
    endDrag(key);
}

void ToolbarDropDelegate::moveBoardToRoot(const QString& key)
{
    const QUuid id = uuidOf(key);
    if (!id.isNull())
        peers_.commandRegistry.runner().run(MoveBoard { id, QString() });
}

void ToolbarDropDelegate::moveFolderToRoot(const QString& path)
{
    if (!path.isEmpty())
        peers_.boardManager.moveFolder(path, QString());
}

void ToolbarDropDelegate::moveLayerToTop(const QUuid& id)
{
    AnnotationManager& store = peers_.annotationManager;
    // One past the last index; the top-most item is the last in the store.
    const qsizetype top = qsizetype(store.annotations().size());
    const QSet<QUuid>& selection = store.selectedAnnotations();
    if (selection.contains(id) && selection.size() >= 2) {
        std::vector<qsizetype> indices;
        // A QSet has no fixed order, so the indices are sorted below to follow the stacking order.
        // Ids the store no longer finds are left out.
        for (const QUuid& selected : selection) {
            if (const std::optional<qsizetype> index = store.indexOfAnnotation(selected))
                indices.push_back(*index);
        }
        std::sort(indices.begin(), indices.end());
        store.selectionGeometry().reorderAnnotations(std::move(indices), top);
        return;
    }
    if (const std::optional<qsizetype> index = store.indexOfAnnotation(id))
        store.selectionGeometry().reorderAnnotation(*index, top);
}

void ToolbarDropDelegate::endDrag(const QString& dragKey)
{
    std::set<QString> marked = peers_.uiManager.globalDragState();
    // The state is written back only if the key was in it; other marked keys stay. The
    // notification goes out either way.
    if (marked.erase(dragKey))
        peers_.uiManager.setGlobalDragState(std::move(marked));
    NotificationCenter::instance().post(QString(NotificationName::dragOperationEnded));
}

void ToolbarDropDelegate::resetDragState()
{
    UIManager* ui = &peers_.uiManager;
    // Clears every mark, unlike endDrag, since there is no text to take a key from. The step needs
    // only the UI manager, so it captures that pointer and not the delegate.
    peers_.steps.after(0, [ui] {
        ui->setGlobalDragState({});
        NotificationCenter::instance().post(QString(NotificationName::dragOperationEnded));
    });
}
