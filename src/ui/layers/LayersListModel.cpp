/*
 * Holds a copy of the board's items in list order and turns each board change into the smallest
 * signal that fits. refresh compares ids and either resets the model or passes on to followFields,
 * which reports single rows. The drop zone is no part of that copy: it is a flag that adds one row
 * after the last layer.
 */
#include "ui/layers/LayersListModel.h"

#include "store/AnnotationReader.h"
#include "store/BoardChanges.h"

// Both reads go through store_, so it has to stay declared before rows_ and looks_.
LayersListModel::LayersListModel(const AnnotationReader& store, QObject* parent)
    : QAbstractListModel(parent)
    , store_(store)
    , rows_(readRows())
    , looks_(readLooks())
{
    connect(&store_.changes(), &BoardChanges::annotationsChanged, this, &LayersListModel::refresh);
}

std::vector<LayersListModel::Row> LayersListModel::readRows() const
{
    const auto& annotations = store_.annotations();
    std::vector<Row> rows;
    rows.reserve(annotations.size());
    // Walked backwards: items A, B, C on the board become rows C, B, A.
    for (auto it = annotations.rbegin(); it != annotations.rend(); ++it)
        rows.push_back({ it->id, it->name });
    return rows;
}

std::vector<LayersListModel::Look> LayersListModel::readLooks() const
{
    const auto& annotations = store_.annotations();
    std::vector<Look> looks;
    looks.reserve(annotations.size());
    for (auto it = annotations.rbegin(); it != annotations.rend(); ++it)
        looks.push_back({ it->borderStyle, it->fillStyle, it->rotation });
    return looks;
}

int LayersListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so no row has children.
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
    // Must come before rows_ is indexed, as the zone's row lies one past its end.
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
        // The flag flips between the begin and end calls, because rowCount depends on it.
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
    // With 5 layers, store index 0 is row 4 and store index 4 is row 0.
    const int row = layerCount() - 1 - int(*storeIndex);
    // The store may have changed before refresh has run, so the row found must still hold this id.
    if (row < 0 || row >= layerCount() || rows_[size_t(row)].id != id)
        return {};
    return index(row);
}

void LayersListModel::refresh()
{
    const auto& annotations = store_.annotations();
    // Sizes come first: equal sizes keep the mirrored index below within range.
    bool sameIds = annotations.size() == rows_.size();
    for (size_t row = 0; sameIds && row < rows_.size(); ++row)
        sameIds = rows_[row].id == annotations[annotations.size() - 1 - row].id;
    if (sameIds) {
        followFields();
        return;
    }
    beginResetModel();
    rows_ = readRows();
    looks_.clear();
    endResetModel();
}

void LayersListModel::followFields()
{
    if (rows_.empty())
        return;
    const auto& annotations = store_.annotations();
    if (looks_.empty()) {
        looks_ = readLooks();
        for (size_t row = 0; row < rows_.size(); ++row)
            rows_[row].name = annotations[annotations.size() - 1 - row].name;
        emit dataChanged(index(0), index(layerCount() - 1));
        return;
    }
    for (size_t row = 0; row < rows_.size(); ++row) {
        const Annotation& item = annotations[annotations.size() - 1 - row];
        Look& look = looks_[row];
        if (item.name == rows_[row].name && item.borderStyle == look.borderStyle
            && item.fillStyle == look.fillStyle && item.rotation == look.rotation)
            continue;
        // Stored before the signal, so that a view reading the row in answer gets the new name.
        rows_[row].name = item.name;
        look = { item.borderStyle, item.fillStyle, item.rotation };
        emit dataChanged(index(int(row)), index(int(row)));
    }
}
