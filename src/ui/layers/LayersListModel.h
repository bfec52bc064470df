#pragma once

#include "models/ColorStyle.h"

#include <QAbstractListModel>
#include <QString>
#include <QUuid>

#include <vector>

class AnnotationReader;

// The layers list's rows: one per item of the store, top-most first, then, while a row is being
// dragged, the 2-point drop zone. The store announces only that its items changed: the model
// keeps each row's id and name, so that other ids or another order give one reset with no work
// per row beyond them, and, once the same ids come again, the fields a row shows besides
// (colours, rotation), so that the same ids in the same order give dataChanged for the rows whose
// fields changed. Those fields are read at the first change after a reset, which repaints every
// row: a board that opens with many items is not read twice over before its first frame. Main
// thread only.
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
    };
    // What a row shows besides its name.
    struct Look {
        ColorStyle borderStyle;
        ColorStyle fillStyle;
        double rotation = 0;

        bool operator==(const Look& other) const = default;
    };
    std::vector<Row> readRows() const;
    std::vector<Look> readLooks() const;
    // Takes the store's items with the same ids in the same order as the rows: dataChanged for
    // each row whose name or look changed, or for all of them when the looks are not known.
    void followFields();

    const AnnotationReader& store_;
    std::vector<Row> rows_;
    // One per row once read after the last reset; empty until then.
    std::vector<Look> looks_;
    bool hasDropZone_ = false;
};
