#pragma once

#include "ui/combos/ComboPagePeers.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class ExistingComboRow;
class NewComboRow;
class QLabel;
class QVBoxLayout;

// The combos page of the palette: "Create New Combo" with its form, then "Existing combos", one
// row per combo of the store in its order, each row keeping its state while its combo stays. A
// write of the combos that fails is told on the page, under the form. Main thread only.
class ComboView : public QWidget {
    Q_OBJECT
public:
    explicit ComboView(ComboPagePeers peers, QWidget* parent = nullptr);

    NewComboRow* newComboRow() const { return newComboRow_; }
    // The rows, in list order.
    QList<ExistingComboRow*> rows() const;
    ExistingComboRow* row(const QString& comboId) const;
    QLabel* failureMessage() const { return failureMessage_; }

private:
    void syncRows();
    void showFailure(const QString& message);

    ComboPagePeers peers_;
    NewComboRow* newComboRow_ = nullptr;
    QLabel* failureMessage_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* rowsBox_ = nullptr;
    QHash<QString, ExistingComboRow*> rowsById_;
    QList<QWidget*> dividers_;
};
