#include "ui/layers/LayersListModel.h"

#include "store/AnnotationReader.h"
#include "store/BoardChanges.h"

LayersListModel::LayersListModel(const AnnotationReader& store, QObject* parent)
    : QAbstractListModel(parent)
    , store_(store)
    , rows_(readRows())
{
    connect(&store_.changes(), &BoardChanges::annotationsChanged, this, &LayersListModel::refresh);
}

std::vector<LayersListModel::Row> LayersListModel::readRows() const
{
    const auto& annotations = store_.annotations();
    std::vector<Row> rows;
    rows.reserve(annotations.size());
    for (auto it = annotations.rbegin(); it != annotations.rend(); ++it)
        rows.push_back({ it->id, it->name, it->borderStyle, it->fillStyle, it->rotation });
    return rows;
}

int LayersListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return layerCount() + (hasDropZone_ ? 1 : 0);
}

QVariant LayersListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    if (role == IsDropZoneRole)
        return isDropZone(index.row());
    if (isDropZone(index.row()))
        return {};
    const Row& row = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return row.name;
    case IdRole:
        return row.id;
    default:
        return {};
    }
}

void LayersListModel::setHasDropZone(bool shown)
{
    if (hasDropZone_ == shown)
        return;
    if (shown) {
        beginInsertRows({}, layerCount(), layerCount());
        hasDropZone_ = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, layerCount(), layerCount());
        hasDropZone_ = false;
        endRemoveRows();
    }
}

QModelIndex LayersListModel::indexOf(const QUuid& id) const
{
    const std::optional<qsizetype> storeIndex = store_.indexOfAnnotation(id);
    if (!storeIndex)
        return {};
    const int row = layerCount() - 1 - int(*storeIndex);
    if (row < 0 || row >= layerCount() || rows_[size_t(row)].id != id)
        return {};
    return index(row);
}

void LayersListModel::refresh()
{
    std::vector<Row> rows = readRows();
    bool sameIds = rows.size() == rows_.size();
    for (size_t row = 0; sameIds && row < rows.size(); ++row)
        sameIds = rows[row].id == rows_[row].id;
    if (!sameIds) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row] == rows_[row])
            continue;
        rows_[row] = std::move(rows[row]);
        emit dataChanged(index(int(row)), index(int(row)));
    }
}
