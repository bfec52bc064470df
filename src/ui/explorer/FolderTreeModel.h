#pragma once

#include "store/ExplorerItem.h"

#include <QAbstractListModel>
#include <QList>

class BoardManager;
class UIManager;

// The board explorer's rows: the UI state's visible items in display order, one row each. Any
// change of the items (folders expanded or collapsed, boards or folders added, moved, renamed)
// is one reset, with no work per row. Main thread only.
class FolderTreeModel final : public QAbstractListModel {
    Q_OBJECT
public:
    FolderTreeModel(UIManager& ui, BoardManager& boards, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const QList<ExplorerItem>& items() const { return items_; }
    // The item of the row, or null past the end.
    const ExplorerItem* itemAt(int row) const;
    QModelIndex indexOf(const ExplorerItem& item) const;

    // Reads the visible items again.
    void refresh();

private:
    UIManager& ui_;
    BoardManager& boards_;
    QList<ExplorerItem> items_;
};
