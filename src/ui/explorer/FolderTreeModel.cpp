/*
 * Keeps a flat copy of the UI state's visible items and serves it to the view as rows. Three store
 * signals lead to refresh, which replaces the whole copy inside a model reset. Pointers from
 * itemAt point into that copy, so a refresh leaves them dangling.
 */
#include "ui/explorer/FolderTreeModel.h"

#include "store/BoardManager.h"
#include "store/UIManager.h"

FolderTreeModel::FolderTreeModel(UIManager& ui, BoardManager& boards, QObject* parent)
    : QAbstractListModel(parent)
    , ui_(ui)
    , boards_(boards)
{
    items_ = ui_.getVisibleItems(boards_);
    connect(&ui_, &UIManager::visibleItemsChanged, this, &FolderTreeModel::refresh);
    // A board renamed or moved keeps the rows' count but changes what they show.
    connect(&boards_, &BoardManager::folderUpdateCounterChanged, this, &FolderTreeModel::refresh);
    connect(&boards_, &BoardManager::boardsChanged, this, &FolderTreeModel::refresh);
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, so the lookup is harmless before validity is tested.
    const ExplorerItem* item = itemAt(index.row());
    if (!item || !index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return item->isBoard() ? item->asBoard().name : item->asFolder().name;
    return {};
}

const ExplorerItem* FolderTreeModel::itemAt(int row) const
{
    return row >= 0 && row < items_.size() ? &items_.at(row) : nullptr;
}

QModelIndex FolderTreeModel::indexOf(const ExplorerItem& item) const
{
    // Found by equality; an item not among the rows gives an invalid index.
    const qsizetype row = items_.indexOf(item);
    return row < 0 ? QModelIndex() : index(int(row));
}

void FolderTreeModel::refresh()
{
    beginResetModel();
    items_ = ui_.getVisibleItems(boards_);
    endResetModel();
}
