#pragma once

#include "ui/widgets/AdaptiveBackground.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// A size label of the canvas: its text 12 points high on the adaptive plate, 8 points of
// margin left and right and 4 above and below, in a rounded rectangle of radius 6 with a soft
// shadow one point below. It keeps its size on screen at every zoom, so it is drawn in view
// coordinates, centred on the view point of the canvas point it labels.
class DimensionLabel {
public:
    DimensionLabel(QString text, const QFont& font, ColorScheme scheme);

    // The plate's rectangle centred on the point, view coordinates.
    QRectF plateRect(QPointF center) const;
    // Everything the label paints, shadow included.
    QRectF paintBounds(QPointF center) const;
    void paint(QPainter& painter, QPointF center) const;

    // The font of every label: the family and weight of the given font, 12 pixels high.
    static QFont labelFont(const QFont& font);

private:
    QString text_;
    QFont font_;
    ColorScheme scheme_;
    QSizeF textSize_;
};
