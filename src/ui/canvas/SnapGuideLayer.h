#pragma once

#include "models/SnapGuide.h"
#include "ui/canvas/CanvasScene.h"

#include <QLineF>
#include <QPen>
#include <QRectF>

#include <vector>

class QPainter;

// The snap guides being used: each a thin dashed line coloured by kind (green for equidistant,
// direct and spacing guides, blue for alignment), with a "M px" label when it carries a
// measurement. Widths, dashes and label offsets keep their size on screen. Shown while snap
// guides are on, Command is not held and presentation mode is off.
struct SnapGuideLayer {
    std::vector<SnapGuide> guides;
    double zoomScale = 1;

    // The layer the scene shows (no guides when it shows none).
    static SnapGuideLayer of(const CanvasScene& scene);

    // The segment and pen of one guide; an invalid guide has none.
    static std::optional<QLineF> lineOf(const SnapGuide& guide);
    QPen penOf(const SnapGuide& guide) const;

    // Paints with the painter in view coordinates.
    void paint(QPainter& painter, const CanvasViewport& viewport,
        const CanvasAppearance& appearance) const;
    QRectF viewBounds(const CanvasViewport& viewport, const CanvasAppearance& appearance) const;

    bool operator==(const SnapGuideLayer& other) const;
};
