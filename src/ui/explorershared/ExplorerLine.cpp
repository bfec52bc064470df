/*
 * Paints a translucent grey bar on a see-through widget whose fixed sizes keep a layout from
 * stretching it.
 */
#include "ui/explorershared/ExplorerLine.h"

#include <QPainter>

ExplorerLine::ExplorerLine(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , orientation_(orientation)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The vertical line fixes its width alone, which leaves its height to the layout.
    if (orientation == Qt::Horizontal)
        setFixedSize(24, 9);
    else
        setFixedWidth(1);
}

void ExplorerLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor gray(142, 142, 147);
    gray.setAlphaF(0.3f);
    painter.fillRect(
        orientation_ == Qt::Horizontal ? QRectF(0, 4, width(), 1) : QRectF(rect()), gray);
}
