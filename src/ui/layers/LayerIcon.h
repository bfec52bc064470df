#pragma once

#include "models/Annotation.h"
#include "models/ColorStyle.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>

#include <utility>
#include <vector>

class QPainter;

// The 12 by 12 point thumbnail of one annotation shown before a layer's name (layer rows, the
// palette's layer search): its kind, colours, proportions and, for some kinds, its rotation.
// A pure view of the value; it keeps a reference, so the annotation must outlive it.
class LayerIcon {
public:
    static constexpr double kSide = 12;

    explicit LayerIcon(const Annotation& annotation)
        : annotation_(annotation)
    {
    }

    struct RectDimensions {
        double width = 0;
        double height = 0;
        double cornerRadius = 0;
    };

    // The points scaled so that their longer extent spans 8 points from (2, 2), proportions
    // kept; unchanged when they have no width or no height.
    static std::vector<QPointF> scaledPoints(const std::vector<QPointF>& points);
    // Width over height of the bounds, else |dx/dy| of the first two points, else 1.
    double getRectAspectRatio() const;
    // The box of an item with fewer than 4 points: 10 on the longer side, at least 4 on the other,
    // and the corner radius scaled to it (never negative).
    RectDimensions getRectDimensions() const;
    // A segment in the item's direction centred on (6, 6), 0.6 of the item's length but at
    // most 12 − 2·padding long; (padding, 6)–(12 − padding, 6) for fewer than 2 points.
    std::pair<QPointF, QPointF> getScaledLinePoints(double padding) const;

    // Paints the icon into the 12-point box whose top-left corner is the painter's origin.
    void paint(QPainter& painter) const;

private:
    const Annotation& annotation_;
};

// The one colour the icon paints a style with: its solid colour, or its first gradient colour,
// black when the gradient has none.
QColor layerIconColor(const ColorStyle& style);
// The icon's outline width: 0.2 × thickness, at most 1 point.
double layerIconOutlineWidth(double thickness);

// LayerIcon(annotation).paint(painter).
void paintLayerIcon(QPainter& painter, const Annotation& annotation);
