#pragma once

#include <QStyledItemDelegate>

#include <functional>

// A row delegate whose one editor is the row's rename field, made by makeEditor (none without
// it) and kept open while the rename runs. The field hands the typed name to its explorer itself,
// so nothing is read from the model into it or written back. Main thread only.
class RenameFieldDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using MakeEditor = std::function<QWidget*(QWidget* parent, const QModelIndex& index)>;

    explicit RenameFieldDelegate(MakeEditor makeEditor, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    // The field is seeded once, when it opens.
    void setEditorData(QWidget*, const QModelIndex&) const override { }
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override { }

private:
    MakeEditor makeEditor_;
};
