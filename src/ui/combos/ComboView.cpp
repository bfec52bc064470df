/*
 * Lays out the combos page once, then keeps its list of rows in step with the combo store. Each
 * combosChanged signal runs syncRows, which reuses the row of a combo that is still there, makes
 * rows for new ones and drops the rest, with rowsById_ carrying the rows from one pass to the
 * next. Failed writes from the form and from the rows meet in showFailure, which fills the label
 * under the form.
 */
#include "ui/combos/ComboView.h"

#include "services/ComboManager.h"
#include "ui/combos/ComboWidgets.h"
#include "ui/combos/ExistingComboRow.h"
#include "ui/combos/NewComboRow.h"

#include <QLabel>
#include <QVBoxLayout>

ComboView::ComboView(ComboPagePeers peers, QWidget* parent)
    : QWidget(parent)
    , peers_(std::move(peers))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(20);
    column->addWidget(ComboWidgets::heading(QStringLiteral("Create New Combo"), this));
    newComboRow_ = new NewComboRow(peers_, this);
    column->addWidget(newComboRow_);
    failureMessage_ = new QLabel(this);
    failureMessage_->setWordWrap(true);
    failureMessage_->setStyleSheet(QStringLiteral("color: #ff3b30;"));
    failureMessage_->hide();
    column->addWidget(failureMessage_);
    column->addWidget(ComboWidgets::divider(this));
    column->addWidget(ComboWidgets::heading(QStringLiteral("Existing combos"), this));
    rowsBox_ = new QWidget(this);
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(10);
    column->addWidget(rowsBox_);
    column->addStretch(1);

    connect(newComboRow_, &NewComboRow::writeFailed, this, &ComboView::showFailure);
    connect(newComboRow_, &NewComboRow::writeSucceeded, failureMessage_, &QWidget::hide);
    connect(&peers_.combos, &ComboManager::combosChanged, this, &ComboView::syncRows);
    // The signal tells of later changes, so the combos already in the store need this first pass.
    syncRows();
}

QList<ExistingComboRow*> ComboView::rows() const
{
    QList<ExistingComboRow*> ordered;
    for (const Combo& combo : peers_.combos.combos()) {
        // Combos sharing an id find the same row, which is listed once, at the first one's place.
        if (ExistingComboRow* found = rowsById_.value(combo.id); found && !ordered.contains(found))
            ordered.append(found);
    }
    return ordered;
}

ExistingComboRow* ComboView::row(const QString& comboId) const
{
    return rowsById_.value(comboId);
}

void ComboView::syncRows()
{
    for (QWidget* divider : std::as_const(dividers_))
        divider->deleteLater();
    dividers_.clear();
    // This deletes the layout items, not their widgets, so the rows live on and can be added again
    // in the new order.
    while (rowsLayout_->count() > 0)
        delete rowsLayout_->takeAt(0);

    QHash<QString, ExistingComboRow*> kept;
    for (const Combo& combo : peers_.combos.combos()) {
        // Two combos sharing an id (a hand-edited file) share one row.
        if (kept.contains(combo.id))
            continue;
        // Taking reused rows out leaves the rows of vanished combos in rowsById_: going from a, b,
        // c to c, a, d reuses c and a, makes d and leaves b for the loop below.
        ExistingComboRow* row = rowsById_.take(combo.id);
        if (row) {
            if (row->combo() != combo)
                row->setCombo(combo);
        } else {
            // If the row's callback runs after the page is gone, the guard is null and nothing
            // happens.
            QPointer<ComboView> guard(this);
            row = new ExistingComboRow(
                combo, peers_,
                [guard](const QString& message) {
                    if (guard)
                        guard->showFailure(message);
                },
                rowsBox_);
        }
        kept.insert(combo.id, row);
        rowsLayout_->addWidget(row);
        QWidget* divider = ComboWidgets::divider(rowsBox_);
        dividers_.append(divider);
        rowsLayout_->addWidget(divider);
    }
    // A deleted combo's row may be the sender of the deletion.
    for (ExistingComboRow* gone : std::as_const(rowsById_)) {
        // Deletion waits for the event loop, so a row already out of the layout must be hidden at
        // once.
        gone->hide();
        gone->deleteLater();
    }
    rowsById_ = std::move(kept);
}

void ComboView::showFailure(const QString& message)
{
    failureMessage_->setText(
        QStringLiteral("The combos could not be saved, so your change lasts only until Lumivo "
                       "quits: %1")
            .arg(message));
    failureMessage_->show();
}
