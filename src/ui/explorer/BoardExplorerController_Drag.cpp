// Dragging rows: what a drag carries and marks, and dropping boards and folders into a folder
// or onto the root.

#include "ui/explorer/BoardExplorerController.h"

#include "commands/CommandCalls.h"
#include "commands/CommandRunner.h"
#include "commands/Commands_BoardPlacement.h"
#include "models/CommandIds.h"
#include "platform/NotificationCenter.h"
#include "platform/UuidText.h"
#include "store/BoardManager.h"
#include "store/UIManager.h"

#include <QMimeData>

std::unique_ptr<QMimeData> BoardExplorerController::startBoardDrag(const Board& board)
{
    return startDrag(selectedBoardIds_.contains(board.id), ExplorerDragPayload::boardItem(board));
}

std::unique_ptr<QMimeData> BoardExplorerController::startFolderDrag(const QString& path)
{
    return startDrag(selectedFolderPaths_.contains(path), ExplorerDragPayload::folderItem(path));
}

// A drag takes the whole selection only when it starts on a selected row and at least two items
// are selected; from an unselected row it carries that row alone. The queued marking gets its own
// copy of the keys, since the local list is gone when it runs.
std::unique_ptr<QMimeData> BoardExplorerController::startDrag(
    bool rowIsSelected, ExplorerDragPayload::Item rowItem)
{
    const bool multiple
        = rowIsSelected && selectedBoardIds_.size() + selectedFolderPaths_.size() >= 2;
    std::vector<ExplorerDragPayload::Item> items;
    QStringList keys;
    if (!multiple) {
        // The key has to be copied before the next line moves the item away.
        keys.append(rowItem.key);
        items.push_back(std::move(rowItem));
    } else {
        for (const QUuid& id : orderedSelectedBoardIds()) {
            keys.append(uuidString(id));
            if (const std::optional<Board> board = boardManager_.getBoard(id))
                items.push_back(ExplorerDragPayload::boardItem(*board));
        }
        for (const QString& path : orderedSelectedFolderPaths()) {
            keys.append(path);
            items.push_back(ExplorerDragPayload::folderItem(path));
        }
    }
    // The rows dim once the drag has begun.
    QMetaObject::invokeMethod(
        this, [this, keys] { mark(keys); }, Qt::QueuedConnection);
    return ExplorerDragPayload::mimeData(items, multiple);
}

bool BoardExplorerController::validateDrop(const QMimeData& data)
{
    return ExplorerDragPayload::offersItems(data);
}

// True means that the drop could be read, not that something moved: items refused one by one in
// applyDroppedItem() do not change the result.
bool BoardExplorerController::performDrop(
    const QMimeData& data, const QString& folderPath, bool onRoot)
{
    if (!ExplorerDragPayload::offersItems(data))
        return false;
    const ExplorerDragPayload::Dropped dropped = ExplorerDragPayload::read(data);
    const QString target = onRoot ? QString() : folderPath;
    for (const ExplorerDragPayload::Item& item : dropped.items)
        applyDroppedItem(item, target, onRoot);
    // Posted once, after the last item has been handled, and only for a drag of several items.
    if (dropped.isMultiple)
        NotificationCenter::instance().post(QString(NotificationName::multiSelectionDropCompleted));
    return true;
}

void BoardExplorerController::applyDroppedItem(
    const ExplorerDragPayload::Item& item, const QString& target, bool onRoot)
{
    if (item.kind == QLatin1String("board")) {
        const QUuid id = QUuid::fromString(item.key);
        // A key that is not a UUID parses to a null id and stops here before the command runs. A
        // refused move also returns, which leaves the mark in place.
        if (id.isNull() || !commandRegistry_.runner().run(MoveBoard { id, target }))
            return;
        unmark(uuidString(id));
    } else if (item.kind == QLatin1String("folder")) {
        const QString& source = item.key;
        // For the root only an empty source is refused, as any real folder may move there.
        // Otherwise "a/b" cannot be dropped on "a/b" or "a/b/c", while "a/bc" is accepted.
        if (onRoot ? source.isEmpty() : (target == source || target.startsWith(source + u'/')))
            return;
        boardManager_.moveFolder(source, target);
        unmark(source);
    }
}
