// Dragging rows out of the tree, and dropping boards and folders on folder rows (into the folder)
// and anywhere else on the tree, board rows included (to the root).

#include "ui/explorer/FolderTreeView.h"

#include "platform/Clock.h"
#include "ui/explorer/BoardExplorerController.h"
#include "ui/explorer/ExplorerDragPayload.h"
#include "ui/explorer/FolderTreeModel.h"
#include "ui/explorershared/ExplorerRowDrag.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

namespace {

// The dropped data outlives the drop only as a copy.
std::unique_ptr<QMimeData> copyOf(const QMimeData& data)
{
    auto copy = std::make_unique<QMimeData>();
    for (const QString& format : data.formats())
        copy->setData(format, data.data(format));
    return copy;
}

} // namespace

void FolderTreeView::startRowDrag(const ExplorerItem& item)
{
    std::unique_ptr<QMimeData> payload = item.isBoard()
        ? controller_.startBoardDrag(item.asBoard())
        : controller_.startFolderDrag(item.asFolder().path);
    if (!payload)
        return;
    // Whatever became of it, the drag is over then: the marks go.
    rowDrag_->run(*viewport(), std::move(payload));
}

bool FolderTreeView::takesDrag(const QMimeData& offered) const
{
    // Files are the canvas's, even when they come with their names as text. A drag holding no
    // board or folder (a layer, another program's text) would be skipped here: it is left to
    // the sidebar's drop area around the tree.
    if (offered.hasUrls() || !BoardExplorerController::validateDrop(offered))
        return false;
    const ExplorerDragPayload::Dropped dropped = ExplorerDragPayload::read(offered);
    return std::any_of(
        dropped.items.cbegin(), dropped.items.cend(), [](const ExplorerDragPayload::Item& item) {
            return item.kind == QLatin1String("board") || item.kind == QLatin1String("folder");
        });
}

void FolderTreeView::forwardDrop(QDropEvent& event)
{
    // A drop goes to the widget that was entered, never up to its parents: the drop area that
    // took the moves the tree left (the sidebar's) is handed the drop.
    QWidget* target = parentWidget();
    while (target && !target->acceptDrops())
        target = target->parentWidget();
    event.ignore();
    if (!target)
        return;
    const QPointF at = target->mapFrom(viewport(), event.position());
    QDropEvent forwarded(
        at, event.possibleActions(), event.mimeData(), event.buttons(), event.modifiers());
    QApplication::sendEvent(target, &forwarded);
    if (forwarded.isAccepted()) {
        event.setDropAction(forwarded.dropAction());
        event.accept();
    }
}

void FolderTreeView::setDropTarget(std::optional<QString> path)
{
    if (path == dropTargetPath_)
        return;
    const double now = peers_.clock.uptime();
    if (dropTargetPath_)
        dropFades_.set(*dropTargetPath_, false, now);
    if (path)
        dropFades_.set(*path, true, now);
    dropTargetPath_ = std::move(path);
    repaintRows();
    runFades();
}

void FolderTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData() || !takesDrag(*event->mimeData())) {
        event->ignore();
        return;
    }
    // Entered, the tree gets every move over it.
    event->acceptProposedAction();
    dragMoveEvent(event);
    event->accept();
}

void FolderTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData() || !takesDrag(*event->mimeData())) {
        setDropTarget(std::nullopt);
        event->ignore();
        return;
    }
    // A folder row takes the drop into its folder; a board row, like the empty tree, leaves it
    // to the whole tree, which moves it to the root.
    const ExplorerItem* item = itemAtPoint(event->position().toPoint());
    setDropTarget(item && !item->isBoard() ? std::optional(item->asFolder().path) : std::nullopt);
    event->acceptProposedAction();
}

void FolderTreeView::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropTarget(std::nullopt);
    event->accept();
}

void FolderTreeView::dropEvent(QDropEvent* event)
{
    const ExplorerItem* item = itemAtPoint(event->position().toPoint());
    setDropTarget(std::nullopt);
    if (!event->mimeData() || !takesDrag(*event->mimeData())) {
        forwardDrop(*event);
        return;
    }
    event->acceptProposedAction();
    const bool onRoot = !item || item->isBoard();
    const QString target = onRoot ? QString() : item->asFolder().path;
    std::shared_ptr<QMimeData> dropped = copyOf(*event->mimeData());
    rowDrag_->applyDropLater(
        [this, dropped, target, onRoot] { controller_.performDrop(*dropped, target, onRoot); });
}
