// The pointer over the tree: hover, clicks and double clicks on rows, and the rows' menus.

#include "ui/explorer/FolderTreeView.h"

#include "store/UIManager.h"
#include "ui/explorer/BoardExplorerController.h"
#include "ui/explorer/FolderTreeModel.h"
#include "ui/explorershared/ClickGesture.h"
#include "ui/explorershared/ExplorerRowName.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>

bool FolderTreeView::viewportEvent(QEvent* event)
{
    // Leaving the viewport brings no mouse move, so without this the last row would stay lit.
    if (event->type() == QEvent::Leave)
        hoverAt(nullptr);
    return QListView::viewportEvent(event);
}

void FolderTreeView::wheelEvent(QWheelEvent* event)
{
    // A sideways turn over a row whose name is too long scrolls that name; the rest scrolls
    // the tree.
    const QModelIndex index = indexAt(event->position().toPoint());
    const ExplorerItem* item = index.isValid() ? model_->itemAt(index.row()) : nullptr;
    if (item && event->angleDelta().x() != 0) {
        const QString key = keyOf(*item);
        // The width left for the name in this row, which scrolledBy needs along with the font and
        // the text to work out the new offset.
        const QRectF frame = ExplorerRowDelegate::nameFrame(visualRect(index), *item);
        const double scroll = ExplorerRowName::scrolledBy(nameScrolls_.value(key, 0),
            event->angleDelta(), item->isBoard() ? item->asBoard().name : item->asFolder().name,
            font(), frame.width());
        // Kept by row key, so the offset survives a reset that moves the row. Only this row is
        // repainted, as no other depends on it.
        nameScrolls_.insert(key, scroll);
        viewport()->update(visualRect(index));
        event->accept();
        return;
    }
    QListView::wheelEvent(event);
}

// The base class isn't called, so QListView's own press handling stays out of the way. The press
// keeps a copy of the item, or nothing over empty space, and mouseMoveEvent or mouseReleaseEvent
// decides what it becomes.
void FolderTreeView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const ExplorerItem* item = itemAtPoint(event->position().toPoint());
    press_.start(event->position().toPoint(), item ? std::optional(*item) : std::nullopt);
    event->accept();
}

void FolderTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The row's gesture tells double clicks itself.
    mousePressEvent(event);
}

void FolderTreeView::mouseMoveEvent(QMouseEvent* event)
{
    hoverAt(itemAtPoint(event->position().toPoint()));
    if (const std::optional<ExplorerItem> item
        = press_.takeDragRow(event->position().toPoint(), event->buttons()))
        startRowDrag(*item);
}

void FolderTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !press_.isHeld())
        return;
    const std::optional<ExplorerItem> item = press_.end();
    if (!item)
        return;
    // The rows may have been reset since the press, so the row is looked up again. An item that is
    // gone, or no longer equal to the copy, gets no click.
    const int row = int(model_->items().indexOf(*item));
    if (row >= 0)
        clickRow(*item, row);
}

void FolderTreeView::clickRow(const ExplorerItem& item, int row)
{
    // Set before the gesture is told, because its callbacks read both when they fire.
    clickedItem_ = item;
    clickedRow_ = row;
    gestureFor(item.scrollId()).click();
}

ClickGesture& FolderTreeView::gestureFor(const QString& scrollId)
{
    // A first click inserts an empty entry, filled below. The gesture is held by pointer, so the
    // reference returned stays good when the hash grows and moves its entries.
    std::shared_ptr<ClickGesture>& gesture = gestures_[scrollId];
    if (gesture)
        return *gesture;
    // One gesture per row identity; the row clicked is read when it fires.
    gesture = std::make_shared<ClickGesture>(
        peers_.clock,
        [this] {
            if (!clickedItem_)
                return;
            // Read when the gesture fires, not at the press. Qt reports the Command key as
            // ControlModifier on macOS.
            const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
            const bool shift = held.testFlag(Qt::ShiftModifier);
            const bool command = held.testFlag(Qt::ControlModifier);
            if (clickedItem_->isBoard())
                controller_.clickBoardRow(clickedItem_->asBoard(), clickedRow_, shift, command);
            else
                controller_.clickFolderRow(clickedItem_->asFolder(), clickedRow_, shift, command);
        },
        [this] {
            // The double click: it starts a rename, and the field itself appears through the
            // renaming state.
            if (!clickedItem_)
                return;
            if (clickedItem_->isBoard())
                controller_.startRenamingBoard(clickedItem_->asBoard());
            else
                controller_.startRenamingFolder(clickedItem_->asFolder());
        });
    return *gesture;
}

void FolderTreeView::hoverAt(const ExplorerItem* item)
{
    // Passing over rows while the divider is dragged changes nothing.
    if (peers_.uiManager.isDividerResizing())
        return;
    // Stays unset over empty space, which is distinct from a row whose path is empty.
    std::optional<QString> path;
    if (item)
        path = item->isBoard() ? item->asBoard().fullPath() : item->asFolder().path;
    // Moves within one row end here, so the tree isn't repainted for each of them.
    if (path == hoveredPath_)
        return;
    hoveredPath_ = path;
    viewport()->setCursor(path ? Qt::PointingHandCursor : Qt::ArrowCursor);
    repaintRows();
}

void FolderTreeView::contextMenuEvent(QContextMenuEvent* event)
{
    if (const ExplorerItem* item = itemAtPoint(event->pos()))
        showRowMenu(*item, event->globalPos());
    // Accepted over empty space too, so the request doesn't go on to the parent widgets.
    event->accept();
}
