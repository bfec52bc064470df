/*
 * Supplies a row's editor by calling the function given at construction; without that function the
 * row gets no editor.
 */
#include "ui/explorershared/RenameFieldDelegate.h"

RenameFieldDelegate::RenameFieldDelegate(MakeEditor makeEditor, QObject* parent)
    : QStyledItemDelegate(parent)
    , makeEditor_(std::move(makeEditor))
{
}

QWidget* RenameFieldDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return makeEditor_ ? makeEditor_(parent, index) : nullptr;
}
