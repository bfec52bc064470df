#pragma once

#include <QPoint>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;
class QStyleOptionViewItem;

// The name on an explorer's row: drawn without its colour suffix, in the explorers' type and the
// scheme's primary text colour, scrolled sideways when it is too long for its frame.
namespace ExplorerRowName {

void paint(QPainter& painter, const QRectF& frame, const QString& name,
    const QStyleOptionViewItem& option, double scroll);
// The sideways scroll after a wheel turn over a row whose name has that frame width, in the
// list's font; kept between none and as far as the name's end.
double scrolledBy(
    double scroll, QPoint angleDelta, const QString& name, const QFont& font, double frameWidth);

} // namespace ExplorerRowName
