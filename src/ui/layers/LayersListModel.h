#pragma once

#include "models/ColorStyle.h"

#include <QAbstractListModel>
#include <QString>
#include <QUuid>

#include <vector>

class AnnotationReader;

// The layers list's rows: one per item of the store, top-most first, then, while a row is being
// dragged, the 2-point drop zone. The store announces only that its items changed: the model
// keeps each row's id and the fields a row shows (name, colours, rotation), so the same ids in
// the same order give dataChanged for the rows whose fields changed, and anything else one
// reset with no work per row. Main thread only.
class LayersListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, IsDropZoneRole };

    explicit LayersListModel(const AnnotationReader& store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int layerCount() const { return int(rows_.size()); }
    bool isDropZone(int row) const { return hasDropZone_ && row == layerCount(); }
    void setHasDropZone(bool shown);
    bool hasDropZone() const { return hasDropZone_; }
    QModelIndex indexOf(const QUuid& id) const;

    // Reads the store again.
    void refresh();

private:
    struct Row {
        QUuid id;
        QString name;
        ColorStyle borderStyle;
        ColorStyle fillStyle;
        double rotation = 0;

        bool operator==(const Row& other) const
        {
            return id == other.id && name == other.name && borderStyle == other.borderStyle
                && fillStyle == other.fillStyle && rotation == other.rotation;
        }
    };
    std::vector<Row> readRows() const;

    const AnnotationReader& store_;
    std::vector<Row> rows_;
    bool hasDropZone_ = false;
};
