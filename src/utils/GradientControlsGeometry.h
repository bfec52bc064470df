#pragma once

#include "models/Annotation.h"

#include <QPointF>
#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

// Where the gradient controls of an item lie on the canvas: the axis from the gradient's start
// to its end point in the item's turned box, one stop handle beside the axis per stop, and
// sizes that keep their size on screen down to a floor. Pure; any thread.

// Sizes in canvas units at a zoom scale z.
struct GradientControlSizes {
    double endHandle = 0; // diameter of the end circles: max(8 / z, 2)
    double stopSide = 0; // side of a stop handle: max(20 / z, 4)
    double stopDistance = 0; // from the axis to a stop handle's centre: max(15 / z, 3)
    double lineWidth = 0; // of the axis: max(1 / z, 0.2)

    static GradientControlSizes at(double zoomScale);
};

// A stop's point on the axis and the centre of its handle beside it.
struct GradientStopPlacement {
    QPointF stopPointOnLine;
    QPointF offset;
    double position = 0;
    int index = 0;
};

struct GradientControlsGeometry {
    QPointF start;
    QPointF end;
    // Degrees every handle is turned by: the axis's angle plus 90.
    double turn = 0;
    GradientControlSizes sizes;
    // One per stop that has both a colour and a position, in stored order.
    std::vector<GradientStopPlacement> stops;
    // The hovered position of the axis, when there is one (index −1).
    std::optional<GradientStopPlacement> preview;

    // The placement of a position along the axis; the handle sits on the axis when it has no
    // length.
    GradientStopPlacement placementAt(double position, int index) const;
};

// Whether the item shows gradient controls: it is the one selected item, no text is being
// edited, it shows an outline (a stroke, a text, or a fill but for a snip) and its border style
// is a gradient.
bool gradientControlsShown(
    const Annotation& annotation, const QSet<QUuid>& selectedAnnotationIds, bool isEditingText);

// The controls of the item's border gradient (no stops for a solid border), with the preview
// handle at the hovered position of the axis when there is one.
GradientControlsGeometry gradientControlsGeometry(const Annotation& annotation, double zoomScale,
    std::optional<double> previewPosition = std::nullopt);
