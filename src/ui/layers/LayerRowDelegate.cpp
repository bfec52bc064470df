/*
 * Measures and paints the rows of the layers list and places the rename field over a row's name.
 * Each paint asks the peers afresh for the row's annotation and look, reduces the look to one
 * background case, then draws background, icon and name in that order. The horizontal offsets are
 * shared by the painted name and the field, so the two start at the same place. Only the row
 * height is cached, for one font at a time. The drop zone takes its own early branch in both
 * measuring and painting, as it has no annotation.
 */
#include "ui/layers/LayerRowDelegate.h"

#include "models/Annotation.h"
#include "ui/explorershared/ExplorerRowColors.h"
#include "ui/explorershared/ExplorerRowName.h"
#include "ui/explorershared/ExplorerText.h"
#include "ui/layers/LayerIcon.h"
#include "ui/layers/LayersListModel.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace colours = ExplorerRowColors;

// The base is initialised before peers_, so makeEditor is read before peers is moved from.
LayerRowDelegate::LayerRowDelegate(Peers peers, QObject* parent)
    : RenameFieldDelegate(peers.makeEditor, parent)
    , peers_(std::move(peers))
{
}

// The order is the priority: a selected row under the pointer stays selected. Dragging suppresses
// the two hover cases only, so a dragged row can still show its selection.
LayerRowBackground LayerRowDelegate::backgroundOf(const LayerRowLook& look)
{
    if (look.isDropTarget)
        return LayerRowBackground::dropTarget;
    if (look.isItemFocused)
        return LayerRowBackground::focused;
    if (look.isSelected)
        return LayerRowBackground::selected;
    if (look.isLocalHovered && !look.isDragging)
        return LayerRowBackground::localHover;
    if (look.isHovered && !look.isDragging)
        return LayerRowBackground::hover;
    return LayerRowBackground::clear;
}

QColor LayerRowDelegate::fillOf(LayerRowBackground background, const LayerRowLook& look)
{
    switch (background) {
    case LayerRowBackground::dropTarget:
        return colours::withOpacity(colours::blue, 0.15);
    case LayerRowBackground::focused:
        return colours::withOpacity(colours::blue, 0.1);
    case LayerRowBackground::selected:
        return look.isExplorerFocused ? colours::withOpacity(colours::blue, 0.2)
                                      : colours::withOpacity(colours::gray, 0.4);
    case LayerRowBackground::localHover:
        return colours::withOpacity(colours::gray, 0.4);
    case LayerRowBackground::hover:
        return colours::withOpacity(colours::gray, 0.2);
    case LayerRowBackground::clear:
        break;
    }
    return QColor(Qt::transparent);
}

// Text shorter than the icon doesn't shrink the row: a text height of 15 gives 15 + 8 = 23, one of
// 10 gives 12 + 8 = 20.
int LayerRowDelegate::rowHeight(const QFont& font)
{
    const int text = QFontMetrics(ExplorerText::textFont(font)).height();
    return int(std::max<double>(text, LayerIcon::kSide) + 2 * verticalPadding);
}

double LayerRowDelegate::textOffset()
{
    return leadingPadding + iconPadding + LayerIcon::kSide + iconPadding;
}

// The name starts 8 + 8 + 12 + 8 = 36 points in, so a 200-point row leaves it 164; a row narrower
// than 36 gets width 0 instead of a negative one.
QRectF LayerRowDelegate::nameFrame(const QRectF& row)
{
    return QRectF(row.left() + textOffset(), row.top(), std::max(0.0, row.width() - textOffset()),
        row.height());
}

QSize LayerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(LayersListModel::IsDropZoneRole).toBool()) {
        // The line below the last row keeps a gap above it while a drag is over it.
        const bool isTarget = peers_.lookOf(QUuid(), index.row()).isDropTarget;
        return QSize(option.rect.width(), int(dropZoneHeight + (isTarget ? dropZoneGap : 0)));
    }
    // A different font replaces the cached pair, so rows asked about with alternating fonts are
    // measured each time.
    if (!measuredRowHeight_ || measuredRowHeight_->first != option.font)
        measuredRowHeight_.emplace(option.font, rowHeight(option.font));
    return QSize(option.rect.width(), measuredRowHeight_->second);
}

void LayerRowDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRectF rect(option.rect);
    if (index.data(LayersListModel::IsDropZoneRole).toBool()) {
        const LayerRowLook look = peers_.lookOf(QUuid(), index.row());
        if (look.isDropTarget) {
            // Anchored to the bottom edge, so in a zone grown to 4 points the line fills the lower
            // 2 and the gap stays above it.
            painter->fillRect(
                QRectF(rect.left(), rect.bottom() - dropZoneHeight, rect.width(), dropZoneHeight),
                colours::blue);
        }
        return;
    }
    const Annotation* annotation = peers_.annotationAt(index.row());
    // Returning before save() keeps the painter's state stack balanced.
    if (!annotation)
        return;
    const LayerRowLook look = peers_.lookOf(annotation->id, index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const LayerRowBackground background = backgroundOf(look);
    const QColor fill = fillOf(background, look);
    if (background == LayerRowBackground::dropTarget) {
        painter->fillRect(QRectF(rect.left(), rect.top() + 1, rect.width(), 2), colours::blue);
        // The tint covers only the upper half of what is left under the bar: in a 23-point row,
        // rest is 20 and the tint runs from 3 to 13.
        const double rest = rect.height() - 3;
        painter->fillRect(QRectF(rect.left(), rect.top() + 3, rect.width(), rest / 2), fill);
    } else if (background == LayerRowBackground::focused) {
        painter->fillRect(rect, fill);
        QPainterPath outline;
        // The pen is centred on the path, so the half-point inset keeps the whole 1-point outline
        // inside the row.
        outline.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter->strokePath(outline, QPen(look.showsError ? colours::red : colours::blue, 1));
    } else if (fill.alpha() > 0) {
        painter->fillRect(rect, fill);
    }

    // The content fades while dragged; the background does not.
    painter->setOpacity(look.isDragging ? 0.5 : 1);
    const double iconTop = rect.top() + (rect.height() - LayerIcon::kSide) / 2;
    // The inner save confines the translation to the icon; the name is placed in row coordinates
    // but still needs the opacity set above.
    painter->save();
    painter->translate(rect.left() + leadingPadding + iconPadding, iconTop);
    paintLayerIcon(*painter, *annotation);
    painter->restore();
    if (!look.isRenaming)
        ExplorerRowName::paint(
            *painter, nameFrame(rect), annotation->name, option, look.nameScroll);
    painter->restore();
}

void LayerRowDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QRect rect = option.rect;
    const int left = rect.left() + int(textOffset());
    // QRect::right() is left + width − 1, so a 200-point row at 0 gives a field from 36 that is
    // 199 − 36 − 4 = 159 wide.
    editor->setGeometry(left, rect.top() + int(verticalPadding), rect.right() - left - 4,
        rect.height() - int(2 * verticalPadding));
}
