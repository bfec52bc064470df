// Dragging rows out of the tree, and dropping boards and folders on folder rows and on the
// empty tree.

#include "ui/explorer/FolderTreeView.h"

#include "platform/NotificationCenter.h"
#include "ui/explorer/BoardExplorerController.h"
#include "ui/explorer/FolderTreeModel.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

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
    QPointer<FolderTreeView> self = this;
    auto* drag = new QDrag(viewport());
    drag->setMimeData(payload.release());
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // Whatever became of it, the drag is over: the marks go. Queued, so that it follows a
    // queued drop, which reads what was dragged first.
    if (!self || self->dragEndPending_)
        return;
    self->dragEndPending_ = true;
    QMetaObject::invokeMethod(
        self,
        [self] {
            if (!self)
                return;
            self->dragEndPending_ = false;
            NotificationCenter::instance().post(QString(NotificationName::dragOperationEnded));
            self->repaintRows();
        },
        Qt::QueuedConnection);
}

bool FolderTreeView::takesDrag(const QMimeData& offered) const
{
    // Files are the canvas's, even when they come with their names as text.
    return !offered.hasUrls() && BoardExplorerController::validateDrop(offered);
}

void FolderTreeView::setDropTarget(std::optional<QString> path)
{
    if (path == dropTargetPath_)
        return;
    dropTargetPath_ = std::move(path);
    repaintRows();
}

void FolderTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void FolderTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData() || !takesDrag(*event->mimeData())) {
        setDropTarget(std::nullopt);
        event->ignore();
        return;
    }
    const ExplorerItem* item = itemAtPoint(event->position().toPoint());
    if (item && item->isBoard()) {
        // Board rows take no drops.
        setDropTarget(std::nullopt);
        event->ignore(visualRect(indexAt(event->position().toPoint())));
        return;
    }
    setDropTarget(item ? std::optional(item->asFolder().path) : std::nullopt);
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
    if (!event->mimeData() || !takesDrag(*event->mimeData()) || (item && item->isBoard())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QString target = item ? item->asFolder().path : QString();
    const bool onRoot = !item;
    std::shared_ptr<QMimeData> dropped = copyOf(*event->mimeData());
    QPointer<FolderTreeView> self = this;
    // Applied once the drop has returned to the window system.
    QMetaObject::invokeMethod(
        this,
        [self, dropped, target, onRoot] {
            if (!self)
                return;
            self->controller_.performDrop(*dropped, target, onRoot);
            self->repaintRows();
        },
        Qt::QueuedConnection);
}
